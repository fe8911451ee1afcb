"""The 119 animated emoticons, one looping picture per word.

Each entry is a Spec: the picture's size, how many frames and how long each
lasts, and a function that draws frame i at loop phase t (0 <= t < 1).
Motions use whole sine periods over the loop so the last frame leads back to
the first without a jump."""

from __future__ import annotations

import math

from draw import C, Canvas, Spec, arc_points, lerp, mix, pulse, wave
from face import (Face, big_text, big_text_width, drop, hand, heart, music_note, question, sign, sparkle, star,
                  waving_hand, zzz)
from pixelfont import draw_text, draw_text_centered, text_width
import classic

SPECS: dict[str, Spec] = {}


def emoticon(word: str, width: int, height: int, frames: int = 10, durations=100):
    def register(fn):
        SPECS[word] = Spec(width, height, fn, frames, durations)
        return fn
    return register


def face_at(c: Canvas, cx: float, cy: float, r: float = 9.0, skin: str = 'yellow') -> Face:
    return Face(c, cx, cy, r, skin).head()


def on_layer(c: Canvas, draw, angle: float = 0.0, center=None, offset=(0.0, 0.0), scale=1.0):
    layer = c.layer()
    draw(layer)
    c.paste(layer, angle=angle, center=center, offset=offset, scale=scale)


def blink_open(t: float, at: float = 0.8, length: float = 0.12) -> float:
    """Eye openness with one blink in the loop."""
    d = (t - at) % 1.0
    if d < length:
        return abs(d / length * 2 - 1)
    return 1.0


def wings(c: Canvas, cx: float, cy: float, spread: float, flap: float, size: float = 1.0):
    """Two white wings behind a face; flap in -1..1 lifts them."""
    for side in (-1, 1):
        base = (cx + side * spread, cy)
        tip_y = cy - size * (4 + 3 * flap)
        pts = [base, (cx + side * (spread + size * 7), tip_y), (cx + side * (spread + size * 6.2), tip_y + size * 3),
               (cx + side * (spread + size * 7), tip_y + size * 4.5), (cx + side * (spread + size * 5), cy + size * 3.5),
               (cx + side * spread, cy + size * 2.5)]
        c.polygon(pts, fill=C['steel_dark'])
        inner = [(x + (cx + side * (spread + size * 4) - x) * 0.2, y + (cy - y) * 0.15) for x, y in pts]
        c.polygon(inner, fill=C['white'])


def halo(c: Canvas, cx: float, cy: float, rx: float, tilt: float = 0.0):
    layer = c.layer()
    layer.ellipse(cx, cy, rx + 0.7, rx * 0.36 + 0.7, fill=C['gold_dark'])
    layer.ellipse(cx, cy, rx, rx * 0.36, fill=C['halo'])
    layer.ellipse(cx, cy, rx - 1.3, rx * 0.36 - 0.9, fill=(0, 0, 0, 0))
    layer.d.ellipse([(cx - rx + 1.3) * 8, (cy - rx * 0.36 + 0.9) * 8, (cx + rx - 1.3) * 8, (cy + rx * 0.36 - 0.9) * 8],
                    fill=(0, 0, 0, 0))
    c.paste(layer, angle=tilt, center=(cx, cy))


def puff(c: Canvas, x: float, y: float, r: float, color=None, outline=None):
    color = color or C['smoke']
    outline = outline or mix(color, (0, 0, 0), 0.35)
    blobs = [(0, 0, 1.0), (-0.8, 0.3, 0.7), (0.8, 0.25, 0.75), (0.1, -0.55, 0.65)]
    for dx, dy, k in blobs:
        c.circle(x + dx * r, y + dy * r, r * k + 0.7, fill=outline)
    for dx, dy, k in blobs:
        c.circle(x + dx * r, y + dy * r, r * k, fill=color)


def club(c: Canvas, x0, y0, x1, y1, width=2.2, color=None):
    color = color or C['wood']
    c.line([(x0, y0), (x1, y1)], C['dark_brown'], width + 1.0)
    c.line([(x0, y0), (x1, y1)], color, width)


def hammer(c: Canvas, px: float, py: float, angle: float, length: float = 11, head=None, size: float = 1.0):
    """A hammer held at (px, py), handle pointing up at angle 0, rotated clockwise by angle."""
    head = head or C['steel']
    layer = c.layer()
    layer.line([(px, py), (px, py - length)], C['dark_brown'], 2.4 * size)
    layer.line([(px, py), (px, py - length)], C['wood'], 1.4 * size)
    hw, hh = 4.5 * size, 2.6 * size
    layer.rect(px - hw, py - length - hh, px + hw, py - length + hh, fill=C['steel_dark'], radius=0.8)
    layer.rect(px - hw + 0.9, py - length - hh + 0.9, px + hw - 0.9, py - length + hh - 0.9, fill=head, radius=0.5)
    c.paste(layer, angle=angle, center=(px, py))


def stars_around(c: Canvas, cx: float, cy: float, rx: float, ry: float, t: float, n: int = 3, size: float = 2.2):
    for k in range(n):
        a = 2 * math.pi * (t + k / n)
        star(c, cx + rx * math.cos(a), cy + ry * math.sin(a), size, C['gold'], C['gold_dark'])


def text_box(c: Canvas, x: int, y: int, text: str, fg, bg=None, border=None, pad: int = 1):
    w = text_width(text) + 2 * pad
    if bg is not None:
        c.rect(x - pad - (1 if border else 0), y - pad - (1 if border else 0), x + w - pad + (1 if border else 0),
               y + 5 + pad + (1 if border else 0), fill=border or bg)
        if border:
            c.rect(x - pad, y - pad, x + w - pad, y + 5 + pad, fill=bg)
    draw_text(c, x, y, text, fg)


# ---------------------------------------------------------------------------
# A

@emoticon('admin', 46, 51, frames=12, durations=110)
def admin(c, t, i):
    cx = 23
    # crown
    crown = [(cx - 9, 13), (cx - 10, 4), (cx - 5, 8.5), (cx, 2), (cx + 5, 8.5), (cx + 10, 4), (cx + 9, 13)]
    f = face_at(c, cx, 21, 11)
    f.eyes('dot', openness=blink_open(t, 0.55)).mouth('grin')
    c.polygon(crown, fill=C['gold_dark'])
    c.polygon([(x + (cx - x) * 0.12, y + (9 - y) * 0.16) for x, y in crown], fill=C['gold'])
    c.rect(cx - 9, 10.5, cx + 9, 13.5, fill=C['gold_dark'])
    c.rect(cx - 8, 11.2, cx + 8, 12.8, fill=C['gold'])
    for k, col in ((-5, C['red']), (0, C['blue']), (5, C['green'])):
        c.circle(cx + k, 12, 1.1, fill=col)
    glint = (t * 2) % 1.0
    sparkle(c, cx - 10 + glint * 20, 4 + 3 * math.sin(glint * math.pi), 2.2 * math.sin(glint * math.pi) + 0.3,
            C['white'])
    # badge held up: the word ADMIN on a red plate
    flash = i % 4 < 2
    sign(c, cx, 35, 'ADMIN', fg=C['white'] if flash else C['yellow'], bg=C['red'], border=C['dark_red'], pad=3)
    for side in (-1, 1):
        hand(c, cx + side * 17.5, 39, 2.6)
    sparkle(c, 5, 30 + 2 * wave(t), 2.0 * pulse(t, 2), C['gold'])
    sparkle(c, 41, 30 - 2 * wave(t), 2.0 * pulse(t + 0.25, 2), C['gold'])


@emoticon('alien', 22, 24, frames=12, durations=100)
def alien(c, t, i):
    cx = 11
    bob = wave(t)
    for side in (-1, 1):
        tip = (cx + side * 6 + side * bob * 1.2, 2.5 - abs(bob) * 0.5)
        c.line([(cx + side * 2.5, 8), tip], C['alien_shade'], 1.0)
        c.circle(*tip, 1.7, fill=C['alien_shade'])
        c.circle(tip[0], tip[1], 1.0, fill=C['yellow'])
    head = [(cx - 9.5, 11), (cx - 8, 6.5), (cx, 4.5), (cx + 8, 6.5), (cx + 9.5, 11), (cx + 5, 20), (cx, 23),
            (cx - 5, 20)]
    c.polygon(head, fill=C['dark_green'])
    c.polygon([(x + (cx - x) * 0.1, y + (13 - y) * 0.1) for x, y in head], fill=C['alien'])
    op = blink_open(t, 0.6)
    for side in (-1, 1):
        layer = c.layer()
        layer.ellipse(cx + side * 4.2, 12.5, 3.2, 2.0 * op + 0.3, fill=C['black'])
        if op > 0.5:
            layer.circle(cx + side * 4.2 - 1, 11.8, 0.7, fill=C['white'])
        c.paste(layer, angle=side * 30, center=(cx + side * 4.2, 12.5))
    c.arc(cx, 17, 1.8, 1.0, 20, 160, C['dark_green'], 0.9)


@emoticon('angel', 18, 22, frames=10, durations=110)
def angel(c, t, i):
    cx = 9
    f = face_at(c, cx, 13.8, 7.6)
    f.eyes('closed').mouth('smile')
    f.blush(0.6)
    halo(c, cx, 3.2 + 0.8 * wave(t), 5.2)



@emoticon('anyone', 32, 22, frames=16, durations=110)
def anyone(c, t, i):
    cx, cy = 12, 12
    look = math.sin(2 * math.pi * t)
    f = face_at(c, cx + look * 1.2, cy, 9)
    f.eyes('wide', look=(look * 1.0, -0.2)).brows('up').mouth('o', size=0.6)
    if (t * 2) % 1 > 0.3:
        question(c, 23, 3 + int(round(wave(t, 2))), C['blue'])
    draw_text(c, 22, 15, '?', C['blue'])
    draw_text(c, 27, 12, '?', C['sky'])



@emoticon('argh', 26, 24, frames=8, durations=80)
def argh(c, t, i):
    dx = (1 if i % 2 else -1) * 1.2
    f = face_at(c, 13 + dx, 13, 10, 'angry')
    f.brows('angry', lift=-0.05).eyes('dot')
    f.mouth('laugh', size=0.9)
    c.rect(f.cx - 5.5, f.mouth_y - 1.6, f.cx + 5.5, f.mouth_y - 0.4, fill=C['teeth'])
    for k, (x, y) in enumerate(((3, 4), (23, 4), (2, 14), (24, 14))):
        if (i + k) % 2:
            c.line([(x, y), (x + (1.5 if x < 13 else -1.5), y + 1.5)], C['red'], 1.0)
    for side in (-1, 1):
        x = 13 + side * 8
        y = 2.5 - (i % 2)
        puff(c, x, y, 1.6, C['smoke'])


@emoticon('awww', 24, 24, frames=12, durations=110)
def awww(c, t, i):
    f = face_at(c, 12, 13, 10)
    f.brows('sad', lift=0.02)
    f.eyes('teary')
    f.blush(1.0 + 0.3 * wave(t))
    f.mouth('o', size=0.55)
    for k in range(2):
        p = (t + k * 0.5) % 1.0
        heart(c, 3 + k * 18 + math.sin(p * 6.28) * 1.0, 9 - p * 9, 3.4 + (1 - p) * 1.6, C['pink'], C['dark_red'])


@emoticon('badday', 24, 30, frames=10, durations=100)
def badday(c, t, i):
    f = face_at(c, 12, 20, 9.5)
    f.brows('sad').eyes('dot', look=(0, 0.6)).mouth('frown')
    for k in range(4):
        x = 5 + k * 4.5
        p = (t + k * 0.37) % 1.0
        y = 8 + p * 10
        if y < 12 or abs(x - 12) > 7:
            c.line([(x, y), (x - 0.6, y + 1.8)], C['tear_dark'], 0.9)
    # grey cloud just over the head
    puff(c, 12, 5.5 + 0.5 * wave(t), 3.8, (150, 156, 168), (90, 94, 104))
    c.circle(7, 7, 2.6, fill=(150, 156, 168))
    c.circle(17, 7, 2.6, fill=(150, 156, 168))


@emoticon('baloon', 24, 32, frames=12, durations=110)
def baloon(c, t, i):
    bx, by = 16 + 1.2 * wave(t), 8 + 1.0 * wave(t, 1, 0.25)
    c.line([(bx, by + 7.5), (bx - 1.5, by + 11), (11.5, 23)], C['dark_grey'], 0.7)
    c.ellipse(bx, by, 6.0, 7.0, fill=C['dark_red'])
    c.ellipse(bx, by, 5.0, 6.0, fill=C['red'])
    c.ellipse(bx - 2, by - 2.8, 1.4, 2.0, fill=(255, 150, 150))
    c.polygon([(bx - 1.2, by + 7.6), (bx + 1.2, by + 7.6), (bx, by + 6.2)], fill=C['dark_red'])
    f = face_at(c, 9, 23, 8)
    f.eyes('dot', look=(1.5, -1.5)).mouth('smile')
    hand(c, 13.5, 23, 2.2)


@emoticon('ban', 34, 24, frames=10, durations=[90, 90, 90, 90, 60, 60, 260, 90, 90, 90])
def ban(c, t, i):
    swing = [5, 0, -5, 0, 30, 60, 75, 60, 35, 15][i]
    f = face_at(c, 9, 13, 9, 'angry')
    f.brows('angry').eyes('dot', look=(1, 0)).mouth('teeth')
    hammer(c, 20, 17, swing, length=11, head=(200, 40, 40), size=1.1)
    hand(c, 20, 17, 2.4, C['angry_face'])
    if i in (6, 7):
        draw_text(c, 21, 1, 'BAN', C['red'])
        sparkle(c, 31, 12, 2.4)


@emoticon('banned', 36, 24, frames=8, durations=140)
def banned(c, t, i):
    shake = (1 if i % 2 else -1) * (1 if i < 4 else 0)
    red_on = i % 2 == 0
    sign(c, 18 + shake, 6, 'BANNED', fg=C['white'] if red_on else C['red'],
         bg=C['red'] if red_on else C['white'], border=C['dark_red'], pad=3)
    c.rect(16, 17, 20, 24, fill=C['dark_brown'])
    c.rect(17, 17, 19, 24, fill=C['wood'])


@emoticon('bash', 42, 24, frames=10, durations=[100, 100, 90, 70, 70, 220, 120, 100, 100, 100])
def bash(c, t, i):
    hit = i in (4, 5, 6)
    # the victim
    v = face_at(c, 31, 14 + (1 if hit else 0), 8.5)
    if hit:
        v.eyes('x').mouth('o', size=0.7)
        stars_around(c, 31, 4.5, 6, 1.8, t * 2, n=3, size=1.8)
    else:
        v.eyes('dot', look=(-1, 0)).mouth('frown')
    # the basher, swinging a club
    a = face_at(c, 8.5, 14, 8.5)
    a.brows('angry').eyes('dot', look=(1, 0)).mouth('teeth')
    swing = [5, 0, -5, 15, 40, 58, 50, 30, 15, 8][i]
    layer = c.layer()
    club(layer, 16, 15, 16, 3, width=2.4)
    layer.circle(16, 3.5, 2.4, fill=C['dark_brown'])
    layer.circle(16, 3.5, 1.6, fill=C['wood'])
    c.paste(layer, angle=swing, center=(16, 15))
    hand(c, 16, 15, 2.3)


@emoticon('biggrin', 22, 22, frames=8, durations=100)
def biggrin(c, t, i):
    up = abs(math.sin(math.pi * t * 2))
    f = face_at(c, 11, 12 - up * 1.2, 9.5)
    f.eyes('happy').mouth('grin', size=1.05)
    f.blush(0.5)


@emoticon('bleh', 22, 22, frames=8, durations=110)
def bleh(c, t, i):
    f = face_at(c, 11, 11, 9.5)
    f.eyes('squeeze')
    x = 11 + 1.6 * wave(t)
    y = f.mouth_y
    c.arc(11, y - 2.2, 4.5, 2.2, 25, 155, C['mouth'], f.lw)
    c.ellipse(x, y + 2.5, 2.6, 3.2 + 0.6 * pulse(t, 2), fill=C['tongue_dark'])
    c.ellipse(x, y + 2.3, 1.9, 2.6 + 0.6 * pulse(t, 2), fill=C['tongue'])
    c.line([(x, y + 1), (x, y + 3.8)], C['tongue_dark'], 0.6)
    c.line([(7.5, y + 0.6), (14.5, y + 0.6)], C['mouth'], f.lw)


@emoticon('blink', 20, 20, frames=12, durations=[700] + [60] * 4 + [120] * 7)
def blink(c, t, i):
    openness = [1.0, 0.5, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0][i]
    f = face_at(c, 10, 10, 9)
    f.eyes('dot', openness=openness).mouth('smile')


@emoticon('bop', 26, 24, frames=8, durations=110)
def bop(c, t, i):
    tilt = 14 * wave(t)
    on_layer(c, lambda l: Face(l, 13, 14, 9).head().eyes('closed').mouth('open_smile'), angle=tilt,
             center=(13, 22))
    for k in range(2):
        p = (t + k * 0.5) % 1
        music_note(c, 3 + k * 19 + p * 2, 9 - p * 6, 3.2, C['purple'] if k else C['dark_blue'])


@emoticon('bouncy', 20, 28, frames=10, durations=80)
def bouncy(c, t, i):
    h = abs(math.sin(math.pi * t))
    ground = 26
    squash = 1.0 if h > 0.15 else 0.82
    r = 8.5
    cy = ground - r * squash - h * 9
    c.ellipse(10, ground + 0.8, 6 - h * 2.5, 1.1, fill=(170, 170, 170))
    on_layer(c, lambda l: Face(l, 10, cy, r).head().eyes('happy').mouth('open_smile'),
             scale=(1 / squash, squash), center=(10, cy + r))


@emoticon('brainfart', 28, 28, frames=12, durations=110)
def brainfart(c, t, i):
    f = face_at(c, 12, 17, 9.5)
    # blank, mismatched eyes: the mind has left the room
    f.eye(-1, 'wide', look=(-0.6, 0.3))
    f.eye(1, 'dot', look=(1, -1))
    f.mouth('wavy')
    p = t
    if p < 0.85:
        puff(c, 18 + p * 4, 8 - p * 5, 1.5 + p * 3.2, (190, 220, 150), (120, 160, 80))
    if 0.3 < p < 0.85:
        question(c, 2, 1, C['purple'])



@emoticon('bye', 30, 22, frames=8, durations=110)
def bye(c, t, i):
    f = face_at(c, 11, 12, 9.5)
    f.eyes('happy').mouth('open_smile')
    waving_hand(c, 24, 12, 7, angle=25 * wave(t))


@emoticon('cake', 26, 24, frames=8, durations=120)
def cake(c, t, i):
    c.ellipse(13, 22, 12.5, 1.8, fill=C['steel_dark'])
    c.ellipse(13, 21.5, 11.5, 1.2, fill=C['white'])
    c.rect(2, 12, 24, 21.5, fill=C['brown'], radius=2)
    c.rect(3, 13, 23, 20.5, fill=(250, 205, 150), radius=1.5)
    c.rect(3, 16.5, 23, 17.8, fill=(230, 80, 130))
    c.rect(2, 10.5, 24, 14, fill=(255, 240, 248), radius=2)
    for k in range(6):
        c.circle(3.8 + k * 3.7, 14.2, 1.3, fill=(255, 240, 248))
    for k, x in enumerate((7, 13, 19)):
        c.rect(x - 1, 4.5, x + 1, 10.5, fill=(90, 160, 255) if k != 1 else (255, 120, 170))
        c.line([(x - 1, 6), (x + 1, 5.2)], C['white'], 0.6, caps=False)
        flick = wave(t, 2, k * 0.3)
        c.ellipse(x + flick * 0.5, 2.4, 1.3, 2.1 + 0.4 * flick, fill=C['flame'])
        c.ellipse(x + flick * 0.4, 2.9, 0.6, 1.1, fill=C['flame_light'])


@emoticon('cheekkiss', 38, 22, frames=12, durations=110)
def cheekkiss(c, t, i):
    lean = pulse(t)
    right = face_at(c, 28, 12, 9)
    right.eyes('happy' if lean > 0.6 else 'dot', look=(-1, 0)).mouth('smile')
    right.blush(lean * 1.4)
    left = face_at(c, 9 + lean * 3.5, 12, 9)
    left.eyes('closed').mouth('kiss', offset=0.45)
    if lean > 0.7:
        heart(c, 19 + lean * 2, 4 - (lean - 0.7) * 6, 4.5, C['heart'], C['dark_red'])


@emoticon('chin', 24, 22, frames=10, durations=120)
def chin(c, t, i):
    f = face_at(c, 11, 11, 9.5)
    f.eyes('dot', look=(1.5, -2)).brows('raised')
    f.mouth('flat', size=0.6, offset=0.15)
    y = 20 + 0.8 * wave(t, 2)
    hand(c, 13, y, 2.8, angle=-90)
    c.rect(13, y + 2, 18, 22, fill=C['outline'])
    c.rect(14, y + 2, 17, 22, fill=C['face'])


@emoticon('cloud9', 32, 28, frames=12, durations=120)
def cloud9(c, t, i):
    fy = 1.2 * wave(t)
    f = face_at(c, 15, 10 + fy, 8.5)
    f.eyes('happy').mouth('open_smile')
    f.blush(0.7)
    cy = 20 + fy
    for dx, dy, r in ((-9, 2, 4.2), (-3, -1, 5), (4, -1.5, 5.2), (10, 1.5, 4.3), (0, 3, 5)):
        c.circle(16 + dx, cy + dy, r + 0.8, fill=(150, 170, 200))
    for dx, dy, r in ((-9, 2, 4.2), (-3, -1, 5), (4, -1.5, 5.2), (10, 1.5, 4.3), (0, 3, 5)):
        c.circle(16 + dx, cy + dy, r, fill=C['white'])
    draw_text_centered(c, 16, int(round(cy)), '9', C['blue'])
    sparkle(c, 4, 6 + fy, 2.2 * pulse(t, 2), C['gold'])
    sparkle(c, 28, 5 - fy, 2.2 * pulse(t + 0.25, 2), C['gold'])


@emoticon('cook', 32, 30, frames=8, durations=120)
def cook(c, t, i):
    f = face_at(c, 10, 15, 8.5)
    f.eyes('dot', look=(1.5, 1.5)).mouth('smile')
    # chef hat
    c.rect(4, 5.5, 16, 9.5, fill=C['grey'])
    c.rect(5, 6.5, 15, 9, fill=C['white'])
    for dx in (-3.5, 0, 3.5):
        c.circle(10 + dx, 4.5, 3.3, fill=C['grey'])
    for dx in (-3.5, 0, 3.5):
        c.circle(10 + dx, 4.5, 2.5, fill=C['white'])
    c.rect(5, 4.5, 15, 8, fill=C['white'])
    # pot with a spoon going round
    px = 24.5
    c.rect(px - 7, 21, px + 7, 29.5, fill=C['steel_dark'], radius=1.5)
    c.rect(px - 6, 21.8, px + 6, 28.7, fill=C['steel'], radius=1)
    c.rect(px - 8.5, 22, px - 6.5, 23.5, fill=C['steel_dark'])
    c.rect(px + 6.5, 22, px + 8.5, 23.5, fill=C['steel_dark'])
    c.ellipse(px, 21.5, 7, 1.6, fill=C['steel_dark'])
    c.ellipse(px, 21.5, 6, 1.0, fill=(200, 120, 60))
    a = 2 * math.pi * t
    sx, sy = px + 3 * math.cos(a), 21.5 + 0.8 * math.sin(a)
    c.line([(sx, sy), (sx - 1, sy - 8)], C['dark_brown'], 1.6)
    c.line([(sx, sy), (sx - 1, sy - 8)], C['wood'], 0.8)
    for k in range(2):
        p = (t + k * 0.5) % 1
        x = px - 3 + k * 6
        c.line([(x, 19 - p * 7), (x - 1, 17 - p * 7), (x, 15 - p * 7)], mix(C['smoke'], C['white'], p), 0.9)



@emoticon('cool', 22, 22, frames=12, durations=100)
def cool(c, t, i):
    f = face_at(c, 11, 11, 9.5)
    shine = (t * 1.5) % 1.5
    classic.sunglasses(c, f, shine=shine if shine <= 1 else None)
    f.mouth('smirk')


@emoticon('cool2', 22, 22, frames=12, durations=[110] * 5 + [600] + [110] * 6)
def cool2(c, t, i):
    lower = [0, 1.0, 2.0, 3.0, 4.0, 4.6, 4.6, 4.0, 3.0, 2.0, 1.0, 0][i]
    f = face_at(c, 11, 11, 9.5)
    if lower > 2.5:  # eyes peeking over the lowered glasses
        x0, y0 = f.eye_xy(-1)
        x1, _ = f.eye_xy(1)
        c.rect(x0 - 2.6, y0 - 2.6, x1 + 2.6, y0 + 1.6, fill=f.fill)
        f.eyes('dot', look=(0, -1), openness=0.8)
        f.brows('up', lift=0.08)
    classic.sunglasses(c, f, drop_by=lower)
    f.mouth('smirk')


@emoticon('cool3', 22, 22, frames=12, durations=[110] * 6 + [700] + [110] * 5)
def cool3(c, t, i):
    drop_by = [-12, -9, -6, -3, -1, 0, 0, 0, 0, 0, -12, -12][i]
    f = face_at(c, 11, 11, 9.5)
    if drop_by < -1:
        f.eyes('dot', look=(0, -1.5))
    f.mouth('smirk' if drop_by == 0 else 'o', size=0.5)
    classic.sunglasses(c, f, drop_by=drop_by, shine=0.3 if i == 6 else None)


@emoticon('crash', 26, 24, frames=10, durations=100)
def crash(c, t, i):
    tilt = 8 * wave(t)
    on_layer(c, lambda l: Face(l, 13, 15, 9).head().eyes('x').mouth('wavy'),
             angle=tilt, center=(13, 15))
    c.ellipse(9, 7.5, 2.8, 2.0, fill=C['face_shade'])  # bump
    stars_around(c, 13, 5, 9, 2.5, t, n=3, size=2.0)


@emoticon('crossbones', 22, 24, frames=6, durations=120)
def crossbones(c, t, i):
    bone = (240, 236, 220)
    dark = (110, 100, 90)
    for a, b in (((3, 14), (19, 23)), ((19, 14), (3, 23))):
        c.line([a, b], dark, 3.2)
        c.line([a, b], bone, 2.0)
        for x, y in (a, b):
            for dx in (-1, 1):
                c.circle(x + dx * 0.9, y + dx * 0.3, 1.5, fill=dark)
                c.circle(x + dx * 0.9, y + dx * 0.3, 1.0, fill=bone)
    jaw = 1.2 if i % 2 else 0
    c.rect(7, 11 + jaw, 15, 16 + jaw, fill=dark, radius=1.5)
    c.rect(8, 12 + jaw, 14, 15 + jaw, fill=bone, radius=1)
    for x in (9.5, 11, 12.5):
        c.line([(x, 12.5 + jaw), (x, 15 + jaw)], dark, 0.5, caps=False)
    c.circle(11, 7.5, 7.2, fill=dark)
    c.circle(11, 7.5, 6.3, fill=bone)
    c.rect(7.5, 9, 14.5, 12.5, fill=bone)
    for side in (-1, 1):
        c.ellipse(11 + side * 2.6, 7.6, 1.8, 2.0, fill=C['black'])
    c.polygon([(11, 10), (10, 11.6), (12, 11.6)], fill=C['black'])


@emoticon('cry', 22, 22, frames=8, durations=100)
def cry(c, t, i):
    f = face_at(c, 11, 11, 9.5)
    f.brows('sad').eyes('closed')
    f.mouth('sad_open', size=0.9 + 0.15 * (i % 2))
    for side in (-1, 1):
        x, y = f.eye_xy(side)
        c.rect(x - 0.9, y + 0.6, x + 0.9, 20, fill=C['tear'], radius=0.8)
        p = (t * 2 + (0.5 if side > 0 else 0)) % 1
        drop(c, x + side * (1 + p * 3), y + 2 + p * 10, 3.0)


@emoticon('cupid', 34, 24, frames=10, durations=100)
def cupid(c, t, i):
    flap = wave(t, 2)
    wings(c, 10, 12, 6, flap, 0.55)
    f = face_at(c, 10, 13, 8)
    f.eyes('dot', right='happy').mouth('smile')
    f.blush(0.7)
    # bow
    c.arc(17, 13, 3.5, 7, -80, 80, C['dark_brown'], 1.2)
    pull = 0 if i >= 3 else [2, 2.5, 1][i]
    c.line([(17.6, 6.1), (17 - pull, 13), (17.6, 19.9)], C['dark_grey'], 0.6)
    # the arrow flies off after the release
    if i < 3:
        ax = 16 - pull
    else:
        ax = 16 + (i - 2) * 3.2
    if ax < 36:
        c.line([(ax, 13), (ax + 7, 13)], C['brown'], 0.9)
        c.polygon([(ax, 11.6), (ax + 1.6, 13), (ax, 14.4)], fill=C['grey'])
        heart(c, ax + 8.2, 12.8, 3.4, C['heart'])


@emoticon('cya', 36, 22, frames=10, durations=130)
def cya(c, t, i):
    f = face_at(c, 10, 12, 9)
    f.eyes('dot', right='happy').mouth('smile')
    waving_hand(c, 21, 11, 5.5, angle=25 * wave(t, 2))
    shown = min(3, i // 2)
    draw_text(c, 24, 14, 'CYA'[:shown], C['blue'])


@emoticon('dog', 24, 22, frames=8, durations=110)
def dog_(c, t, i):
    fur, dark = (214, 160, 96), (92, 56, 20)
    cx = 12
    c.ellipse(cx, 11.5, 8.8, 9.0, fill=dark)
    c.ellipse(cx, 11.5, 7.8, 8.0, fill=fur)
    flap = wave(t, 2) * 8
    for side in (-1, 1):
        on_layer(c, lambda l, s=side: (l.ellipse(cx + s * 8, 10, 2.8, 6.5, fill=dark),
                                       l.ellipse(cx + s * 7.9, 10.2, 1.8, 5.5, fill=(150, 96, 44))),
                 angle=side * flap, center=(cx + side * 7, 5))
    c.ellipse(cx, 15, 4.8, 3.6, fill=(245, 222, 185))
    op = blink_open(t, 0.7, 0.15)
    for side in (-1, 1):
        c.ellipse(cx + side * 3.2, 9.5, 1.4, 1.4 * op + 0.2, fill=C['black'])
    c.ellipse(cx, 12.8, 2.0, 1.4, fill=C['black'])
    c.arc(cx - 1.4, 15.3, 1.4, 1.0, 0, 160, C['black'], 0.7)
    c.arc(cx + 1.4, 15.3, 1.4, 1.0, 20, 180, C['black'], 0.7)
    pant = pulse(t, 2)
    c.ellipse(cx, 17.8 + pant, 1.4, 1.6 + pant, fill=C['tongue_dark'])
    c.ellipse(cx, 17.6 + pant, 1.0, 1.3 + pant, fill=C['tongue'])


@emoticon('drink', 26, 22, frames=12, durations=120)
def drink(c, t, i):
    f = face_at(c, 10, 12, 9)
    f.eyes('closed').blush(0.4)
    c.circle(f.cx + 3.5, f.mouth_y, 1.2, fill=C['mouth'])
    level = 1 - t
    # glass
    c.rect(15, 8, 23, 21, fill=C['steel_dark'], radius=1)
    c.rect(16, 9, 22, 20, fill=(220, 240, 255))
    top = 9 + (1 - level) * 10
    c.rect(16, top, 22, 20, fill=(255, 140, 40))
    c.line([(13.8, f.mouth_y), (19, 5), (20, 14)], C['red'], 0.9)


@emoticon('drinks', 32, 24, frames=10, durations=[110] * 4 + [260] + [110] * 5)
def drinks(c, t, i):
    d = [6, 4.5, 3, 1.5, 0, 0.5, 2, 3.5, 5, 6][i]
    for side in (-1, 1):
        cx = 16 + side * (5 + d)
        tilt = side * (10 if d < 1 else 0)
        def mug(l, cx=cx, side=side):
            l.rect(cx - 4, 9, cx + 4, 22, fill=C['outline'], radius=1)
            l.rect(cx - 3, 10, cx + 3, 21, fill=C['beer'])
            l.arc(cx - side * 4, 15, 2.6, 3.2, 90 if side > 0 else -90, 270 if side > 0 else 90, C['outline'], 1.3)
            for x, r in ((-2, 1.8), (0.5, 2.0), (2.5, 1.6)):
                l.circle(cx + x, 8.8, r + 0.6, fill=C['outline'])
            for x, r in ((-2, 1.8), (0.5, 2.0), (2.5, 1.6)):
                l.circle(cx + x, 8.8, r, fill=C['foam'])
            l.rect(cx - 3, 8.8, cx + 3, 10.5, fill=C['foam'])
        on_layer(c, mug, angle=tilt, center=(cx, 22))
    if d < 1:
        for k, (x, y) in enumerate(((13, 3), (16, 1.5), (19, 3), (16, 5))):
            c.circle(x, y, 1.0, fill=C['foam'])
        sparkle(c, 16, 3, 2.5)


@emoticon('drool', 22, 26, frames=10, durations=110)
def drool(c, t, i):
    f = face_at(c, 11, 11, 9.5)
    f.eyes('half', look=(0, 1)).mouth('open_smile', size=0.6)
    x = 14.5
    y0 = f.mouth_y + 1.5
    length = t * 9
    c.line([(x, y0), (x, y0 + length)], C['tear'], 1.0)
    drop(c, x, y0 + length + 1.5, 2.4 + t * 1.2)


@emoticon('dry', 22, 22, frames=12, durations=[160] * 12)
def dry(c, t, i):
    f = face_at(c, 11, 11, 9.5)
    lid = 0.5 + 0.5 * blink_open(t, 0.5, 0.25)
    for side in (-1, 1):
        x, y = f.eye_xy(side)
        c.line([(x - 2, y), (x + 2, y)], C['eye'], 1.0)
        c.ellipse(x, y + 0.9, 1.0, 0.7 * lid + 0.1, fill=C['eye'])
    f.mouth('flat', size=0.8)
    p = (t * 1.0) % 1
    drop(c, 18.5, 4 + p * 4, 3.2)


@emoticon('dunce', 22, 32, frames=10, durations=120)
def dunce(c, t, i):
    f = face_at(c, 11, 22, 9)
    f.brows('sad').eyes('dot', look=(0, 1.5)).mouth('frown')
    sway = 6 * wave(t)
    def cap(l):
        l.polygon([(3.5, 16), (11, 0.5), (18.5, 16)], fill=C['outline'])
        l.polygon([(5.2, 15), (11, 2.8), (16.8, 15)], fill=(255, 250, 235))
        draw_text(l, 10, 8, 'D', C['red'])
    on_layer(c, cap, angle=sway, center=(11, 15))


@emoticon('eat', 28, 22, frames=8, durations=110)
def eat(c, t, i):
    chomp = i % 2 == 0
    f = face_at(c, 10, 11, 9.5)
    f.eyes('happy')
    if chomp:
        f.mouth('o', size=1.1)
    else:
        c.arc(10, f.mouth_y - 1, 3, 1.5, 0, 180, C['mouth'], f.lw)
        f.blush(0.6)
    # drumstick, getting shorter as it is eaten
    bites = i // 2
    mx = 18 + (0 if chomp else 1.5)
    c.line([(mx + 2, 14), (mx + 8, 19)], (240, 235, 220), 1.8)
    c.circle(mx + 8.5, 19.5, 1.2, fill=(240, 235, 220))
    c.ellipse(mx, 12, 4.5 - bites * 0.4, 3.6, fill=C['dark_brown'])
    c.ellipse(mx, 12, 3.7 - bites * 0.4, 2.8, fill=(200, 120, 50))
    for k in range(bites):
        c.circle(mx - 4 + bites * 0.4 + 0.2, 10.5 + k * 1.5, 0.9, fill=(0, 0, 0, 0))


@emoticon('eatarrow', 36, 22, frames=10, durations=[90] * 5 + [500] + [120] * 4)
def eatarrow(c, t, i):
    hit = i >= 5
    f = face_at(c, 11, 12, 9)
    if hit:
        f.eyes('x').mouth('wavy')
    else:
        f.eyes('dot', look=(1.5, 0)).mouth('o', size=0.6)
    ax = [34, 29, 24, 19, 15, 12, 12, 12, 12, 12][i]
    c.line([(ax, 12), (ax + 12, 12)], C['brown'], 1.1)
    for k in range(3):
        c.line([(ax + 9 + k * 1.2, 12), (ax + 10.5 + k * 1.2, 9.8)], C['red'], 0.8)
        c.line([(ax + 9 + k * 1.2, 12), (ax + 10.5 + k * 1.2, 14.2)], C['red'], 0.8)
    if not hit:
        c.polygon([(ax - 2.5, 12), (ax, 10.2), (ax, 13.8)], fill=C['steel_dark'])


@emoticon('err', 28, 22, frames=12, durations=150)
def err(c, t, i):
    f = face_at(c, 11, 12, 9.5)
    f.eyes('dot', look=(-1.5, -0.5)).brows('raised')
    f.mouth('wavy', size=0.8)
    drop(c, 18.5, 5.5, 3.6)
    dots = i // 3
    for k in range(dots):
        c.rect(20 + k * 2.5, 17, 21.5 + k * 2.5, 18.5, fill=C['dark_grey'])


@emoticon('excited', 26, 28, frames=8, durations=90)
def excited(c, t, i):
    h = abs(math.sin(math.pi * t * 2)) * 4
    cy = 17 - h
    for side in (-1, 1):
        c.line([(13 + side * 7, cy + 1), (13 + side * 11, cy - 7 - (i % 2))], C['outline'], 2.2)
        c.line([(13 + side * 7, cy + 1), (13 + side * 11, cy - 7 - (i % 2))], C['face'], 1.2)
        hand(c, 13 + side * 11, cy - 8 - (i % 2), 2.0)
    f = face_at(c, 13, cy, 8.5)
    f.eyes('star' if i % 2 else 'happy').mouth('grin')
    for k, (x, y) in enumerate(((3, 24), (23, 23), (13, 2))):
        if (i + k) % 3 != 0:
            sparkle(c, x, y, 2.0, C['gold'])


@emoticon('explode', 28, 28, frames=12, durations=[120] * 6 + [90, 90, 120, 120, 200, 200])
def explode(c, t, i):
    if i < 6:
        grow = i / 5
        r = 8 + grow * 3
        skin = 'yellow' if i < 3 else 'angry'
        f = face_at(c, 14, 15, r, skin)
        f.brows('angry').eyes('squeeze' if i >= 3 else 'dot').mouth('teeth')
        if i >= 4:
            for side in (-1, 1):
                puff(c, 14 + side * (r + 1), 5, 1.6)
    elif i < 10:
        k = (i - 6) / 3
        star(c, 14, 14, 10 + 3 * k, C['flame'], C['red'], points=9, rot=i * 12)
        star(c, 14, 14, 6 + 2 * k, C['flame_light'], C['flame'], points=7, rot=-i * 12)
        if i >= 8:
            draw_text_centered(c, 14, 12, 'BOOM', C['dark_red'])
    else:
        for k in range(6):
            a = k * math.pi / 3 + 0.3
            d = 8 + (i - 10) * 3
            puff(c, 14 + d * math.cos(a), 14 + d * math.sin(a), 1.6, (110, 110, 110), (60, 60, 60))


@emoticon('fart', 32, 22, frames=10, durations=120)
def fart(c, t, i):
    f = face_at(c, 20, 12, 9)
    f.eyes('dot', look=(1.5, -0.5)).mouth('wavy', size=0.7)
    f.blush(0.9)
    for k in range(3):
        p = (t + k / 3) % 1
        puff(c, 9 - p * 7, 17 - p * 8, 1.5 + p * 2.3, (170, 210, 90), (100, 150, 40))


@emoticon('flamewar', 40, 24, frames=8, durations=100)
def flamewar(c, t, i):
    for side, look in ((-1, 1.5), (1, -1.5)):
        f = face_at(c, 20 + side * 12.5, 14, 7.5, 'angry')
        f.brows('angry').eyes('dot', look=(look, 0)).mouth('laugh', size=0.7)
    for k in range(5):
        flick = wave(t, 2, k * 0.2)
        x = 14 + k * 3
        h = 8 + 4 * pulse(t * 2 + k * 0.3)
        c.polygon([(x - 2.4, 22), (x + flick * 0.8, 22 - h), (x + 2.4, 22)], fill=C['red'])
        c.polygon([(x - 1.5, 22), (x + flick * 0.6, 22 - h * 0.65), (x + 1.5, 22)], fill=C['flame'])
        c.polygon([(x - 0.7, 22), (x + flick * 0.4, 22 - h * 0.35), (x + 0.7, 22)], fill=C['flame_light'])


@emoticon('flowers', 30, 24, frames=10, durations=120)
def flowers(c, t, i):
    f = face_at(c, 9, 13, 8.5)
    f.eyes('happy').mouth('smile').blush(0.8)
    bob = 1.0 * wave(t)
    bx, by = 22, 12 + bob
    c.polygon([(bx - 3, by + 3), (bx + 3, by + 3), (bx + 1, by + 11), (bx - 1, by + 11)], fill=C['green'])
    c.polygon([(bx - 3, by + 5), (bx + 3, by + 5), (bx + 2, by + 7), (bx - 2, by + 7)], fill=C['pink'])
    for k, (dx, dy, col) in enumerate(((-4, -2, C['red']), (0, -5, C['yellow']), (4, -2, C['violet']),
                                        (-2, 2, C['pink']), (2.5, 1.5, C['red']))):
        c.circle(bx + dx, by + dy, 2.6, fill=mix(col, (0, 0, 0), 0.4))
        c.circle(bx + dx, by + dy, 1.9, fill=col)
        c.circle(bx + dx, by + dy, 0.7, fill=C['gold'])
    hand(c, bx - 4, by + 8, 2.2)
    if i % 5 < 3:
        heart(c, 18, 2 + (i % 5), 3.2, C['heart'])


@emoticon('goodgrief', 24, 22, frames=10, durations=120)
def goodgrief(c, t, i):
    shake = 1.2 * wave(t, 2)
    f = face_at(c, 12 + shake, 12, 9.5)
    f.brows('sad', lift=0.05)
    f.mouth('frown')
    # an open hand laid over the eyes, fingers up and to the left
    waving_hand(c, 11 + shake * 0.6, 9.5, 6.5, angle=-55, skin=C['face_shade'])



@emoticon('happyyes', 22, 22, frames=8, durations=110)
def happyyes(c, t, i):
    nod = wave(t, 2)
    on_layer(c, lambda l: Face(l, 11, 11 + nod * 1.3, 9.5).head().eyes('happy').mouth('grin').blush(0.6),
             angle=0, center=(11, 11))


@emoticon('hug', 34, 22, frames=10, durations=120)
def hug(c, t, i):
    squeeze = pulse(t) * 1.2
    left = face_at(c, 10 + squeeze, 12, 8.5)
    left.eyes('happy').mouth('smile').blush(0.8)
    right = face_at(c, 24 - squeeze, 12, 8.5)
    right.eyes('closed').mouth('smile').blush(0.8)
    # each one's arm reaches round the other's back; the hands show at the far sides
    for x0, x1 in ((14 + squeeze, 31 - squeeze), (20 - squeeze, 3 + squeeze)):
        c.line([(x0, 19), (x1, 15.5)], C['outline'], 2.4)
        c.line([(x0, 19), (x1, 15.5)], C['face'], 1.3)
        hand(c, x1, 15, 1.7)
    p = t
    heart(c, 17, 6 - p * 6, 3.5 + p, C['heart'], C['dark_red'])


@emoticon('huglove', 34, 26, frames=10, durations=110)
def huglove(c, t, i):
    beat = pulse(t, 2)
    heart(c, 17, 10, 14 + beat * 4, C['heart'], C['dark_red'])
    left = face_at(c, 8, 16, 7.5)
    left.eyes('closed').mouth('smile').blush(1.0)
    right = face_at(c, 26, 16, 7.5)
    right.eyes('closed').mouth('smile').blush(1.0)
    c.line([(4, 21), (28, 21)], C['outline'], 2.4)
    c.line([(4, 21), (28, 21)], C['face'], 1.3)
    c.line([(30, 22), (6, 22.5)], C['outline'], 2.4)
    c.line([(30, 22), (6, 22.5)], C['face'], 1.3)


@emoticon('huh', 26, 24, frames=10, durations=120)
def huh(c, t, i):
    tilt = -12 * pulse(t)
    on_layer(c, lambda l: Face(l, 12, 14, 9).head().eyes('dot', right='wide').brows('raised').mouth('wavy', size=0.6),
             angle=tilt, center=(12, 22))
    if t > 0.25:
        question(c, 19, 1, C['purple'])


@emoticon('idea', 22, 30, frames=10, durations=[140] * 4 + [90, 90, 260, 260, 260, 140])
def idea(c, t, i):
    lit = i >= 4
    f = face_at(c, 11, 21, 8.5)
    f.eyes('dot', look=(0, -2)).mouth('open_smile' if lit else 'flat', size=0.8)
    f.brows('up' if lit else 'raised')
    glow = (255, 240, 120) if lit else (220, 220, 210)
    if lit and i in (6, 7, 8):
        for k in range(8):
            a = k * math.pi / 4
            c.line([(11 + 6.5 * math.cos(a), 6 + 6.5 * math.sin(a)), (11 + 8.5 * math.cos(a), 6 + 8.5 * math.sin(a))],
                   C['gold'], 0.9)
    c.circle(11, 6, 4.6, fill=C['gold_dark'] if lit else C['grey'])
    c.circle(11, 6, 3.8, fill=glow)
    c.rect(9, 9.5, 13, 12.5, fill=C['steel_dark'], radius=0.5)
    c.line([(9.2, 10.8), (12.8, 10.8)], C['steel'], 0.6, caps=False)
    if lit:
        c.circle(9.8, 4.8, 1.1, fill=C['white'])


@emoticon('interest', 22, 22, frames=10, durations=120)
def interest(c, t, i):
    lift = pulse(t, 2) * 0.12
    f = face_at(c, 11, 11.5, 9.5)
    f.eyes('dot', right='wide', look=(0.3, 0))
    x, y = f.eye_xy(1)
    c.arc(x, y - 3.6 - lift * 10, 2.0, 1.2, 200, 340, C['eye'], 1.0)
    x, y = f.eye_xy(-1)
    c.line([(x - 1.8, y - 2.6), (x + 1.6, y - 2.8)], C['eye'], 1.0)
    # monocle with a glint
    x, y = f.eye_xy(1)
    c.circle(x, y, 3.0, outline=C['gold_dark'], width=0.9)
    c.line([(x + 2.3, y + 2), (x + 4.5, y + 8)], C['gold_dark'], 0.6)
    if i in (3, 4):
        sparkle(c, x - 1.3, y - 1.3, 1.8, C['white'])
    f.mouth('smirk')


@emoticon('jawdrop', 22, 30, frames=10, durations=[140, 110, 90, 90, 500, 110, 110, 110, 140, 300])
def jawdrop(c, t, i):
    drop_by = [0, 2, 5, 8, 9, 9, 8, 5, 2, 0][i]
    f = face_at(c, 11, 11, 9.5)
    f.eyes('wide').brows('up')
    # the chin slides down with the jaw
    c.rect(4.5, 14, 17.5, 16 + drop_by, fill=C['outline'], radius=2)
    c.rect(5.5, 13, 16.5, 16 + drop_by, fill=C['face_shade'])
    c.ellipse(11, 16 + drop_by, 6.5, 3.8, fill=C['outline'])
    c.ellipse(11, 16 + drop_by, 5.5, 2.8, fill=C['face_shade'])
    c.rect(7.5, 14, 14.5, 15 + drop_by, fill=C['mouth'], radius=1.5)
    c.rect(8.3, 14.8, 13.7, 14.4 + drop_by, fill=C['mouth_in'], radius=1)
    if drop_by > 3:
        c.ellipse(11, 13.6 + drop_by, 2.2, 1.2, fill=C['tongue'])


@emoticon('joke', 30, 26, frames=8, durations=110)
def joke(c, t, i):
    shake = (i % 2) * 0.8
    f = face_at(c, 12, 16 + shake, 8.5)
    f.eyes('happy').mouth('laugh', size=0.9)
    # jester hat: two floppy points with bells
    swing = 1.5 * wave(t, 2)
    c.polygon([(5, 11), (1 + swing, 3.5), (7, 6), (12, 2), (17, 6), (23 - swing, 3.5), (19, 11)], fill=C['outline'])
    c.polygon([(6, 10.5), (2.5 + swing, 4.8), (7.5, 7), (12, 3.3), (12, 10.5)], fill=C['red'])
    c.polygon([(12, 10.5), (12, 3.3), (16.5, 7), (21.5 - swing, 4.8), (18, 10.5)], fill=C['green'])
    for x, y in ((1 + swing, 3.5), (12, 2), (23 - swing, 3.5)):
        c.circle(x, y, 1.6, fill=C['gold_dark'])
        c.circle(x, y, 1.0, fill=C['gold'])
    if i % 4 < 2:
        draw_text(c, 22, 14, 'HA', C['purple'])
    else:
        draw_text(c, 22, 19, 'HA', C['purple'])


@emoticon('jumpy', 22, 30, frames=8, durations=70)
def jumpy(c, t, i):
    h = abs(math.sin(2 * math.pi * t)) * 9
    cy = 20 - h
    c.ellipse(11, 29, 5 - h * 0.3, 0.9, fill=(170, 170, 170))
    f = face_at(c, 11 + (0.8 if i % 2 else -0.8), cy, 8)
    f.eyes('wide').mouth('o', size=0.6)
    if h > 4:
        for x in (4, 18):
            c.line([(x, cy + 8), (x, cy + 11)], C['grey'], 0.7)


@emoticon('kissblush', 28, 22, frames=10, durations=120)
def kissblush(c, t, i):
    f = face_at(c, 10, 12, 9)
    f.eyes('closed').mouth('kiss', offset=0.15)
    f.blush(0.6 + 0.8 * pulse(t))
    p = t
    heart(c, 16 + p * 10, 12 - p * 8 + math.sin(p * 9) * 1.0, 3 + p * 2.5, C['heart'], C['dark_red'])


@emoticon('kissme', 24, 22, frames=8, durations=120)
def kissme(c, t, i):
    lean = pulse(t)
    f = face_at(c, 11 + lean, 12, 9.5)
    f.eyes('closed').brows('up', lift=0.02)
    f.blush(0.8)
    f.mouth('lips', size=1.0 + 0.45 * lean)
    for k in range(2):
        p = (t + k / 2) % 1
        heart(c, 20 + k * 0 + p * 2, 10 - p * 9, 2.4 + p * 1.5, C['pink'])


@emoticon('knight', 24, 26, frames=12, durations=[140] * 12)
def knight(c, t, i):
    visor_up = i < 6
    c.polygon([(12, 3), (15, -1), (17, 0.5), (14, 4)], fill=C['red'])  # plume
    c.polygon([(11.5, 3.5), (13, -0.5), (15.5, 0), (13.5, 4)], fill=(255, 100, 100))
    c.rect(2.5, 3, 21.5, 22, fill=C['steel_dark'], radius=8)
    c.rect(3.5, 4, 20.5, 21, fill=C['steel'], radius=7)
    c.line([(12, 4), (12, 20)], C['steel_dark'], 0.7)
    if visor_up:
        f = Face(c, 12, 13, 6.2)
        c.rect(5.5, 8.5, 18.5, 18.5, fill=C['outline'], radius=2)
        c.rect(6.3, 9.3, 17.7, 17.7, fill=C['face'], radius=1.5)
        f.eyes('dot').mouth('smile')
        c.rect(4.5, 5.5, 19.5, 9, fill=C['steel_dark'], radius=1)
    else:
        c.rect(5, 9, 19, 16, fill=C['steel_dark'], radius=1.5)
        for y in (11, 13.5):
            c.line([(6.5, y), (17.5, y)], C['black'], 1.0, caps=False)
    c.rect(2.5, 21, 21.5, 24.5, fill=C['steel_dark'], radius=1)


@emoticon('laugh', 24, 22, frames=6, durations=90)
def laugh(c, t, i):
    dy = (i % 2) * 1.2
    f = face_at(c, 12, 11.5 + dy, 9.5)
    f.eyes('squeeze').mouth('laugh')
    for side in (-1, 1):
        x, y = f.eye_xy(side)
        drop(c, x + side * (3 + (i % 3)), y + 1 - (i % 3) * 0.5, 2.6)


@emoticon('locked', 20, 26, frames=8, durations=[140, 120, 100, 80, 400, 140, 140, 500])
def locked(c, t, i):
    lift = [6, 5, 3, 1, 0, 0, 0, 0][i]
    c.arc(10, 11 - lift, 5, 6.5, 180, 360, C['steel_dark'], 3.0)
    c.arc(10, 11 - lift, 5, 6.5, 180, 360, C['steel'], 1.6)
    c.line([(5, 11 - lift), (5, 14 - lift)], C['steel_dark'], 3.0)
    c.line([(15, 11 - lift), (15, 14)], C['steel_dark'], 3.0)
    c.line([(5, 11 - lift), (5, 14 - lift)], C['steel'], 1.6)
    c.line([(15, 11 - lift), (15, 14)], C['steel'], 1.6)
    c.rect(1.5, 12, 18.5, 25.5, fill=C['gold_dark'], radius=2)
    c.rect(2.5, 13, 17.5, 24.5, fill=C['gold'], radius=1.5)
    c.circle(10, 17.5, 2.0, fill=C['dark_brown'])
    c.polygon([(9, 18), (11, 18), (11.4, 22), (8.6, 22)], fill=C['dark_brown'])
    if i in (4, 5):
        for x, y in ((2, 6), (18, 6)):
            sparkle(c, x, y, 2.0, C['gold'])


@emoticon('lol', 44, 22, frames=8, durations=110)
def lol(c, t, i):
    f = face_at(c, 10, 11.5 + (i % 2) * 0.8, 9.5)
    f.eyes('squeeze').mouth('laugh')
    col = [C['red'], C['orange'], C['green'], C['blue']][i % 4]
    x = 21
    for k, ch in enumerate('LOL'):
        big_text(c, x, 6 + (1 if (i + k) % 2 else 0), ch, col)
        x += big_text_width(ch) + 2



@emoticon('love', 22, 22, frames=8, durations=110)
def love(c, t, i):
    f = face_at(c, 11, 11, 9.5)
    f.mouth('open_smile').blush(0.8)
    beat = pulse(t, 2)
    for side in (-1, 1):
        x, y = f.eye_xy(side)
        heart(c, x, y + 0.5, 5.4 + beat * 1.6, C['heart'], C['dark_red'])


@emoticon('mad', 26, 24, frames=8, durations=100)
def mad(c, t, i):
    f = face_at(c, 13, 14, 9.5, 'angry')
    f.brows('angry').eyes('dot').mouth('teeth')
    for k, side in enumerate((-1, 1)):
        p = (t * 2 + k * 0.5) % 1
        puff(c, 13 + side * (9 + p * 2), 6 - p * 4, 1.2 + p * 1.6, C['white'], C['grey'])


@emoticon('mellow', 22, 22, frames=12, durations=160)
def mellow(c, t, i):
    sway = 5 * wave(t)
    on_layer(c, lambda l: Face(l, 11, 11, 9.5).head().eyes('half').mouth('small_smile'),
             angle=sway, center=(11, 20))


@emoticon('night', 30, 24, frames=10, durations=150)
def night(c, t, i):
    c.circle(24, 6, 4.6, fill=C['gold'])
    c.circle(26.2, 4.6, 3.9, fill=(0, 0, 0, 0))
    c.d.ellipse([(26.2 - 3.9) * 8, (4.6 - 3.9) * 8, (26.2 + 3.9) * 8, (4.6 + 3.9) * 8], fill=(0, 0, 0, 0))
    for k, (x, y) in enumerate(((18, 2), (28, 13), (20, 11))):
        sparkle(c, x, y, 1.2 + 1.0 * pulse(t + k * 0.33), C['gold'])
    f = face_at(c, 10, 14, 8.5)
    f.eyes('closed').mouth('small_smile')
    # night cap
    c.polygon([(2, 10), (10, 1), (18, 10)], fill=C['dark_blue'])
    c.polygon([(3.5, 9.5), (10, 2.4), (16.5, 9.5)], fill=C['blue'])
    c.line([(10, 1.5), (4, 4)], C['blue'], 2.0)
    c.circle(3.2, 4.6, 1.6, fill=C['white'])
    c.rect(1.5, 8.5, 18.5, 11, fill=C['white'], radius=1)
    zzz(c, 17, 19, t, C['dark_blue'])


@emoticon('no', 22, 22, frames=8, durations=100)
def no(c, t, i):
    s = wave(t, 2)
    f = face_at(c, 11 + s * 1.5, 11, 9.5)
    f.brows('angry').eyes('dot', look=(s * 2, 0)).mouth('frown')


@emoticon('nospamhere', 42, 24, frames=8, durations=140)
def nospamhere(c, t, i):
    f = face_at(c, 9, 14, 8.5)
    f.brows('angry').eyes('dot', look=(1.5, 0)).mouth('flat')
    tilt = 4 * wave(t)
    strong = i % 2 == 0
    def board(l):
        l.rect(29, 15, 31, 24, fill=C['dark_brown'])
        l.rect(19, 0, 41, 17, fill=C['dark_grey'], radius=1)
        l.rect(20, 1, 40, 16, fill=C['white'])
        draw_text_centered(l, 30, 2, 'NO', C['red'] if strong else C['dark_red'])
        draw_text_centered(l, 30, 9, 'SPAM', C['dark_blue'])
        l.line([(21, 13.5), (39, 9.5)], C['red'] if strong else C['dark_red'], 1.2)
    on_layer(c, board, angle=tilt, center=(30, 24))



@emoticon('noway', 38, 24, frames=8, durations=110)
def noway(c, t, i):
    s = wave(t, 2)
    f = face_at(c, 10 + s * 1.2, 13, 9)
    f.brows('angry').eyes('squeeze').mouth('frown')
    flash = C['red'] if i % 2 == 0 else C['dark_red']
    draw_text(c, 22, 5, 'NO', flash)
    draw_text(c, 21, 12, 'WAY!', flash)


@emoticon('nudgewink', 38, 22, frames=8, durations=110)
def nudgewink(c, t, i):
    push = [0, 2, 3.5, 2, 0, 2, 3.5, 2][i]
    other = face_at(c, 30 + (1 if push > 3 else 0), 12, 7.5)
    other.eyes('dot', look=(-1.5, 0)).mouth('small_smile')
    f = face_at(c, 10, 11, 9)
    closed = i % 4 in (1, 2)
    f.eyes('dot', right='happy' if closed else 'dot').mouth('smirk')
    # the elbow pushed into the neighbour's side
    c.line([(16, 19), (21 + push, 15.5), (16, 12)], C['outline'], 2.6)
    c.line([(16, 19), (21 + push, 15.5), (16, 12)], C['face'], 1.4)
    if push > 3:
        for k in range(3):
            c.line([(23 + k * 0.3, 10 + k * 3), (24.5 + k * 0.3, 9.5 + k * 3)], C['grey'], 0.6)



@emoticon('offtopic', 40, 24, frames=10, durations=130)
def offtopic(c, t, i):
    f = face_at(c, 9, 14, 8.5)
    f.eyes('dot', look=(1.5, -0.5)).brows('raised').mouth('flat')
    tilt = 6 * wave(t)
    def board(l):
        l.rect(28.5, 14, 30.5, 24, fill=C['dark_brown'])
        l.rect(19, 1, 40, 17, fill=C['dark_red'], radius=1)
        l.rect(20, 2, 39, 16, fill=C['gold'])
        draw_text_centered(l, 29.5, 3, 'OFF', C['dark_red'])
        draw_text_centered(l, 29.5, 10, 'TOPIC', C['dark_red'])
    on_layer(c, board, angle=tilt, center=(29.5, 24))


# ---------------------------------------------------------------------------
# O

@emoticon('ohmy', 24, 22, frames=6, durations=90)
def ohmy(c, t, i):
    dx = (i % 2) * 0.8
    f = face_at(c, 12 + dx, 11, 9.5)
    f.eyes('wide').brows('up').mouth('o', size=1.2)
    for side in (-1, 1):
        hand(c, 12 + dx + side * 9.2, 15.5, 2.6, angle=-90)


@emoticon('oops', 24, 22, frames=10, durations=120)
def oops(c, t, i):
    f = face_at(c, 11, 11, 9.5)
    f.eyes('wide', look=(-0.8, 0)).brows('up')
    f.blush(0.7)
    hand(c, 11, f.mouth_y + 0.5, 3.0, angle=-120)
    p = t
    drop(c, 19 - p * 0.5, 3 + p * 6, 3.4)


@emoticon('ouch', 26, 26, frames=10, durations=[100, 80, 80, 220, 120, 120, 120, 120, 120, 120])
def ouch(c, t, i):
    f = face_at(c, 12, 15, 9)
    f.eyes('squeeze').mouth('teeth')
    bump = [0, 1, 2.2, 2.8, 2.8, 2.6, 2.4, 2.2, 1.5, 0.5][i]
    if bump:
        c.ellipse(9, 6.5 - bump * 0.3, 2.2 + bump * 0.4, bump + 0.4, fill=C['outline'])
        c.ellipse(9, 6.8 - bump * 0.3, 1.6 + bump * 0.4, bump, fill=(255, 140, 110))
    if i in (2, 3, 4):
        star(c, 19, 4, 3.0, C['gold'], C['gold_dark'], rot=i * 20)
        star(c, 3, 6, 2.0, C['gold'], C['gold_dark'], rot=i * 20)


@emoticon('pcwhack', 42, 26, frames=8, durations=[110, 110, 90, 70, 220, 120, 110, 110])
def pcwhack(c, t, i):
    hit = i in (4, 5)
    # monitor
    shake = (1 if i == 4 else 0)
    mx = 31 + shake
    c.rect(mx - 9, 5, mx + 9, 19, fill=C['dark_grey'], radius=1.5)
    c.rect(mx - 7.5, 6.5, mx + 7.5, 17.5, fill=C['screen'] if not hit else C['white'])
    if hit:
        c.line([(mx - 5, 8), (mx - 1, 12), (mx - 3, 14), (mx + 3, 17)], C['black'], 0.7)
        c.line([(mx - 1, 12), (mx + 5, 9)], C['black'], 0.7)
    else:
        draw_text(c, int(mx - 5), 9, ':(', C['white'])
    c.rect(mx - 2, 19, mx + 2, 22, fill=C['dark_grey'])
    c.rect(mx - 6, 22, mx + 6, 24, fill=C['dark_grey'], radius=0.8)
    f = face_at(c, 8, 14, 8.5, 'angry')
    f.brows('angry').eyes('dot', look=(1.5, 0)).mouth('teeth')
    swing = [5, -5, 5, 20, 35, 30, 15, 5][i]
    hammer(c, 17, 17, swing, length=10, size=0.95)
    hand(c, 17, 17, 2.3, C['angry_face'])
    if hit:
        for k in range(4):
            a = -math.pi / 2 + (k - 1.5) * 0.6
            c.line([(mx - 8 + 4 * math.cos(a), 6 + 4 * math.sin(a)), (mx - 8 + 7 * math.cos(a), 6 + 7 * math.sin(a))],
                   C['gold'], 0.9)


@emoticon('peace', 28, 22, frames=8, durations=130)
def peace(c, t, i):
    f = face_at(c, 10, 12, 9.5)
    f.eyes('dot', right='happy' if i % 4 < 2 else 'dot').mouth('smile')
    a = 8 * wave(t)
    def v_sign(l):
        x, y = 22, 13
        for dx in (-1.5, 1.5):
            l.line([(x, y), (x + dx * 1.7, y - 8)], C['outline'], 2.6)
        l.circle(x, y + 1.5, 3.4, fill=C['outline'])
        for dx in (-1.5, 1.5):
            l.line([(x, y), (x + dx * 1.7, y - 8)], C['face'], 1.5)
        l.circle(x, y + 1.5, 2.6, fill=C['face'])
        l.line([(x - 1.5, y + 0.8), (x + 1.8, y + 0.8)], C['face_shade'], 0.6)
    on_layer(c, v_sign, angle=a, center=(22, 18))


@emoticon('pirate', 26, 26, frames=10, durations=130)
def pirate(c, t, i):
    sway = 7 * wave(t)
    def draw(l):
        f = Face(l, 13, 15, 9).head()
        f.eye(-1, 'dot')
        x, y = f.eye_xy(1)
        l.line([(5, 9), (21, 19)], C['black'], 0.7)
        l.ellipse(x, y, 2.6, 2.3, fill=C['black'])
        f.mouth('smirk')
        # tricorn hat with a skull
        l.polygon([(1, 10), (4, 3), (13, 1), (22, 3), (25, 10), (13, 7.5)], fill=C['black'])
        l.circle(13, 5, 1.6, fill=C['white'])
        l.line([(11, 7.2), (15, 6.4)], C['white'], 0.5)
        l.line([(11, 6.4), (15, 7.2)], C['white'], 0.5)
    on_layer(c, draw, angle=sway, center=(13, 24))


@emoticon('poke', 32, 22, frames=8, durations=[130, 110, 90, 250, 110, 130, 130, 130])
def poke(c, t, i):
    push = [0, 2, 4, 5, 3, 1, 0, 0][i]
    squish = 1 - 0.07 * push / 5
    on_layer(c, lambda l: Face(l, 11, 11, 9.5).head().eyes('squeeze' if push > 3 else 'dot', look=(1, 0))
             .mouth('o' if push > 3 else 'flat', size=0.6),
             scale=(squish, 1 / squish), center=(2, 11))
    fx = 20.5 - push
    c.rect(fx, 10, fx + 8, 13, fill=C['outline'], radius=1.5)
    c.rect(fx + 0.8, 10.8, fx + 8, 12.2, fill=C['face'], radius=0.7)
    c.rect(fx + 6, 9, fx + 13, 17, fill=C['outline'], radius=2)
    c.rect(fx + 6.8, 9.8, fx + 13, 16.2, fill=C['face'], radius=1.5)
    if push > 3:
        for k in range(3):
            c.line([(fx - 1, 8 - k * 0.5 + k * 3.5), (fx - 3, 7 + k * 3.5)], C['grey'], 0.6)


@emoticon('popcorn', 30, 24, frames=10, durations=120)
def popcorn(c, t, i):
    f = face_at(c, 10, 12, 9)
    f.eyes('dot', look=(0.5, -0.5))
    chew = i % 2
    f.mouth('o' if chew else 'small_smile', size=0.7)
    # striped bucket
    bx = 23
    pts = [(bx - 6, 11), (bx + 6, 11), (bx + 4.5, 23.5), (bx - 4.5, 23.5)]
    c.polygon(pts, fill=C['dark_red'])
    c.polygon([(bx - 5.2, 11.8), (bx + 5.2, 11.8), (bx + 3.8, 22.8), (bx - 3.8, 22.8)], fill=C['white'])
    for k in (-3, 0, 3):
        c.polygon([(bx + k - 0.9, 11.8), (bx + k + 0.9, 11.8), (bx + k * 0.75 + 0.7, 22.8),
                   (bx + k * 0.75 - 0.7, 22.8)], fill=C['red'])
    for k, (dx, dy) in enumerate(((-4, 9.5), (-1.5, 8.5), (1.5, 9), (4, 9.5), (0, 7))):
        c.circle(bx + dx, dy + 1, 1.8, fill=C['gold_dark'])
        c.circle(bx + dx, dy + 1, 1.3, fill=C['cream'])
    p = t
    kx, ky = bx + 1 - p * 6, 7 - math.sin(p * math.pi) * 6
    c.circle(kx, ky, 1.4, fill=C['gold_dark'])
    c.circle(kx, ky, 1.0, fill=C['cream'])


@emoticon('puke', 22, 30, frames=8, durations=110)
def puke(c, t, i):
    f = face_at(c, 11, 10, 9, 'sick')
    f.eyes('squeeze').brows('sad')
    c.ellipse(11, f.mouth_y + 0.5, 3.2, 2.4, fill=C['mouth'])
    for k in range(4):
        p = (t + k / 4) % 1
        y = f.mouth_y + 2 + p * 14
        w = 2.2 + p * 2.5
        c.ellipse(11 + math.sin(p * 8 + k) * 0.8, y, w, 2.2, fill=(140, 190, 50))
    c.rect(8.8, f.mouth_y + 1, 13.2, f.mouth_y + 6, fill=(150, 200, 60))
    c.ellipse(11, 28.5, 8, 1.5, fill=(140, 190, 50))


@emoticon('rant', 34, 24, frames=8, durations=110)
def rant(c, t, i):
    f = face_at(c, 9 + (i % 2) * 0.8, 14, 8.5, 'angry')
    f.brows('angry').eyes('dot').mouth('laugh', size=0.8)
    # speech bubble of curses
    c.rect(16, 1, 34, 12, fill=C['dark_grey'], radius=3)
    c.rect(17, 2, 33, 11, fill=C['white'], radius=2.4)
    c.polygon([(18, 10), (15, 15), (22, 10)], fill=C['dark_grey'])
    c.polygon([(18.8, 10), (16.6, 13.2), (21, 10)], fill=C['white'])
    words = ['#@!$', '$#@!', '!$#@', '@!$#']
    draw_text(c, 18, 4, words[i % 4][:3], C['red'])


@emoticon('rip', 26, 30, frames=12, durations=130)
def rip(c, t, i):
    # ghost rising out of the grave behind the stone
    p = t
    gy = 16 - p * 15
    gx = 17 + math.sin(p * 2 * math.pi) * 1.5
    ghost = [(gx - 4, gy), (gx + 4, gy), (gx + 4, gy + 6), (gx + 2, gy + 4.6), (gx, gy + 6), (gx - 2, gy + 4.6),
             (gx - 4, gy + 6)]
    c.circle(gx, gy, 4.7, fill=C['steel_dark'])
    c.polygon([(x + (0.8 if x > gx else -0.8), y + 0.8) for x, y in ghost], fill=C['steel_dark'])
    c.circle(gx, gy, 4.0, fill=C['white'])
    c.polygon(ghost, fill=C['white'])
    c.circle(gx - 1.4, gy - 0.6, 0.8, fill=C['black'])
    c.circle(gx + 1.4, gy - 0.6, 0.8, fill=C['black'])
    c.ellipse(gx, gy + 2, 0.9, 1.1, fill=C['black'])
    # the stone
    c.ellipse(11, 28.5, 11, 1.6, fill=C['leaf'])
    c.rect(3, 14, 19, 29, fill=C['steel_dark'])
    c.circle(11, 16, 8, fill=C['steel_dark'])
    c.rect(4, 15, 18, 28, fill=(170, 176, 184))
    c.circle(11, 16, 7, fill=(170, 176, 184))
    draw_text_centered(c, 11, 16, 'RIP', C['dark_grey'])
    c.line([(11, 23), (11, 27)], C['dark_grey'], 0.9)
    c.line([(9, 24.5), (13, 24.5)], C['dark_grey'], 0.9)


@emoticon('rofl', 28, 24, frames=12, durations=90)
def rofl(c, t, i):
    angle = 360 * t
    x = 14 + 6 * math.sin(2 * math.pi * t)
    c.line([(1, 23.3), (27, 23.3)], C['grey'], 0.8)
    def draw(l):
        f = Face(l, x, 13, 9.5).head()
        f.eyes('squeeze').mouth('laugh')
        for side in (-1, 1):
            ex, ey = f.eye_xy(side)
            drop(l, ex + side * 3, ey + 1, 2.6)
    on_layer(c, draw, angle=angle, center=(x, 13))


@emoticon('rolleyes', 22, 22, frames=12, durations=110)
def rolleyes(c, t, i):
    f = face_at(c, 11, 11, 9.5)
    a = math.pi + 2 * math.pi * t
    look = (math.cos(a), -abs(math.sin(a)) - 0.2)
    f.eyes('wide', look=look)
    f.mouth('flat', size=0.7, offset=0.1)


@emoticon('rtfm', 36, 24, frames=10, durations=140)
def rtfm(c, t, i):
    f = face_at(c, 9, 13, 8.5)
    f.brows('angry').eyes('dot', look=(1.5, 0)).mouth('flat')
    lift = 1.0 * wave(t)
    bx, by = 27, 12 + lift
    c.rect(bx - 8.5, by - 8, bx + 8.5, by + 8, fill=C['dark_red'], radius=1)
    c.rect(bx - 7.5, by - 7, bx + 7.5, by + 6, fill=C['red'])
    c.rect(bx - 7.5, by + 6, bx + 7.5, by + 7.5, fill=C['paper'])
    draw_text_centered(c, bx, int(round(by - 4)), 'RTFM', C['white'])
    c.line([(bx - 5, by + 3), (bx + 5, by + 3)], C['gold'], 0.8)
    # pointing finger, tapping the book
    tap = 1.5 if i % 5 < 2 else 0
    c.line([(15, 16), (18 + tap, 15)], C['outline'], 2.2)
    c.line([(15, 16), (18 + tap, 15)], C['face'], 1.1)


@emoticon('sad', 22, 22, frames=12, durations=120)
def sad_(c, t, i):
    f = face_at(c, 11, 11, 9.5)
    f.brows('sad').eyes('dot', look=(0, 1)).mouth('frown')
    p = t
    x, y = f.eye_xy(-1)
    drop(c, x - 0.5, y + 2.5 + p * 9, 3.0)


@emoticon('sadangel', 88, 26, frames=24, durations=110)
def sadangel(c, t, i):
    # the angel drifts to and fro along the strip, leaving a trail of tears
    x = 44 - 32 * math.cos(2 * math.pi * t)
    vx = math.sin(2 * math.pi * t)
    for k in range(1, 6):
        back = x - (1 if vx >= 0 else -1) * k * 6
        if 0 < back < 88:
            drop(c, back, 15 + k * 1.6, 2.2)
    flap = wave(t, 4)
    wings(c, x, 15, 6, flap, 0.65)
    f = face_at(c, x, 15, 8.5)
    f.brows('sad').eyes('dot', look=(0, 1)).mouth('frown')
    halo(c, x + 1, 4.5 + 0.6 * wave(t, 4), 5.0, tilt=-18)



@emoticon('sadno', 22, 22, frames=8, durations=100)
def sadno(c, t, i):
    s = wave(t, 2)
    f = face_at(c, 11 + s * 1.5, 11, 9.5)
    f.brows('sad').eyes('closed').mouth('sad_open', size=0.7)
    for side in (-1, 1):
        x, y = f.eye_xy(side)
        drop(c, x + side * (2.5 + abs(s) * 2), y + 2.5 - abs(s), 2.6)


@emoticon('showoff', 30, 28, frames=10, durations=120)
def showoff(c, t, i):
    f = face_at(c, 11, 17, 9)
    classic.sunglasses(c, f, shine=(t * 2) % 1)
    f.mouth('smirk')
    lift = abs(math.sin(math.pi * t * 2)) * 2
    # a gold cup held high
    tx, ty = 24, 8 - lift
    c.line([(20, 17), (tx, ty + 7)], C['outline'], 2.4)
    c.line([(20, 17), (tx, ty + 7)], C['face'], 1.3)
    c.polygon([(tx - 5, ty - 5), (tx + 5, ty - 5), (tx + 3, ty + 1), (tx - 3, ty + 1)], fill=C['gold_dark'])
    c.polygon([(tx - 4, ty - 4.2), (tx + 4, ty - 4.2), (tx + 2.4, ty + 0.4), (tx - 2.4, ty + 0.4)], fill=C['gold'])
    c.rect(tx - 0.8, ty + 1, tx + 0.8, ty + 4, fill=C['gold_dark'])
    c.rect(tx - 3, ty + 4, tx + 3, ty + 5.8, fill=C['gold_dark'])
    hand(c, tx, ty + 6, 2.0)
    for k, (x, y) in enumerate(((tx - 7, ty - 4), (tx + 5, ty - 8), (tx + 5, ty + 3))):
        sparkle(c, x, y, 2.0 * pulse(t * 2 + k / 3), C['gold'])


@emoticon('shy', 22, 22, frames=10, durations=130)
def shy(c, t, i):
    f = face_at(c, 11, 10.5, 9.5)
    f.eyes('dot', look=(-1.5, 1.5)).mouth('small_smile')
    f.blush(0.9 + 0.5 * pulse(t))
    tap = pulse(t, 2) * 1.2
    for side in (-1, 1):
        x = 11 + side * (2.2 + tap * 0.6)
        hand(c, x, 19.5, 2.1, angle=-90 + side * 60)


@emoticon('sick', 26, 24, frames=10, durations=140)
def sick(c, t, i):
    sway = 4 * wave(t)
    def draw(l):
        f = Face(l, 12, 13, 9.5, 'sick').head()
        f.brows('sad').eyes('half')
        l.ellipse(f.cx + 1.5, f.mouth_y, 1.6, 1.1, fill=C['mouth'])
        # thermometer
        l.line([(f.cx + 2, f.mouth_y), (f.cx + 11, f.mouth_y - 4)], C['steel_dark'], 1.8)
        l.line([(f.cx + 2, f.mouth_y), (f.cx + 11, f.mouth_y - 4)], C['white'], 1.0)
        l.line([(f.cx + 2, f.mouth_y), (f.cx + 5 + 3 * pulse(t), f.mouth_y - 1.3 - 1.3 * pulse(t))], C['red'], 0.9)
        # ice pack
        l.rect(6, 1.5, 18, 5.5, fill=C['tear_dark'], radius=2)
        l.rect(7, 2.3, 17, 4.7, fill=C['sky'], radius=1.5)
    on_layer(c, draw, angle=sway, center=(12, 22))


@emoticon('slaphead', 26, 22, frames=8, durations=[120, 100, 80, 250, 120, 120, 120, 120])
def slaphead(c, t, i):
    hit = i in (3, 4)
    f = face_at(c, 11, 12, 9.5)
    f.eyes('squeeze' if hit else 'dot').mouth('frown' if hit else 'o', size=0.6)
    hy = [11, 7, 4, 3, 3, 5, 9, 12][i]
    hx = [23, 21, 18, 15, 15, 18, 21, 23][i]
    c.line([(25, 22), (hx + 2, hy + 3)], C['outline'], 2.6)
    c.line([(25, 22), (hx + 2, hy + 3)], C['face'], 1.4)
    c.rect(hx - 4, hy - 2.5, hx + 4, hy + 2.5, fill=C['outline'], radius=2)
    c.rect(hx - 3.2, hy - 1.7, hx + 3.2, hy + 1.7, fill=C['face'], radius=1.5)
    if hit:
        for k in range(3):
            a = -math.pi * (0.6 + k * 0.2)
            c.line([(13 + 6 * math.cos(a), 3 + 5 * math.sin(a) + 3), (13 + 8.5 * math.cos(a), 3 + 7 * math.sin(a) + 3)],
                   C['red'], 0.8)


@emoticon('sleep', 26, 24, frames=12, durations=140)
def sleep(c, t, i):
    f = face_at(c, 10, 14, 9)
    f.eyes('closed').mouth('o', size=0.4 + 0.2 * pulse(t))
    bubble = pulse(t)
    x, y = f.cx + 3.5, f.cy + 1
    c.circle(x + 1.5, y, 1.0 + 1.6 * bubble, fill=C['sky'])
    c.circle(x + 1.0, y - 0.5 * bubble, 0.4 * bubble, fill=C['white'])
    zzz(c, 17, 9, t, C['dark_blue'])


@emoticon('smile', 20, 20, frames=12, durations=[1500] + [60] * 3 + [150] * 8)
def smile(c, t, i):
    openness = [1, 0.4, 0, 0.4, 1, 1, 1, 1, 1, 1, 1, 1][i]
    f = face_at(c, 10, 10, 9)
    f.eyes('dot', openness=openness).mouth('smile')
    f.blush(0.3 + 0.3 * pulse(t))


@emoticon('smokey', 28, 22, frames=12, durations=140)
def smokey(c, t, i):
    f = face_at(c, 10, 12, 9)
    f.eyes('half').brows('raised')
    c.ellipse(13.5, f.mouth_y, 1.5, 1.0, fill=C['mouth'])
    # a pipe
    c.line([(13.5, f.mouth_y), (19, f.mouth_y + 1.5)], C['dark_brown'], 1.6)
    c.rect(18, f.mouth_y - 2.5, 22.5, f.mouth_y + 3.2, fill=C['dark_brown'], radius=1.2)
    c.rect(18.8, f.mouth_y - 1.8, 21.7, f.mouth_y - 0.5, fill=C['orange'])
    for k in range(3):
        p = (t + k / 3) % 1
        c.circle(20.5 + math.sin(p * 6.28) * 1.5 + p * 3, f.mouth_y - 4 - p * 12, 1.0 + p * 1.6,
                 fill=mix(C['smoke'], C['white'], p * 0.6))


@emoticon('smug', 22, 22, frames=10, durations=140)
def smug(c, t, i):
    f = face_at(c, 11, 11, 9.5)
    f.eyes('half', look=(1, 0))
    lift = 0.1 * pulse(t)
    x, y = f.eye_xy(1)
    c.arc(x, y - 3.2 - lift * 10, 2.0, 1.0, 200, 340, C['eye'], 1.0)
    x, y = f.eye_xy(-1)
    c.line([(x - 1.8, y - 2.2), (x + 1.6, y - 2.4)], C['eye'], 1.0)
    f.mouth('smirk')
    if i in (6, 7):
        sparkle(c, 19, 3, 2.2, C['gold'])


@emoticon('spock', 28, 24, frames=10, durations=140)
def spock(c, t, i):
    cx, cy = 11, 13
    for side in (-1, 1):  # pointed ears
        c.polygon([(cx + side * 8, cy - 1), (cx + side * 10.5, cy - 8), (cx + side * 9.5, cy + 2)], fill=C['outline'])
        c.polygon([(cx + side * 8.2, cy - 0.5), (cx + side * 9.9, cy - 6.2), (cx + side * 9.0, cy + 1.2)],
                  fill=C['face'])
    f = face_at(c, cx, cy, 9)
    # black bowl haircut with a straight fringe above the brows
    c.pie(cx, cy - 3.2, 9.2, 7.0, 180, 360, C['black'])
    c.rect(cx - 9.0, cy - 3.6, cx - 7.2, cy + 0.5, fill=C['black'])
    c.rect(cx + 7.2, cy - 3.6, cx + 9.0, cy + 0.5, fill=C['black'])
    f.eyes('dot')
    lift = pulse(t) * 1.6
    x, y = f.eye_xy(1)
    c.line([(x - 1.5, y - 1.8 - lift * 0.3), (x + 2, y - 2.4 - lift)], C['black'], 0.9)
    x, y = f.eye_xy(-1)
    c.line([(x - 1.8, y - 1.9), (x + 1.5, y - 1.9)], C['black'], 0.9)
    f.mouth('flat', size=0.6)
    # the salute: palm out, fingers parted two and two
    hx, hy = 23.5, 15.5
    fw = 1.4
    for dx in (-2.6, -1.2, 1.2, 2.6):
        c.line([(hx + dx * 0.6, hy), (hx + dx, hy - 6.5)], C['outline'], fw + 1.4)
        c.line([(hx + dx * 0.6, hy), (hx + dx, hy - 6.5)], C['face'], fw)
    c.rect(hx - 3.2, hy - 1, hx + 3.2, hy + 5.5, fill=C['outline'], radius=1.5)
    c.rect(hx - 2.4, hy - 0.4, hx + 2.4, hy + 4.7, fill=C['face'], radius=1)
    c.line([(hx - 3, hy + 3.5), (hx - 5, hy)], C['outline'], 2.4)
    c.line([(hx - 3, hy + 3.5), (hx - 5, hy)], C['face'], 1.1)



@emoticon('stamp', 32, 28, frames=10, durations=[120, 120, 90, 70, 300, 120, 120, 120, 120, 120])
def stamp(c, t, i):
    down = [8, 6, 3, 0, 0, 3, 6, 8, 8, 8][i]
    stamped = i >= 3
    c.rect(3, 18, 29, 27, fill=C['grey'])
    c.rect(4, 19, 28, 26, fill=C['paper'])
    if stamped:
        c.rect(9, 19.5, 23, 25.5, fill=C['red'])
        c.rect(10, 20.5, 22, 24.5, fill=C['paper'])
        draw_text_centered(c, 16, 20, 'OK', C['red'])
    y = 2 + (8 - down) * 1.0
    c.rect(9, y + 9, 23, y + 13, fill=C['dark_red'], radius=0.8)
    c.rect(10, y + 9.8, 22, y + 12.2, fill=C['red'])
    c.rect(14, y + 3, 18, y + 9.5, fill=C['dark_brown'])
    c.rect(14.8, y + 3.8, 17.2, y + 9.5, fill=C['wood'])
    c.circle(16, y + 2.2, 3.2, fill=C['dark_brown'])
    c.circle(16, y + 2.2, 2.4, fill=C['wood'])


@emoticon('stereo', 36, 24, frames=8, durations=110)
def stereo(c, t, i):
    beat = pulse(t, 2)
    c.line([(8, 6), (12, 2), (24, 2), (28, 6)], C['dark_grey'], 1.4)
    c.rect(1, 6, 35, 22, fill=C['black'], radius=2)
    c.rect(2, 7, 34, 21, fill=(70, 70, 80), radius=1.5)
    for x in (8.5, 27.5):
        r = 5.0 + beat * 1.0
        c.circle(x, 14, r + 0.6, fill=C['black'])
        c.circle(x, 14, r, fill=(150, 150, 160))
        c.circle(x, 14, r * 0.45, fill=C['black'])
    c.rect(14, 9, 22, 14, fill=C['cyan'])
    for k in range(4):
        h = 1 + (k * 3 + i) % 4
        c.rect(14.8 + k * 1.8, 13.5 - h, 15.9 + k * 1.8, 13.5, fill=C['dark_blue'])
    for k in range(3):
        c.circle(15.5 + k * 2.5, 17.5, 0.9, fill=C['red'] if (k + i) % 3 == 0 else C['grey'])
    p = t
    music_note(c, 3 + p * 3, 5 - p * 4, 3.0, C['purple'])
    music_note(c, 30 - p * 2, 5 - ((p + 0.5) % 1) * 4, 3.0, C['dark_blue'])


@emoticon('stop', 22, 22, frames=8, durations=130)
def stop(c, t, i):
    grow = 0.6 * pulse(t)
    r = 10.2 + grow
    pts = [(11 + r * math.cos(math.radians(22.5 + k * 45)), 11 + r * math.sin(math.radians(22.5 + k * 45)))
           for k in range(8)]
    c.polygon(pts, fill=C['white'])
    inner = [(11 + (x - 11) * 0.88, 11 + (y - 11) * 0.88) for x, y in pts]
    c.polygon(inner, fill=C['red'] if i % 4 != 3 else (255, 70, 70))
    draw_text_centered(c, 11, 9, 'STOP', C['white'])


@emoticon('stupid', 22, 22, frames=8, durations=130)
def stupid(c, t, i):
    tilt = 12 * wave(t)
    def draw(l):
        f = Face(l, 11, 11, 9.5).head()
        for side in (-1, 1):
            x, y = f.eye_xy(side)
            l.circle(x, y, 2.4, fill=C['outline'])
            l.circle(x, y, 1.8, fill=C['white'])
            l.circle(x - side * 0.9, y + 0.3, 0.9, fill=C['eye'])
        l.arc(11, f.mouth_y - 2, 4, 2, 20, 160, C['mouth'], 1.0)
        l.ellipse(13, f.mouth_y + 1.8, 1.6, 2.0, fill=C['tongue_dark'])
        l.ellipse(13, f.mouth_y + 1.6, 1.1, 1.6, fill=C['tongue'])
    on_layer(c, draw, angle=tilt, center=(11, 11))
    drop(c, 8.5, 19 + (i % 4) * 0.5, 2.2)


@emoticon('sup', 38, 22, frames=8, durations=[140, 120, 120, 500, 120, 120, 140, 140])
def sup(c, t, i):
    lift = [0, 1, 2, 2.5, 2, 1, 0, 0][i]
    def draw(l):
        f = Face(l, 11, 12, 9).head()
        f.eyes('half').mouth('smirk')
        # cap worn backwards
        l.pie(11, 7.5, 9, 5.5, 180, 360, C['blue'])
        l.rect(2, 6.5, 20, 8.2, fill=C['dark_blue'])
        l.rect(1, 6.5, 6, 9, fill=C['dark_blue'], radius=1)
    on_layer(c, draw, angle=-lift * 3, center=(11, 20))
    if i in (2, 3, 4, 5):
        draw_text(c, 22, 8, 'SUP', C['dark_blue'])
        question(c, 34, 8, C['dark_blue'], big=False)


@emoticon('sweat', 22, 22, frames=10, durations=110)
def sweat(c, t, i):
    f = face_at(c, 11, 11, 9.5)
    f.brows('sad').eyes('dot', look=(0.8 * wave(t, 2), 0)).mouth('wavy', size=0.8)
    for k, x in enumerate((4.5, 18)):
        p = (t + k * 0.5) % 1
        drop(c, x, 4 + p * 10, 3.4)


@emoticon('taunt', 32, 22, frames=8, durations=110)
def taunt(c, t, i):
    f = face_at(c, 16, 12, 9)
    f.eyes('squeeze')
    c.arc(16, f.mouth_y - 2, 4, 2, 25, 155, C['mouth'], 1.0)
    out = 1 + (i % 2)
    c.ellipse(16, f.mouth_y + 1.5 + out * 0.6, 2.3, 2.0 + out * 0.6, fill=C['tongue_dark'])
    c.ellipse(16, f.mouth_y + 1.3 + out * 0.6, 1.7, 1.5 + out * 0.6, fill=C['tongue'])
    # hands on the temples, fingers waggling
    for side in (-1, 1):
        wag = 14 * wave(t, 2, 0.25 if side > 0 else 0)
        waving_hand(c, 16 + side * 11, 9, 6, angle=side * 25 + wag)


@emoticon('tears', 30, 22, frames=8, durations=100)
def tears(c, t, i):
    f = face_at(c, 15, 11, 9)
    f.brows('sad').eyes('closed').mouth('sad_open', size=0.9)
    for side in (-1, 1):
        x, y = f.eye_xy(side)
        for k in range(3):
            p = (t * 2 + k / 3) % 1
            dx = side * (2 + p * 10)
            dy = -2 + p * 12 - 10 * p * (1 - p) * 2
            c.circle(x + dx, y + dy, 1.3, fill=C['tear_dark'])
            c.circle(x + dx, y + dy, 0.9, fill=C['tear'])


@emoticon('thanks', 34, 28, frames=10, durations=130)
def thanks(c, t, i):
    bow = pulse(t) * 12
    on_layer(c, lambda l: Face(l, 17, 19, 8).head().eyes('happy').mouth('smile').blush(0.7),
             angle=0, center=(17, 27), offset=(0, bow * 0.12))
    flash = i % 5 == 0
    sign(c, 17, 0, 'THANKS', fg=C['white'], bg=C['green'] if not flash else C['dark_green'],
         border=C['dark_green'], pad=2)


@emoticon('tongue', 22, 22, frames=8, durations=110)
def tongue_(c, t, i):
    f = face_at(c, 11, 11, 9.5)
    f.eyes('dot', right='happy')
    f.mouth('tongue', size=pulse(t))


@emoticon('ty', 38, 22, frames=8, durations=130)
def ty(c, t, i):
    f = face_at(c, 10, 12, 9)
    f.eyes('happy').mouth('smile').blush(0.7)
    col = C['dark_green'] if i % 4 < 3 else C['green']
    big_text(c, 21, 4, 'TY', col)
    heart(c, 28, 19 - (i % 4) * 0.5, 4.5, C['heart'], C['dark_red'])



@emoticon('unsure', 22, 22, frames=12, durations=140)
def unsure(c, t, i):
    f = face_at(c, 11, 11, 9.5)
    s = wave(t)
    f.eyes('dot', look=(s * 2.2, 0))
    f.brows('raised')
    f.mouth('wavy', size=0.8)


@emoticon('wallbash', 34, 22, frames=8, durations=[120, 100, 80, 220, 110, 110, 120, 120])
def wallbash(c, t, i):
    # brick wall on the right
    c.rect(25, 0, 34, 22, fill=C['mortar'])
    for row in range(6):
        y = row * 3.7
        off = 0 if row % 2 else -2.5
        for k in range(3):
            x = 25.5 + off + k * 5
            c.rect(max(25.5, x), y + 0.5, min(34, x + 4.3), y + 3.2, fill=C['brick'])
    x = [10, 13, 15, 15.5, 15, 13, 11, 10][i]
    hit = i == 3
    f = face_at(c, x, 12, 9)
    f.eyes('squeeze' if hit else 'dot', look=(1, 0)).mouth('teeth' if hit else 'flat')
    if hit:
        star(c, 24, 4, 3, C['gold'], C['gold_dark'])
        star(c, 23, 19, 2.2, C['gold'], C['gold_dark'])
    c.ellipse(x + 7.5, 5.5, 1.4, 1.2 + (1.2 if i >= 3 else 0), fill=(255, 140, 110))


@emoticon('welcome', 42, 28, frames=8, durations=120)
def welcome(c, t, i):
    # banner
    c.line([(2, 2), (40, 2)], C['dark_brown'], 0.8)
    sign(c, 21, 1, 'WELCOME', fg=C['white'], bg=C['purple'], border=(80, 30, 120), pad=2)
    f = face_at(c, 21, 19, 8)
    f.eyes('happy').mouth('open_smile').blush(0.5)
    for side in (-1, 1):
        a = side * (20 + 20 * wave(t, 2))
        waving_hand(c, 21 + side * 12, 19, 5, angle=a)


@emoticon('whip', 38, 24, frames=8, durations=[120, 110, 90, 80, 220, 110, 110, 120])
def whip(c, t, i):
    f = face_at(c, 9, 13, 8.5)
    f.brows('angry').eyes('dot', look=(1.5, 0)).mouth('smirk')
    hand(c, 16, 15, 2.2)
    c.line([(16, 15), (19, 10)], C['dark_brown'], 1.8)
    shapes = [
        [(19, 10), (16, 4), (11, 1), (6, 2)],
        [(19, 10), (18, 3), (14, 0.5), (10, 1)],
        [(19, 10), (23, 4), (28, 3), (31, 5)],
        [(19, 10), (25, 7), (30, 9), (34, 12)],
        [(19, 10), (26, 10), (31, 14), (36, 15)],
        [(19, 10), (25, 12), (29, 17), (32, 21)],
        [(19, 10), (22, 15), (24, 20), (27, 23)],
        [(19, 10), (19, 15), (17, 20), (15, 23)],
    ]
    pts = shapes[i]
    # smooth the rope through its control points
    smooth = []
    for k in range(len(pts) - 1):
        for s in range(4):
            u = s / 4
            smooth.append((lerp(pts[k][0], pts[k + 1][0], u), lerp(pts[k][1], pts[k + 1][1], u)))
    smooth.append(pts[-1])
    c.line(smooth, C['dark_brown'], 0.9)
    if i == 4:
        star(c, 36, 15, 3, C['gold'], C['gold_dark'], points=6)
        draw_text(c, 28, 18, '!', C['red'])


@emoticon('whistling', 28, 24, frames=10, durations=130)
def whistling(c, t, i):
    f = face_at(c, 10, 13, 9)
    f.eyes('dot', look=(1.8, -1.5)).brows('raised')
    c.circle(f.cx + 3, f.mouth_y, 1.6, fill=C['mouth'])
    c.circle(f.cx + 3, f.mouth_y, 0.8, fill=C['mouth_in'])
    for k in range(2):
        p = (t + k / 2) % 1
        music_note(c, 18 + p * 6, 14 - p * 9 + math.sin(p * 9) * 1.2, 3.2, C['dark_blue'] if k else C['purple'])


@emoticon('wiggle', 22, 22, frames=8, durations=90)
def wiggle(c, t, i):
    angle = 18 * wave(t)
    on_layer(c, lambda l: Face(l, 11, 11, 9.5).head().eyes('happy').mouth('open_smile'), angle=angle,
             center=(11, 11))
    if abs(angle) > 10:
        side = 1 if angle > 0 else -1
        for k in range(2):
            x = 11 - side * 11
            c.line([(x, 7 + k * 6), (x - side * 0.8, 9 + k * 6)], C['grey'], 0.7)


@emoticon('wink', 20, 20, frames=12, durations=[900] + [80] * 3 + [400] + [80] * 3 + [120] * 4)
def wink(c, t, i):
    openness = [1, 0.5, 0, 0, 0, 0, 0.5, 1, 1, 1, 1, 1][i]
    f = face_at(c, 10, 10, 9)
    f.eye(-1, 'dot')
    if openness > 0.3:
        f.eye(1, 'dot', openness=openness)
    else:
        f.eye(1, 'happy')
    f.mouth('smile' if openness > 0.3 else 'smirk')


@emoticon('wish', 28, 28, frames=12, durations=120)
def wish(c, t, i):
    f = face_at(c, 12, 17, 9)
    f.eyes('closed').mouth('small_smile').blush(0.6)
    # hands pressed together
    c.polygon([(9, 27), (12, 19), (15, 27)], fill=C['outline'])
    c.polygon([(10.2, 26.5), (12, 20.8), (13.8, 26.5)], fill=C['face'])
    c.line([(12, 21), (12, 26.5)], C['face_shade'], 0.6)
    # a shooting star crossing the sky
    p = t
    sx, sy = -2 + p * 34, 1 + p * 7
    trail = [(sx - k * 1.6, sy - k * 0.35) for k in range(6)]
    for k, (x, y) in enumerate(trail[1:]):
        c.circle(x, y, 1.1 - k * 0.18, fill=mix(C['gold'], C['white'], k / 5))
    star(c, sx, sy, 2.6, C['gold'], C['gold_dark'])


@emoticon('wow', 38, 22, frames=8, durations=120)
def wow(c, t, i):
    f = face_at(c, 10, 12, 9.5)
    f.eyes('wide').brows('up').mouth('o', size=1.2)
    col = [C['red'], C['orange'], C['purple'], C['blue']][i % 4]
    big = i % 2 == 0
    draw_text(c, 21, 8 if big else 9, 'WOW', col)
    if big:
        sparkle(c, 35, 4, 2.0)


@emoticon('worthy', 38, 24, frames=8, durations=130)
def worthy(c, t, i):
    bow = pulse(t, 1)
    for k, x in enumerate((10, 28)):
        def draw(l, x=x):
            f = Face(l, x, 13, 7.5).head()
            f.eyes('closed').mouth('small_smile')
            for side in (-1, 1):
                l.line([(x + side * 5, 18), (x + side * 8, 7)], C['outline'], 2.2)
                l.line([(x + side * 5, 18), (x + side * 8, 7)], C['face'], 1.1)
                hand(l, x + side * 8.2, 6.5, 1.8)
        on_layer(c, draw, angle=bow * 35, center=(x, 22))
    c.line([(0, 23.3), (38, 23.3)], C['grey'], 0.8)


@emoticon('wtf', 38, 22, frames=8, durations=120)
def wtf(c, t, i):
    f = face_at(c, 10, 12, 9.5)
    f.eyes('dot', right='wide').brows('raised').mouth('wavy', size=0.7)
    col = C['red'] if i % 2 == 0 else C['purple']
    draw_text(c, 21, 8, 'WTF', col)
    if i % 4 < 2:
        question(c, 34, 2, C['dark_blue'], big=False)


@emoticon('yawn', 24, 26, frames=12, durations=[200, 150, 130, 130, 130, 500, 400, 150, 130, 130, 150, 300])
def yawn(c, t, i):
    openness = [0, 0.3, 0.6, 0.85, 1, 1, 1, 0.85, 0.6, 0.3, 0.1, 0][i]
    f = face_at(c, 12, 13, 10)
    f.eyes('closed' if openness > 0.2 else 'half')
    if openness > 0.1:
        f.brows('sad', lift=0.03)
        my = f.mouth_y + 0.5
        h = 1.2 + 3.6 * openness
        c.ellipse(12, my, 3.0 + openness, h + 0.8, fill=C['mouth'])
        c.ellipse(12, my, 2.2 + openness, h, fill=C['mouth_in'])
        c.ellipse(12, my + h * 0.5, 1.6 + openness * 0.6, h * 0.35, fill=C['tongue'])
    else:
        f.mouth('flat', size=0.5)
    if openness > 0.8:
        x, y = f.eye_xy(-1)
        drop(c, x - 2.5, y + 2, 2.4)
        hand(c, 19.5, f.mouth_y + 1, 2.6, angle=180)
