# The product's logo tile, drawn with ImageMagick: the orange-to-red gradient of
# the window's logo with a white bold "V" and rounded corners. Sourced by
# scripts/gen-pictures.sh (web icons) and scripts/gen-icons.sh (desktop icons).

LOGO_FROM='#fe6e00'  # orange 500
LOGO_TO='#e40014'    # red 600
LOGO_FONT=Noto-Sans-Bold
convert -list font | grep -q "Font: $LOGO_FONT$" || LOGO_FONT=DejaVu-Sans-Bold

# logo_tile SIZE FILE [LETTER_PERCENT] [RADIUS_PERCENT]: the tile filling a
# SIZE x SIZE square; small icons pass a larger letter and smaller corners.
logo_tile() {
  local s=$1 file=$2 letter=${3:-62} corner=${4:-22}
  local r=$((s * corner / 100)) pt=$((s * letter / 100))
  convert -size "${s}x${s}" -define gradient:direction=SouthEast "gradient:$LOGO_FROM-$LOGO_TO" \
    \( -size "${s}x${s}" radial-gradient:'rgba(255,255,255,0.18)-rgba(255,255,255,0)' -roll "-$((s / 4))-$((s / 4))" \) \
    -compose screen -composite \
    -gravity center -font "$LOGO_FONT" -pointsize "$pt" -fill white -annotate +0+"$((s / 40))" 'V' \
    \( -size "${s}x${s}" xc:none -fill white -draw "roundrectangle 0,0 $((s - 1)),$((s - 1)) $r,$r" \) \
    -compose DstIn -composite -strip "$file"
}
