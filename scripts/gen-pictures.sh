#!/usr/bin/env bash
# Draws the product's pictures (ui/public/) with ImageMagick: the icon and
# logos (the same tile as the logo in the window: the orange-to-red gradient
# with a white bold "V"), the built-in avatar and the social-card picture.
# The PNGs are committed; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")/.."
out=ui/public
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

. scripts/lib/logo-tile.sh
FONT=$LOGO_FONT

logo_tile 512 "$out/logo512.png"
logo_tile 192 "$out/logo192.png"
cp "$out/logo192.png" "$out/icon.png"

# The built-in avatar: a neutral figure on a light slate ground.
convert -size 256x256 xc:'#e2e8f0' \
  -fill '#90a1b9' -draw 'circle 128,100 128,52' \
  -draw 'ellipse 128,262 86,78 180,360' \
  -strip "$out/default.png"

# Social card, 1200 x 630.
logo_tile 260 "$tmp/tile.png"
convert -size 1200x630 -define gradient:direction=SouthEast gradient:'#0f172b-#020618' \
  \( -size 1200x630 radial-gradient:'rgba(254,110,0,0.35)-rgba(254,110,0,0)' -resize 140% -gravity center -crop 1200x630+0+0 +repage -roll -330+0 \) \
  -compose screen -composite \
  "$tmp/tile.png" -gravity west -geometry +110+0 -compose over -composite \
  -font "$FONT" -fill white -pointsize 112 -gravity northwest -annotate +430+190 'Velmora' \
  -font "${FONT/Bold/Regular}" -fill '#cad5e2' -pointsize 38 -annotate +436+350 'La evolución del chat clásico' \
  -fill '#90a1b9' -pointsize 30 -annotate +436+410 'Salas de chat de la red Ares' \
  -strip "$out/og-image.png"

identify -format '%f %wx%h\n' "$out"/logo512.png "$out"/logo192.png "$out"/icon.png "$out"/default.png "$out"/og-image.png
