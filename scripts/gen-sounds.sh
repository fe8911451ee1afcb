#!/usr/bin/env bash
# Makes the two alert sounds of the interface (ui/public/sounds/) with sox and
# lame (Debian packages sox, lame). The MP3s are committed; run this only to
# change them.
#   buzz.mp3     about 1.2 s, three soft buzzing pulses, 44.1 kHz, 64 kbit/s
#   pvalert.mp3  about 0.4 s, a two-note rising chime, 44.1 kHz, 320 kbit/s
set -euo pipefail
cd "$(dirname "$0")/.."
out=ui/public/sounds
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# Buzz: a low sawtooth pair (140 and 210 Hz) rounded off by a low-pass filter,
# shaken by a 28 Hz tremolo so it reads as a vibration, in three pulses.
for i in 1 2 3; do
  sox -n -r 44100 -c 1 "$tmp/pulse$i.wav" \
    synth 0.34 sawtooth 140 sawtooth 210 \
    lowpass 900 tremolo 28 70 fade q 0.03 0.34 0.09 gain -n -6
  sox -n -r 44100 -c 1 "$tmp/gap$i.wav" trim 0 0.07
done
sox "$tmp/pulse1.wav" "$tmp/gap1.wav" "$tmp/pulse2.wav" "$tmp/gap2.wav" "$tmp/pulse3.wav" "$tmp/buzz.wav" \
  fade q 0 0 0.05 gain -n -3
lame --quiet -m m -b 64 --cbr --resample 44.1 "$tmp/buzz.wav" "$out/buzz.mp3"

# Private message: E6 then A6, each a bell-like sine with a quick decay and a
# soft octave overtone, with a touch of reverb.
sox -n -r 44100 -c 2 "$tmp/n1.wav" synth 0.16 sine 1318.5 sine 2637 remix 1,2 1,2 fade p 0.005 0.16 0.15 gain -n -8
sox -n -r 44100 -c 2 "$tmp/n2.wav" synth 0.24 sine 1760 sine 3520 remix 1,2 1,2 fade p 0.005 0.24 0.22 gain -n -8
sox "$tmp/n1.wav" "$tmp/n2.wav" "$tmp/chime.wav" reverb 25 50 40 gain -n -3 trim 0 0.40 fade q 0 0.40 0.06
lame --quiet -m j -b 320 --cbr --resample 44.1 "$tmp/chime.wav" "$out/pvalert.mp3"

printf 'buzz: %s s, pvalert: %s s\n' "$(soxi -D "$tmp/buzz.wav")" "$(soxi -D "$tmp/chime.wav")"
