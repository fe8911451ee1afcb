#!/usr/bin/env bash
# Draws the desktop icons (packaging/icons/hicolor/NxN/apps/app.velmora.Velmora.png)
# from the logo tile with ImageMagick. The PNGs are committed; run this only
# to change them.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/logo-tile.sh
out=packaging/icons/hicolor
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

for s in 16 22 24 32 48 64 128 256 512; do
  dir="$out/${s}x${s}/apps"
  mkdir -p "$dir"
  if ((s <= 24)); then
    # Tiny icons: the tile fills the square, the letter is drawn larger, and
    # the picture is drawn at the final size so the letter's edges stay crisp.
    logo_tile "$s" "$dir/app.velmora.Velmora.png" 80 18
  else
    # Larger icons keep a margin, like the other icons of a desktop's menu,
    # and are drawn four times larger and scaled down for smooth curves.
    big=$((s * 4)) inner=$((s * 4 * 7 / 8))
    logo_tile "$inner" "$tmp/tile.png"
    convert "$tmp/tile.png" -background none -gravity center -extent "${big}x${big}" \
      -filter Lanczos -resize "${s}x${s}" -strip "$dir/app.velmora.Velmora.png"
  fi
done
identify -format '%d/%f %wx%h\n' "$out"/*/apps/app.velmora.Velmora.png
