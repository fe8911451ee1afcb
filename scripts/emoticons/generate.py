#!/usr/bin/python3
"""Draws every emoticon picture of the interface and writes them as GIFs.

    /usr/bin/python3 scripts/emoticons/generate.py            all pictures
    /usr/bin/python3 scripts/emoticons/generate.py --sheet DIR also contact sheets (PNG) to look at
    /usr/bin/python3 scripts/emoticons/generate.py --only smile,cry

Writes ui/public/emoticons/classic/<n>.gif (47 pictures, 19 x 19; 29 is 17 x 19),
ui/public/emoticons/animated/<word>.gif (119 looping pictures) and
ui/shared/formatted/animatedEmoticonSizes.json (the animated pictures' sizes, read by the
emoticon table). Needs Debian's python3-pil; the pictures are all drawn here.
"""

from __future__ import annotations

import argparse
import json
import sys
from pathlib import Path

from PIL import Image, ImageDraw

sys.path.insert(0, str(Path(__file__).resolve().parent))

from draw import ALPHA_CUT, Canvas  # noqa: E402
import classic  # noqa: E402
import animated  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
CLASSIC_DIR = ROOT / 'ui/public/emoticons/classic'
ANIMATED_DIR = ROOT / 'ui/public/emoticons/animated'
SIZES_JSON = ROOT / 'ui/shared/formatted/animatedEmoticonSizes.json'

TRANSPARENT = 255


def render(spec) -> tuple[list[Image.Image], list[int]]:
    """Frames (RGBA, alpha 0 or 255) and their durations in ms."""
    frames, durations = [], []
    n = spec.frames
    for i in range(n):
        c = Canvas(spec.width, spec.height)
        spec.draw(c, i / n, i)
        frames.append(c.finish())
        d = spec.durations[i] if isinstance(spec.durations, (list, tuple)) else spec.durations
        durations.append(int(d))
    return frames, durations


def to_palette(frames: list[Image.Image]) -> list[Image.Image]:
    """One shared 255-colour palette for all frames; index 255 is transparent."""
    w, h = frames[0].size
    strip = Image.new('RGB', (w, h * len(frames)), (255, 255, 255))
    for k, f in enumerate(frames):
        strip.paste(f.convert('RGB'), (0, h * k), f.getchannel('A'))
    opaque = [f for f in frames if f.getchannel('A').getbbox()]
    fill = opaque[0].convert('RGB').getpixel(_first_opaque(opaque[0])) if opaque else (255, 255, 255)
    # Transparent areas would otherwise pull palette entries towards white.
    for k, f in enumerate(frames):
        mask = f.getchannel('A').point(lambda v: 255 - v)
        strip.paste(fill, (0, h * k, w, h * (k + 1)), mask)
    reference = strip.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    palette = reference.getpalette()[:255 * 3]
    palette += [255, 0, 255]  # the transparent entry; never shown
    reference.putpalette(palette)
    out = []
    for f in frames:
        p = f.convert('RGB').quantize(palette=reference, dither=Image.Dither.NONE)
        alpha = f.getchannel('A')
        px, pa = p.load(), alpha.load()
        for y in range(h):
            for x in range(w):
                if pa[x, y] < ALPHA_CUT:
                    px[x, y] = TRANSPARENT
        p.putpalette(palette)
        p.info['transparency'] = TRANSPARENT
        out.append(p)
    return out


def _first_opaque(img: Image.Image) -> tuple[int, int]:
    a = img.getchannel('A').load()
    for y in range(img.height):
        for x in range(img.width):
            if a[x, y] >= ALPHA_CUT:
                return (x, y)
    return (0, 0)


def write_gif(path: Path, frames: list[Image.Image], durations: list[int]):
    paletted = to_palette(frames)
    path.parent.mkdir(parents=True, exist_ok=True)
    kwargs = dict(transparency=TRANSPARENT, optimize=False, disposal=2)
    if len(paletted) > 1:
        paletted[0].save(path, save_all=True, append_images=paletted[1:], duration=durations, loop=0, **kwargs)
    else:
        paletted[0].save(path, **kwargs)


def sheet(entries: list[tuple[str, list[Image.Image]]], path: Path, zoom: int = 3,
          background=(245, 245, 245), max_frames: int = 8):
    """Up to max_frames frames of every picture, enlarged, one picture per row,
    with its name and the picture at its real size."""
    label_w = 110
    cells = []
    for name, frames in entries:
        step = max(1, len(frames) // max_frames)
        cells.append((name, frames[::step][:max_frames], frames[0].size))
    heights = [max(h * zoom, 30) + 6 for _, _, (_, h) in cells]
    width = label_w + max(len(fr) * (w * zoom + 4) for _, fr, (w, _) in cells) + 8
    img = Image.new('RGB', (width, sum(heights) + 4), background)
    d = ImageDraw.Draw(img)
    fg = (0, 0, 0) if sum(background) > 300 else (230, 230, 230)
    y = 3
    for (name, frames, (w, h)), row_h in zip(cells, heights):
        d.text((4, y + 2), name, fill=fg)
        img.paste(frames[0].convert('RGB'), (4, y + 14), frames[0].getchannel('A'))
        for j, f in enumerate(frames):
            big = f.resize((w * zoom, h * zoom), Image.NEAREST)
            img.paste(big.convert('RGB'), (label_w + j * (w * zoom + 4), y), big.getchannel('A'))
        y += row_h
    img.save(path)


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument('--sheet', type=Path, help='folder for contact sheets')
    ap.add_argument('--only', help='comma-separated names (classic numbers or animated words)')
    ap.add_argument('--dark', action='store_true', help='contact sheets on a dark background')
    args = ap.parse_args()
    only = set(args.only.split(',')) if args.only else None

    specs = [(f'{n}', CLASSIC_DIR / f'{n}.gif', s) for n, s in enumerate(classic.SPECS)]
    specs += [(word, ANIMATED_DIR / f'{word}.gif', s) for word, s in animated.SPECS.items()]
    if len(classic.SPECS) != 47:
        raise SystemExit(f'expected 47 classic pictures, have {len(classic.SPECS)}')

    rendered: list[tuple[str, list[Image.Image]]] = []
    for name, path, spec in specs:
        if only and name not in only:
            continue
        frames, durations = render(spec)
        if path.parent == ANIMATED_DIR and len(frames) < 2:
            raise SystemExit(f'{name}: an animated emoticon needs more than one frame')
        write_gif(path, frames, durations)
        rendered.append((name, frames))

    if not only:
        lines = [f'  {json.dumps(word)}: [{s.width}, {s.height}]' for word, s in animated.SPECS.items()]
        SIZES_JSON.write_text('{\n' + ',\n'.join(lines) + '\n}\n')

    if args.sheet:
        args.sheet.mkdir(parents=True, exist_ok=True)
        bg = (2, 6, 24) if args.dark else (245, 245, 245)
        chunk = 10
        for k in range(0, len(rendered), chunk):
            sheet(rendered[k:k + chunk], args.sheet / f'sheet-{k // chunk:02d}.png', background=bg)
    print(f'{len(rendered)} pictures written')
    return 0


if __name__ == '__main__':
    sys.exit(main())
