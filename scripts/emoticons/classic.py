"""The 47 classic emoticons, numbered as the emoticon table numbers them.
All are 19 x 19 still pictures except the cake (29), which is 17 x 19."""

from __future__ import annotations

import math

from draw import C, Canvas, Spec, arc_points, mix
from face import Face, drop, hand, heart, star
from pixelfont import GLYPHS

W = H = 19
CX = CY = 9.5
R = 9.0


def face(c: Canvas, skin: str = 'yellow') -> Face:
    return Face(c, CX, CY, R, skin).head()


def smile(c, t, i):
    face(c).eyes('dot').mouth('smile')


def grin(c, t, i):
    face(c).eyes('dot').mouth('grin')


def wink(c, t, i):
    face(c).eyes('dot', right='happy').mouth('smile')


def surprised(c, t, i):
    face(c).eyes('wide').brows('up').mouth('o', size=1.2)


def tongue(c, t, i):
    face(c).eyes('dot').mouth('tongue')


def hot(c, t, i):
    f = face(c)
    sunglasses(c, f)
    f.mouth('smile')


def sunglasses(c: Canvas, f: Face, drop_by: float = 0.0, shine: float | None = None):
    r = f.r
    y = f.cy - r * 0.2 + drop_by
    for side in (-1, 1):
        x = f.cx + side * r * 0.37
        c.rect(x - r * 0.33, y - r * 0.22, x + r * 0.33, y + r * 0.24, fill=C['black'], radius=r * 0.16)
        if shine is not None:
            sx = x - r * 0.3 + shine * r * 0.6
            c.line([(sx, y - r * 0.1), (sx + r * 0.12, y - r * 0.2)], C['white'], max(0.7, r * 0.08))
        else:
            c.line([(x - r * 0.18, y - r * 0.08), (x - r * 0.04, y - r * 0.16)], (120, 120, 140), r * 0.07)
    c.line([(f.cx - r * 0.08, y - r * 0.1), (f.cx + r * 0.08, y - r * 0.1)], C['black'], max(1.0, r * 0.1))
    c.line([(f.cx - r * 0.7, y - r * 0.12), (f.cx - r * 0.95, y - r * 0.2)], C['black'], max(1.0, r * 0.09))
    c.line([(f.cx + r * 0.7, y - r * 0.12), (f.cx + r * 0.95, y - r * 0.2)], C['black'], max(1.0, r * 0.09))


def angry(c, t, i):
    face(c, 'angry').eyes('dot').brows('angry', lift=-0.05).mouth('teeth')


def embarrassed(c, t, i):
    f = face(c, 'blush')
    f.eyes('dot', look=(2.5, 1.2))
    f.blush(1.5)
    f.mouth('small_smile')


def confused(c, t, i):
    f = face(c)
    f.eyes('dot', look=(0, 0))
    r = f.r
    # one brow up, one down: unsure
    x, y = f.eye_xy(-1)
    c.line([(x - r * 0.2, y - r * 0.42), (x + r * 0.15, y - r * 0.32)], C['eye'], f.lw)
    x, y = f.eye_xy(1)
    c.line([(x - r * 0.15, y - r * 0.34), (x + r * 0.22, y - r * 0.48)], C['eye'], f.lw)
    f.mouth('wavy')


def sad(c, t, i):
    face(c).eyes('dot').brows('sad').mouth('frown')


def crying(c, t, i):
    f = face(c)
    f.eyes('closed').brows('sad')
    f.mouth('sad_open', size=0.8)
    for side in (-1, 1):
        x, y = f.eye_xy(side)
        c.rect(x - 0.9, y + 0.6, x + 0.9, CY + 7.0, fill=C['tear'], radius=0.8)
    drop(c, CX + 5.3, CY + 5.2, 4.0)


def straight(c, t, i):
    face(c).eyes('dot').mouth('flat')


def devil(c, t, i):
    skin = (226, 48, 48)
    for side in (-1, 1):
        c.polygon([(CX + side * 3.5, 4.5), (CX + side * 8.5, -0.5), (CX + side * 6.8, 5.5)], fill=C['outline'])
        c.polygon([(CX + side * 4.2, 4.6), (CX + side * 7.9, 0.8), (CX + side * 6.4, 5.2)], fill=(160, 16, 24))
    f = Face(c, CX, CY + 0.8, 8.2, 'yellow')
    f.fill, f.shade, f.light = skin, (170, 20, 24), (255, 140, 130)
    f.head()
    f.brows('angry', lift=-0.08)
    f.eyes('dot')
    f.mouth('smirk')


def angel(c, t, i):
    c.ellipse(CX, 2.6, 6.2, 2.2, fill=C['gold_dark'])
    c.ellipse(CX, 2.6, 4.9, 1.1, fill=(0, 0, 0, 0))
    c.d.ellipse([(CX - 4.9) * 8, (2.6 - 1.1) * 8, (CX + 4.9) * 8 - 1, (2.6 + 1.1) * 8 - 1], fill=(0, 0, 0, 0))
    c.ellipse(CX, 2.6, 5.8, 1.8, outline=C['halo'], width=1.1)
    f = Face(c, CX, CY + 1.6, 7.9).head()
    f.eyes('closed').mouth('smile')


def red_heart(c, t, i):
    heart(c, CX, CY, 17.0, C['heart'], C['dark_red'])


def broken_heart(c, t, i):
    layer_l = c.layer()
    heart(layer_l, CX, CY, 17.0, C['heart'], C['dark_red'])
    crack = [(CX + 0.5, 2.5), (CX - 1.5, 6.5), (CX + 1.5, 9.5), (CX - 1.0, 13.0), (CX + 0.3, 17.5)]
    # cut along the crack: left half rotated left, right half rotated right
    left = c.layer()
    right = c.layer()
    mask_l = [(0, 0)] + crack + [(0, 19)]
    mask_r = [(19, 0)] + crack + [(19, 19)]
    from PIL import Image, ImageDraw
    for target, mask in ((left, mask_l), (right, mask_r)):
        m = Image.new('L', layer_l.img.size, 0)
        ImageDraw.Draw(m).polygon([(x * 8, y * 8) for x, y in mask], fill=255)
        target.img.paste(layer_l.img, (0, 0), m)
    c.paste(left, angle=-8, center=(CX, 17), offset=(-0.8, 0))
    c.paste(right, angle=8, center=(CX, 17), offset=(0.8, 0))


def messenger(c, t, i):
    # a speech bubble with three dots: someone is typing
    c.rect(1, 2.5, 18, 14.5, fill=C['dark_blue'], radius=4.5)
    c.rect(2.1, 3.6, 16.9, 13.4, fill=C['blue'], radius=3.6)
    c.polygon([(4, 13), (3, 18), (9, 13.5)], fill=C['dark_blue'])
    c.polygon([(5, 13), (4.3, 16.3), (8, 13.2)], fill=C['blue'])
    for k in (-1, 0, 1):
        c.circle(CX + k * 4, 8.5, 1.5, fill=C['white'])


def cat(c, t, i):
    fur, dark = (180, 180, 190), (70, 70, 80)
    for side in (-1, 1):
        c.polygon([(CX + side * 1.5, 5.5), (CX + side * 8.5, 0.5), (CX + side * 7.8, 9)], fill=dark)
        c.polygon([(CX + side * 3.0, 5.8), (CX + side * 7.6, 2.2), (CX + side * 7.0, 8)], fill=(250, 170, 190))
    c.ellipse(CX, 11, 8.8, 7.6, fill=dark)
    c.ellipse(CX, 11, 7.8, 6.6, fill=fur)
    for side in (-1, 1):
        c.ellipse(CX + side * 3.1, 9.6, 1.3, 1.7, fill=(110, 190, 60))
        c.ellipse(CX + side * 3.1, 9.6, 0.45, 1.5, fill=C['black'])
    c.polygon([(CX - 1.2, 12), (CX + 1.2, 12), (CX, 13.3)], fill=(240, 110, 140))
    c.line([(CX, 13.3), (CX - 1.4, 14.6)], dark, 0.8)
    c.line([(CX, 13.3), (CX + 1.4, 14.6)], dark, 0.8)
    for side in (-1, 1):
        for dy in (-0.8, 0.8):
            c.line([(CX + side * 3.5, 13 + dy * 0.3), (CX + side * 9.3, 12.6 + dy * 1.6)], dark, 0.55)


def dog(c, t, i):
    fur, dark = (214, 160, 96), (92, 56, 20)
    c.ellipse(CX, 10.5, 7.6, 7.8, fill=dark)
    c.ellipse(CX, 10.5, 6.6, 6.8, fill=fur)
    for side in (-1, 1):  # floppy ears
        c.ellipse(CX + side * 6.8, 9.5, 2.6, 6.0, fill=dark)
        c.ellipse(CX + side * 6.7, 9.7, 1.6, 5.0, fill=(150, 96, 44))
    c.ellipse(CX, 13.6, 4.0, 3.2, fill=(245, 222, 185))
    for side in (-1, 1):
        c.circle(CX + side * 2.8, 8.6, 1.2, fill=C['black'])
        c.circle(CX + side * 2.5, 8.2, 0.4, fill=C['white'])
    c.ellipse(CX, 11.8, 1.8, 1.3, fill=C['black'])
    c.line([(CX, 12.6), (CX, 14.2)], C['black'], 0.7)
    c.arc(CX - 1.2, 14.2, 1.2, 0.9, 0, 160, C['black'], 0.7)
    c.arc(CX + 1.2, 14.2, 1.2, 0.9, 20, 180, C['black'], 0.7)
    c.ellipse(CX, 16.3, 1.2, 1.4, fill=C['tongue'])


def sleepy_moon(c, t, i):
    moon = (255, 214, 64)
    c.circle(8.5, 10, 8.2, fill=C['gold_dark'])
    c.circle(8.5, 10, 7.2, fill=moon)
    c.circle(13.5, 6.8, 7.2, fill=(0, 0, 0, 0))
    c.d.ellipse([(13.5 - 6.6) * 8, (6.8 - 6.6) * 8, (13.5 + 6.6) * 8, (6.8 + 6.6) * 8], fill=(0, 0, 0, 0))
    # moon's own face: closed eye and a small smile
    c.arc(4.9, 10.6, 1.4, 1.0, 20, 160, C['outline'], 0.9)
    c.arc(6.0, 14.0, 1.6, 1.0, 20, 140, C['outline'], 0.9)
    from pixelfont import draw_text
    draw_text(c, 13, 11, 'Z', C['dark_blue'])
    c.pixels(16, 7, ['##', '.#', '##'], C['dark_blue'])


def yellow_star(c, t, i):
    star(c, CX, CX + 0.6, 9.6, C['gold'], C['gold_dark'])
    c.ellipse(CX - 1.5, 7.5, 1.2, 0.8, fill=C['face_light'])


def film(c, t, i):
    c.rect(0.5, 3, 18.5, 16, fill=(40, 40, 44), radius=1)
    for k in range(5):
        x = 1.8 + k * 3.6
        c.rect(x, 4, x + 1.8, 5.4, fill=C['white'])
        c.rect(x, 13.6, x + 1.8, 15, fill=C['white'])
    c.rect(2.5, 6.3, 8.8, 12.7, fill=C['sky'])
    c.rect(10.2, 6.3, 16.5, 12.7, fill=C['sky'])
    c.polygon([(2.5, 12.7), (5, 9), (8.8, 12.7)], fill=C['green'])
    c.polygon([(10.2, 12.7), (13, 8.5), (16.5, 12.7)], fill=C['green'])


def envelope(c, t, i):
    c.rect(0.5, 3.5, 18.5, 15.5, fill=C['outline'], radius=1)
    c.rect(1.5, 4.5, 17.5, 14.5, fill=C['paper'])
    c.line([(1.8, 5), (CX, 11), (17.2, 5)], C['outline'], 1.1)
    c.line([(1.8, 14.2), (7.2, 9.2)], (190, 180, 160), 0.8)
    c.line([(17.2, 14.2), (11.8, 9.2)], (190, 180, 160), 0.8)


def note(c, t, i):
    col = C['dark_blue']
    c.ellipse(5.5, 15, 3.2, 2.4, fill=col)
    c.ellipse(14.0, 13, 3.2, 2.4, fill=col)
    c.rect(7.5, 3.5, 9, 15, fill=col)
    c.rect(16.0, 1.5, 17.5, 13, fill=col)
    c.polygon([(7.5, 3.5), (17.5, 1.0), (17.5, 4.5), (7.5, 7.0)], fill=col)


def rose(c, t, i, wilted: bool = False):
    stem = (70, 150, 60) if not wilted else (120, 110, 60)
    petal = C['red'] if not wilted else (120, 70, 70)
    dark = C['dark_red'] if not wilted else (70, 40, 40)
    if wilted:
        petal, dark, stem = (150, 70, 90), (80, 35, 45), (120, 120, 50)
        # the stem rises, then bends over; the flower hangs head down
        c.line([(12, 18.5), (12, 10), (11, 5.5), (8, 3), (5, 4.5)], stem, 1.4)
        c.ellipse(14.3, 13.5, 2.4, 1.0, fill=(130, 120, 60))
        c.polygon([(1.2, 8), (8.8, 8), (8, 13.5), (5, 15), (2, 13.5)], fill=dark)
        c.polygon([(2.2, 8.6), (7.8, 8.6), (7.1, 12.8), (5, 14), (2.9, 12.8)], fill=petal)
        c.line([(5, 9), (5, 13.5)], dark, 0.7)
        c.rect(2, 6.2, 8, 8.8, fill=(100, 110, 45), radius=1)
        c.ellipse(3.5, 17.8, 1.6, 0.8, fill=petal)
        c.ellipse(7.5, 18.2, 1.3, 0.7, fill=petal)
    else:
        c.line([(CX, 18.5), (CX, 9)], stem, 1.4)
        c.ellipse(CX + 3, 14, 2.8, 1.3, fill=(70, 150, 60))
        c.ellipse(CX - 3, 12.5, 2.8, 1.3, fill=(70, 150, 60))
        c.circle(CX, 6.5, 5.6, fill=dark)
        c.circle(CX, 6.5, 4.6, fill=petal)
        c.arc(CX, 6.5, 2.6, 2.6, 0, 300, dark, 0.9)
        c.arc(CX, 6.5, 1.1, 1.1, 60, 360, dark, 0.8)
        c.ellipse(CX - 2.4, 4.2, 1.0, 0.7, fill=(255, 120, 120))


def wilted(c, t, i):
    rose(c, t, i, wilted=True)


def clock(c, t, i):
    c.circle(CX, CY, 9, fill=C['steel_dark'])
    c.circle(CX, CY, 7.8, fill=C['white'])
    for k in range(12):
        a = math.radians(k * 30)
        r0 = 6.2 if k % 3 else 5.4
        c.line([(CX + r0 * math.cos(a), CY + r0 * math.sin(a)), (CX + 7.0 * math.cos(a), CY + 7.0 * math.sin(a))],
               C['dark_grey'], 0.8 if k % 3 else 1.1, caps=False)
    c.line([(CX, CY), (CX, CY - 5.6)], C['black'], 1.2)
    c.line([(CX, CY), (CX + 3.8, CY + 1.2)], C['black'], 1.4)
    c.circle(CX, CY, 1.1, fill=C['red'])


def kiss(c, t, i):
    lip, dark = (230, 30, 60), (140, 10, 30)
    upper = [(1, 9.5), (4, 5.5), (7, 5), (CX, 6.6), (12, 5), (15, 5.5), (18, 9.5)]
    lower = [(18, 9.5), (15, 13.5), (CX, 15), (4, 13.5), (1, 9.5)]
    c.polygon(upper + lower, fill=dark)
    inner = [(x, y + (0.7 if y < 9.5 else -0.7)) for x, y in upper[1:-1]]
    c.polygon([(2.3, 9.5)] + inner + [(16.7, 9.5), (14.8, 12.6), (CX, 13.8), (4.2, 12.6)], fill=lip)
    c.line([(2.5, 9.6), (6, 10.3), (CX, 9.8), (13, 10.3), (16.5, 9.6)], dark, 0.9)
    c.ellipse(6, 12, 1.6, 0.6, fill=(255, 140, 160))


def gift(c, t, i):
    box, dark = (60, 140, 230), (20, 60, 140)
    c.rect(1.5, 7, 17.5, 18.5, fill=dark)
    c.rect(2.5, 8, 16.5, 17.5, fill=box)
    c.rect(0.5, 5, 18.5, 9, fill=dark)
    c.rect(1.5, 6, 17.5, 8, fill=mix(box, C['white'], 0.2))
    c.rect(8, 5, 11, 18.5, fill=C['red'])
    for side in (-1, 1):
        c.ellipse(CX + side * 3.4, 3.2, 3.4, 2.2, fill=C['dark_red'])
        c.ellipse(CX + side * 3.4, 3.2, 2.2, 1.1, fill=C['red'])
    c.circle(CX, 4.2, 1.6, fill=C['red'])


def cake(c, t, i):
    # 17 x 19
    cx = 8.5
    c.rect(0.5, 10, 16.5, 18.5, fill=C['brown'], radius=1.5)
    c.rect(1.5, 11, 15.5, 17.5, fill=(250, 200, 140), radius=1)
    c.rect(1.5, 13.5, 15.5, 14.5, fill=(220, 80, 120))
    c.rect(0.5, 9, 16.5, 12, fill=(255, 245, 250), radius=1.5)
    for k in range(4):
        c.circle(2.6 + k * 3.9, 12, 1.3, fill=(255, 245, 250))
    for x in (4.5, 8.5, 12.5):
        c.rect(x - 0.8, 3.5, x + 0.8, 9, fill=(80, 160, 255))
        c.line([(x - 0.8, 5), (x + 0.8, 4.2)], C['white'], 0.5, caps=False)
        c.ellipse(x, 2.2, 1.1, 1.8, fill=C['flame'])
        c.ellipse(x, 2.6, 0.6, 1.0, fill=C['flame_light'])
    del cx


def camera(c, t, i):
    body, dark = (70, 74, 82), (30, 32, 36)
    c.rect(5, 3, 11, 6, fill=dark, radius=1)
    c.rect(0.5, 5, 18.5, 16.5, fill=dark, radius=2)
    c.rect(1.5, 6, 17.5, 15.5, fill=body, radius=1.5)
    c.circle(CX + 0.5, 10.8, 4.6, fill=dark)
    c.circle(CX + 0.5, 10.8, 3.4, fill=(60, 110, 180))
    c.circle(CX + 0.5, 10.8, 1.8, fill=(20, 30, 60))
    c.circle(CX - 0.5, 9.8, 0.8, fill=C['white'])
    c.rect(14, 7, 16.5, 8.6, fill=C['gold'])
    c.rect(2.5, 3.5, 5, 5, fill=C['red'])


def bulb(c, t, i):
    glow = (255, 236, 120)
    c.circle(CX, 7.5, 7.0, fill=C['gold_dark'])
    c.circle(CX, 7.5, 6.0, fill=glow)
    c.polygon([(CX - 3.6, 11), (CX + 3.6, 11), (CX + 2.8, 14), (CX - 2.8, 14)], fill=glow)
    c.circle(CX - 2.2, 5.5, 1.6, fill=C['white'])
    c.line([(CX - 1.5, 12.5), (CX - 1.0, 8.5), (CX, 10), (CX + 1.0, 8.5), (CX + 1.5, 12.5)], C['orange'], 0.7)
    c.rect(CX - 3, 13.5, CX + 3, 18, fill=C['steel_dark'], radius=0.8)
    c.rect(CX - 2.5, 14.2, CX + 2.5, 15.2, fill=C['steel'])
    c.rect(CX - 2.5, 16.0, CX + 2.5, 17.0, fill=C['steel'])


def coffee(c, t, i):
    c.rect(2, 7, 14, 17.5, fill=C['outline'], radius=2)
    c.rect(3, 8, 13, 16.5, fill=C['white'], radius=1.5)
    c.ellipse(8, 8.4, 5.0, 1.3, fill=C['brown'])
    c.arc(14, 11.5, 3.2, 2.6, -90, 90, C['outline'], 1.4)
    c.ellipse(8, 18, 7.5, 1.0, fill=C['steel_dark'])
    for x in (6, 10):
        c.line([(x, 5.5), (x - 1, 4), (x, 2.5), (x - 1, 1)], C['smoke'], 0.9)


def phone(c, t, i):
    col, dark = (40, 40, 44), (10, 10, 12)
    # a handset on its side: ear cup, grip, mouth cup
    layer = c.layer()
    layer.rect(3, 8, 16, 11, fill=dark, radius=1.5)
    layer.ellipse(4, 11.5, 3.4, 2.6, fill=dark)
    layer.ellipse(15, 11.5, 3.4, 2.6, fill=dark)
    layer.rect(4, 8.8, 15, 10.2, fill=col, radius=0.8)
    layer.ellipse(4, 11.6, 2.5, 1.7, fill=col)
    layer.ellipse(15, 11.6, 2.5, 1.7, fill=col)
    c.paste(layer, angle=-25, center=(CX, CY))
    for k in range(3):  # ringing
        a = math.radians(-90 + (k - 1) * 35)
        c.line([(14.5 + 2.2 * math.cos(a), 5 + 2.2 * math.sin(a)), (14.5 + 4.2 * math.cos(a), 5 + 4.2 * math.sin(a))],
               C['red'], 1.0)


def person(c: Canvas, x: float, shirt, hair, girl: bool, reach: int = 0):
    """A small figure standing; reach -1/1 holds one arm out that way."""
    skin = C['face']
    c.rect(x - 3.6, 11.5, x + 3.6, 19, fill=C['outline'], radius=2.5)
    c.rect(x - 2.8, 12.3, x + 2.8, 19, fill=shirt, radius=2)
    if reach:
        c.line([(x + reach * 2.5, 13.5), (x + reach * 7.0, 11.8)], C['outline'], 2.4)
        c.line([(x + reach * 2.5, 13.5), (x + reach * 7.0, 11.8)], shirt, 1.3)
        c.circle(x + reach * 7.6, 11.6, 1.3, fill=skin, outline=C['outline'], width=0.6)
    c.circle(x, 6.5, 4.6, fill=C['outline'])
    c.circle(x, 6.5, 3.8, fill=skin)
    if girl:
        c.pie(x, 6.2, 4.4, 4.2, 180, 360, hair)
        c.circle(x - 4.2, 8.2, 1.6, fill=hair)
        c.circle(x + 4.2, 8.2, 1.6, fill=hair)
    else:
        c.pie(x, 5.6, 4.2, 3.6, 180, 360, hair)
    c.circle(x - 1.4, 7.0, 0.55, fill=C['eye'])
    c.circle(x + 1.4, 7.0, 0.55, fill=C['eye'])
    c.arc(x, 7.6, 1.5, 1.2, 30, 150, C['mouth'], 0.6)


BOY_SHIRT, GIRL_SHIRT = (60, 120, 230), (240, 90, 160)
BOY_HAIR, GIRL_HAIR = (110, 60, 20), (200, 120, 30)


def boy_hug(c, t, i):
    person(c, 6.5, BOY_SHIRT, BOY_HAIR, False, reach=1)


def girl_hug(c, t, i):
    person(c, 12.5, GIRL_SHIRT, GIRL_HAIR, True, reach=-1)


def beer(c, t, i):
    c.rect(2, 5, 14, 18.5, fill=C['outline'], radius=1.5)
    c.rect(3, 6, 13, 17.5, fill=C['beer'], radius=1)
    for x in (5.5, 8, 10.5):
        c.line([(x, 9), (x, 16)], mix(C['beer'], C['white'], 0.4), 0.7)
    c.arc(14, 11.5, 3.4, 3.4, -80, 80, C['outline'], 1.6)
    for x, r in ((3.5, 2.2), (6.5, 2.5), (9.5, 2.4), (12.5, 2.1)):
        c.circle(x, 4.6, r + 0.6, fill=C['outline'])
    for x, r in ((3.5, 2.2), (6.5, 2.5), (9.5, 2.4), (12.5, 2.1)):
        c.circle(x, 4.6, r, fill=C['foam'])
    c.rect(2.2, 4.6, 13.8, 6.6, fill=C['foam'])


def martini(c, t, i):
    glass = (200, 230, 255)
    c.polygon([(1, 2), (18, 2), (CX, 11)], fill=C['steel_dark'])
    c.polygon([(2.6, 2.9), (16.4, 2.9), (CX, 10.0)], fill=glass)
    c.polygon([(4.6, 4.9), (14.4, 4.9), (CX, 10.0)], fill=(255, 170, 200))
    c.rect(CX - 0.6, 10, CX + 0.6, 16.5, fill=C['steel_dark'])
    c.ellipse(CX, 17.2, 4.5, 1.3, fill=C['steel_dark'])
    c.line([(12.5, 0.5), (8, 7)], C['brown'], 0.7)
    c.circle(10.3, 4.2, 1.6, fill=(90, 150, 40))
    c.circle(10.3, 4.2, 0.6, fill=C['red'])


def boy(c, t, i):
    person(c, CX, BOY_SHIRT, BOY_HAIR, False)


def girl(c, t, i):
    person(c, CX, GIRL_SHIRT, GIRL_HAIR, True)


def thumb(c: Canvas, up: bool):
    layer = c.layer()
    skin = C['face']
    # fist, seen from the side, knuckles right; thumb points up
    layer.rect(4, 8, 16, 18, fill=C['outline'], radius=3)
    layer.rect(5, 9, 15, 17, fill=skin, radius=2.2)
    for y in (11.5, 14):
        layer.line([(10.5, y), (15, y)], C['face_shade'], 0.8, caps=False)
    layer.rect(5.5, 1, 10.5, 10, fill=C['outline'], radius=2.5)
    layer.rect(6.5, 2, 9.5, 10.5, fill=skin, radius=1.5)
    layer.rect(1, 9, 5.5, 18.5, fill=C['dark_blue'], radius=1)
    layer.rect(1.8, 9.8, 4.8, 17.7, fill=C['blue'])
    c.paste(layer, angle=0 if up else 180, center=(CX, CY))


def thumbs_up(c, t, i):
    thumb(c, True)


def thumbs_down(c, t, i):
    thumb(c, False)


def bat(c, t, i):
    col = (40, 30, 50)
    wing = [(CX, 8), (CX - 3, 5), (CX - 6, 3.5), (CX - 9, 4), (CX - 8.2, 7), (CX - 9.3, 10.5),
            (CX - 6.8, 9.2), (CX - 5.5, 12.5), (CX - 3.8, 10.5), (CX - 1.8, 13)]
    c.polygon([(2 * CX - x, y) for x, y in wing], fill=col)
    c.polygon(wing, fill=col)
    c.ellipse(CX, 9.5, 2.6, 4.0, fill=col)
    c.polygon([(CX - 2.2, 6.6), (CX - 1.6, 3.6), (CX - 0.6, 6.0)], fill=col)
    c.polygon([(CX + 2.2, 6.6), (CX + 1.6, 3.6), (CX + 0.6, 6.0)], fill=col)
    c.circle(CX - 1.0, 8.2, 0.6, fill=C['red'])
    c.circle(CX + 1.0, 8.2, 0.6, fill=C['red'])
    c.polygon([(CX - 0.9, 10.5), (CX - 0.3, 10.5), (CX - 0.6, 11.9)], fill=C['white'])
    c.polygon([(CX + 0.9, 10.5), (CX + 0.3, 10.5), (CX + 0.6, 11.9)], fill=C['white'])


def number(n: int, color):
    def draw(c, t, i):
        dark = mix(color, (0, 0, 0), 0.45)
        c.rect(0.5, 0.5, 18.5, 18.5, fill=dark, radius=4)
        c.rect(1.5, 1.5, 17.5, 17.5, fill=color, radius=3.2)
        c.ellipse(6, 4.5, 3.5, 1.5, fill=mix(color, C['white'], 0.35))
        glyph = GLYPHS[str(n)]
        gw = len(glyph[0])
        x0 = int(round(CX - gw * 2 / 2)) + (1 if n == 1 else 0)
        for j, row in enumerate(glyph):
            for k, ch in enumerate(row):
                if ch == '#':
                    c.rect(x0 + k * 2, 4 + j * 2, x0 + k * 2 + 2, 4 + j * 2 + 2, fill=C['white'])
    return draw


def still(draw, width: int = W) -> Spec:
    return Spec(width, H, draw)


SPECS = [
    still(smile), still(grin), still(wink), still(surprised), still(tongue),
    still(hot), still(angry), still(embarrassed), still(confused), still(sad),
    still(crying), still(straight), still(devil), still(angel), still(red_heart),
    still(broken_heart), still(messenger), still(cat), still(dog), still(sleepy_moon),
    still(yellow_star), still(film), still(envelope), still(note), still(rose),
    still(wilted), still(clock), still(kiss), still(gift), still(cake, width=17),
    still(camera), still(bulb), still(coffee), still(phone), still(boy_hug),
    still(girl_hug), still(beer), still(martini), still(boy), still(girl),
    still(thumbs_up), still(thumbs_down), still(bat),
    still(number(1, (46, 160, 67))), still(number(2, (33, 118, 220))),
    still(number(3, (230, 120, 20))), still(number(4, (200, 40, 60))),
]
