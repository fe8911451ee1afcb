"""The round face most emoticons are built on, with its eyes, mouths and brows,
and the small props (hands, hearts, drops, signs) that many of them share."""

from __future__ import annotations

import math

from draw import C, Canvas, arc_points, mix
from pixelfont import HEIGHT as FONT_H, draw_text, text_width

SKINS = {
    'yellow': (C['face'], C['face_shade'], C['face_light']),
    'angry': (C['angry_face'], C['angry_shade'], mix(C['angry_face'], C['white'], 0.45)),
    'sick': (C['sick_face'], C['sick_shade'], mix(C['sick_face'], C['white'], 0.5)),
    'alien': (C['alien'], C['alien_shade'], mix(C['alien'], C['white'], 0.5)),
    'blush': (mix(C['face'], C['blush'], 0.35), mix(C['face_shade'], C['blush'], 0.4),
              mix(C['face_light'], C['blush'], 0.2)),
    'pale': (mix(C['face'], C['sky'], 0.35), mix(C['face_shade'], C['sky'], 0.4), C['white']),
}


class Face:
    def __init__(self, c: Canvas, cx: float, cy: float, r: float, skin: str = 'yellow'):
        self.c, self.cx, self.cy, self.r = c, cx, cy, r
        self.fill, self.shade, self.light = SKINS[skin]
        self.lw = max(0.9, r * 0.12)  # feature line width

    # -- head --------------------------------------------------------------
    def head(self, outline_width: float | None = None):
        c, cx, cy, r = self.c, self.cx, self.cy, self.r
        ow = outline_width if outline_width is not None else max(1.0, r * 0.11)
        c.circle(cx, cy, r, fill=C['outline'])
        c.circle(cx, cy, r - ow, fill=self.shade)
        c.circle(cx - r * 0.08, cy - r * 0.1, r - ow - r * 0.1, fill=self.fill)
        c.ellipse(cx - r * 0.38, cy - r * 0.5, r * 0.26, r * 0.16, fill=self.light)
        return self

    # -- anchors -----------------------------------------------------------
    def eye_xy(self, side: int) -> tuple[float, float]:
        return (self.cx + side * self.r * 0.36, self.cy - self.r * 0.2)

    @property
    def mouth_y(self) -> float:
        return self.cy + self.r * 0.38

    # -- eyes --------------------------------------------------------------
    def eye(self, side: int, kind: str = 'dot', look=(0.0, 0.0), openness: float = 1.0):
        c, r = self.c, self.r
        x, y = self.eye_xy(side)
        lw = self.lw
        if kind == 'dot':
            ry = r * 0.2 * max(0.08, openness)
            if openness < 0.25:
                c.line([(x - r * 0.15, y + r * 0.02), (x + r * 0.15, y + r * 0.02)], C['eye'], lw)
            else:
                c.ellipse(x + look[0] * r * 0.05, y + look[1] * r * 0.05, r * 0.12, ry, fill=C['eye'])
        elif kind == 'wide':
            rx, ry = r * 0.22, r * 0.27 * max(0.1, openness)
            c.ellipse(x, y, rx + lw * 0.55, ry + lw * 0.55, fill=C['outline'])
            c.ellipse(x, y, rx, ry, fill=C['white'])
            pr = r * 0.11
            c.circle(x + look[0] * (rx - pr), y + look[1] * (ry - pr), pr, fill=C['eye'])
        elif kind == 'happy':  # closed, curved up: ^
            c.arc(x, y + r * 0.08, r * 0.17, r * 0.16, 200, 340, C['eye'], lw)
        elif kind == 'closed':  # closed, curved down: resting
            c.arc(x, y - r * 0.05, r * 0.17, r * 0.14, 20, 160, C['eye'], lw)
        elif kind == 'flat':
            c.line([(x - r * 0.18, y), (x + r * 0.18, y)], C['eye'], lw)
        elif kind == 'half':  # heavy upper lid: only the lower half of the eye shows
            ex = x + look[0] * r * 0.04
            c.pie(ex, y - r * 0.04, r * 0.16, r * 0.17, 0, 180, C['eye'])
            c.line([(ex - r * 0.22, y - r * 0.04), (ex + r * 0.22, y - r * 0.04)], C['eye'], lw)
        elif kind == 'x':
            d = r * 0.14
            c.line([(x - d, y - d), (x + d, y + d)], C['eye'], lw)
            c.line([(x - d, y + d), (x + d, y - d)], C['eye'], lw)
        elif kind == 'squeeze':  # > <
            d = r * 0.16
            s = -side
            c.line([(x - s * d, y - d), (x + s * d, y), (x - s * d, y + d)], C['eye'], lw)
        elif kind == 'heart':
            heart(c, x, y + r * 0.02, r * 0.34, C['heart'])
        elif kind == 'spiral':
            pts = []
            for i in range(30):
                a = i * 0.7 + look[0] * 6.28
                rr = r * 0.02 + r * 0.007 * i
                pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
            c.line(pts, C['eye'], lw * 0.8)
        elif kind == 'star':
            star(c, x, y, r * 0.3, C['gold'], C['gold_dark'])
        elif kind == 'teary':  # big shiny eye
            c.ellipse(x, y + r * 0.02, r * 0.17, r * 0.24, fill=C['eye'])
            c.circle(x - r * 0.06, y - r * 0.07, r * 0.07, fill=C['white'])
            c.circle(x + r * 0.06, y + r * 0.09, r * 0.035, fill=C['white'])
        return self

    def eyes(self, kind: str = 'dot', look=(0.0, 0.0), openness: float = 1.0, right: str | None = None):
        self.eye(-1, kind, look, openness)
        self.eye(1, right or kind, look, openness)
        return self

    def brows(self, kind: str, lift: float = 0.0):
        c, r = self.c, self.r
        lw = self.lw
        for side in (-1, 1):
            x, y = self.eye_xy(side)
            y -= r * (0.32 + lift)
            inner, outer = x - side * r * 0.16, x + side * r * 0.2
            if kind == 'angry':
                c.line([(outer, y - r * 0.1), (inner, y + r * 0.06)], C['eye'], lw)
            elif kind == 'sad':
                c.line([(outer, y + r * 0.05), (inner, y - r * 0.1)], C['eye'], lw)
            elif kind == 'up':
                c.arc(x, y + r * 0.05, r * 0.2, r * 0.1, 200, 340, C['eye'], lw * 0.9)
            elif kind == 'raised' and side == 1:
                c.arc(x, y - r * 0.06, r * 0.2, r * 0.13, 200, 340, C['eye'], lw * 0.9)
            elif kind == 'raised':
                c.line([(outer, y + r * 0.06), (inner, y + r * 0.06)], C['eye'], lw * 0.9)
        return self

    # -- mouths ------------------------------------------------------------
    def mouth(self, kind: str = 'smile', size: float = 1.0, offset: float = 0.0):
        c, r, cx = self.c, self.r, self.cx + offset * self.r
        y = self.mouth_y
        lw = self.lw
        if kind == 'smile':
            c.arc(cx, y - r * 0.22, r * 0.5 * size, r * 0.36 * size, 25, 155, C['mouth'], lw)
        elif kind == 'small_smile':
            c.arc(cx, y - r * 0.14, r * 0.3, r * 0.22, 30, 150, C['mouth'], lw)
        elif kind == 'frown':
            c.arc(cx, y + r * 0.2, r * 0.42 * size, r * 0.26 * size, 205, 335, C['mouth'], lw)
        elif kind == 'flat':
            c.line([(cx - r * 0.3 * size, y), (cx + r * 0.3 * size, y)], C['mouth'], lw)
        elif kind == 'wavy':
            pts = [(cx - r * 0.42 + i * r * 0.84 / 8, y + (0.1 if i % 2 else -0.1) * r) for i in range(9)]
            c.line(pts, C['mouth'], lw * 0.9)
        elif kind == 'smirk':
            pts = arc_points(cx + r * 0.05, y - r * 0.22, r * 0.45, r * 0.3, 20, 95, 12)
            c.line([(cx - r * 0.35, y + r * 0.06)] + pts[::-1], C['mouth'], lw)
        elif kind in ('grin', 'laugh', 'open_smile'):
            # A "D": straight top, round bottom, with teeth and a tongue.
            depth = {'grin': 0.42, 'laugh': 0.55, 'open_smile': 0.36}[kind] * size
            w = r * (0.58 if kind != 'open_smile' else 0.48)
            top = y - r * 0.16
            bottom = top + r * depth * 2
            pts = arc_points(cx, top, w, r * depth * 2, 0, 180, 20)
            c.polygon([(cx - w - lw * 0.5, top - lw * 0.5), (cx + w + lw * 0.5, top - lw * 0.5)]
                      + [(x + (x - cx) * 0.08, yy + lw * 0.5) for x, yy in pts], fill=C['mouth'])
            c.polygon(pts, fill=C['mouth_in'])
            if kind != 'open_smile':
                c.rect(cx - w * 0.86, top, cx + w * 0.86, top + r * 0.16, fill=C['teeth'])
            c.ellipse(cx, bottom - r * 0.12, w * 0.5, r * 0.14, fill=C['tongue'])
        elif kind == 'o':
            rx, ry = r * 0.2 * size, r * 0.24 * size
            c.ellipse(cx, y, rx + lw * 0.5, ry + lw * 0.5, fill=C['mouth'])
            c.ellipse(cx, y, rx, ry, fill=C['mouth_in'])
        elif kind == 'tongue':
            c.arc(cx, y - r * 0.22, r * 0.5, r * 0.3, 25, 155, C['mouth'], lw)
            t = size
            c.ellipse(cx + r * 0.1, y + r * 0.12 + r * 0.12 * t, r * 0.2, r * 0.2 + r * 0.1 * t,
                      fill=C['tongue_dark'])
            c.ellipse(cx + r * 0.1, y + r * 0.1 + r * 0.12 * t, r * 0.15, r * 0.15 + r * 0.1 * t,
                      fill=C['tongue'])
            c.line([(cx - r * 0.2, y + r * 0.08), (cx + r * 0.35, y + r * 0.06)], C['mouth'], lw)
        elif kind == 'teeth':  # clenched
            w, h = r * 0.5, r * 0.2
            c.rect(cx - w - lw * 0.5, y - h - lw * 0.5, cx + w + lw * 0.5, y + h + lw * 0.5,
                   fill=C['mouth'], radius=r * 0.1)
            c.rect(cx - w, y - h, cx + w, y + h, fill=C['teeth'], radius=r * 0.06)
            c.line([(cx - w, y), (cx + w, y)], C['mouth'], lw * 0.6)
            for k in (-0.5, 0, 0.5):
                c.line([(cx + w * k, y - h), (cx + w * k, y + h)], C['mouth'], lw * 0.5)
        elif kind == 'kiss':
            x = cx + r * 0.05
            c.arc(x, y - r * 0.09, r * 0.12, r * 0.09, 270, 450, C['mouth'], lw)
            c.arc(x, y + r * 0.09, r * 0.12, r * 0.09, 270, 450, C['mouth'], lw)
        elif kind == 'lips':
            c.ellipse(cx, y, r * 0.22 * size, r * 0.16 * size, fill=C['red'])
            c.line([(cx - r * 0.15 * size, y), (cx + r * 0.15 * size, y)], C['dark_red'], lw * 0.6)
        elif kind == 'sad_open':
            c.pie(cx, y + r * 0.18, r * 0.36, r * 0.36 * size, 180, 360, C['mouth'])
            c.pie(cx, y + r * 0.18, r * 0.36 - lw, r * 0.36 * size - lw, 180, 360, C['mouth_in'])
        return self

    def blush(self, strength: float = 1.0):
        col = mix(self.fill, C['blush'], min(1.0, 0.75 * strength))
        for side in (-1, 1):
            x, y = self.eye_xy(side)
            self.c.ellipse(x + side * self.r * 0.12, y + self.r * 0.42, self.r * 0.2, self.r * 0.11, fill=col)
        return self


# -- shared props ----------------------------------------------------------

def heart(c: Canvas, x: float, y: float, size: float, color=None, outline=None):
    """A heart of the given width centred at (x, y)."""
    color = color or C['heart']
    s = size / 2
    pts = []
    for i in range(40):
        t = 2 * math.pi * i / 40
        hx = 16 * math.sin(t) ** 3
        hy = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((x + hx / 16 * s, y + hy / 16 * s + s * 0.1))
    if outline:
        c.polygon(pts, fill=outline)
        inner = [(x + (px - x) * 0.78, y + (py - y) * 0.78 + s * 0.02) for px, py in pts]
        c.polygon(inner, fill=color)
        c.ellipse(x - s * 0.38, y - s * 0.3, s * 0.16, s * 0.12, fill=C['heart_light'])
    else:
        c.polygon(pts, fill=color)


def star(c: Canvas, x: float, y: float, r: float, color, outline=None, points: int = 5, rot: float = 0.0):
    pts = []
    for i in range(points * 2):
        a = math.radians(-90 + rot + i * 180 / points)
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    if outline:
        c.polygon(pts, fill=outline)
        inner = [(x + (px - x) * 0.7, y + (py - y) * 0.7) for px, py in pts]
        c.polygon(inner, fill=color)
    else:
        c.polygon(pts, fill=color)


def sparkle(c: Canvas, x: float, y: float, r: float, color=None):
    color = color or C['gold']
    c.polygon([(x, y - r), (x + r * 0.25, y - r * 0.25), (x + r, y), (x + r * 0.25, y + r * 0.25),
               (x, y + r), (x - r * 0.25, y + r * 0.25), (x - r, y), (x - r * 0.25, y - r * 0.25)], fill=color)


def drop(c: Canvas, x: float, y: float, size: float, color=None, outline=None):
    """A water drop, point up, of the given height, centred on its round part."""
    color = color or C['tear']
    outline = outline or C['tear_dark']
    r = size * 0.32
    c.polygon([(x, y - size * 0.62), (x - r * 0.95, y - r * 0.1), (x + r * 0.95, y - r * 0.1)], fill=outline)
    c.circle(x, y, r + 0.5, fill=outline)
    c.polygon([(x, y - size * 0.5), (x - r * 0.75, y - r * 0.1), (x + r * 0.75, y - r * 0.1)], fill=color)
    c.circle(x, y, r - 0.2, fill=color)
    c.circle(x - r * 0.3, y - r * 0.2, r * 0.25, fill=C['white'])


def hand(c: Canvas, x: float, y: float, r: float, skin=None, angle: float = 0.0):
    """A round mitten with a thumb; angle in degrees turns the thumb."""
    skin = skin or C['face']
    a = math.radians(angle)
    tx, ty = x + math.cos(a) * r * 0.9, y + math.sin(a) * r * 0.9
    c.circle(tx, ty, r * 0.45 + 0.8, fill=C['outline'])
    c.circle(x, y, r + 0.8, fill=C['outline'])
    c.circle(tx, ty, r * 0.45, fill=skin)
    c.circle(x, y, r, fill=skin)


def waving_hand(c: Canvas, x: float, y: float, size: float, angle: float = 0.0, skin=None):
    """An open hand with four fingers, palm centre at (x, y), rotated by angle (degrees).
    Each finger is outlined on its own so the gaps between them show."""
    skin = skin or C['face']
    layer = c.layer()
    fw = max(1.3, size * 0.24)
    fingers = [(-0.33, 0.5), (-0.11, 0.62), (0.11, 0.6), (0.33, 0.48)]
    layer.ellipse(x, y + size * 0.1, size * 0.44 + 0.8, size * 0.36 + 0.8, fill=C['outline'])
    layer.line([(x - size * 0.3, y + size * 0.15), (x - size * 0.62, y - size * 0.12)], C['outline'], fw + 1.6)
    layer.line([(x - size * 0.3, y + size * 0.15), (x - size * 0.62, y - size * 0.12)], skin, fw)
    for dx, length in fingers:
        fx = x + dx * size * 1.05
        layer.line([(fx, y), (fx, y - size * length)], C['outline'], fw + 1.6)
        layer.line([(fx, y), (fx, y - size * length)], skin, fw)
    layer.ellipse(x, y + size * 0.1, size * 0.44, size * 0.36, fill=skin)
    c.paste(layer, angle=angle, center=(x, y + size * 0.3))


def big_text(c: Canvas, x: float, y: float, text: str, color, scale: int = 2, spacing: int = 1):
    """Pixel lettering at a whole multiple of its size."""
    from pixelfont import GLYPHS
    cx = x
    for ch in text:
        glyph = GLYPHS[ch]
        for j, row in enumerate(glyph):
            for m, px in enumerate(row):
                if px == '#':
                    c.rect(cx + m * scale, y + j * scale, cx + (m + 1) * scale, y + (j + 1) * scale, fill=color)
        cx += (len(glyph[0]) + spacing) * scale


def big_text_width(text: str, scale: int = 2, spacing: int = 1) -> int:
    return text_width(text, spacing) * scale


def sign(c: Canvas, cx: float, top: int, text: str, fg=None, bg=None, border=None, pad: int = 2,
         post: bool = False, spacing: int = 1):
    """A board with pixel lettering; returns its box. With post, a stick under it."""
    fg = fg or C['black']
    bg = bg or C['paper']
    border = border or C['outline']
    tw = text_width(text, spacing)
    w = tw + 2 * pad + 2
    h = FONT_H + 2 * pad
    x0 = int(round(cx - w / 2))
    if post:
        c.rect(cx - 1, top + h - 1, cx + 1, c.h, fill=C['brown'])
    c.rect(x0, top, x0 + w, top + h, fill=border)
    c.rect(x0 + 1, top + 1, x0 + w - 1, top + h - 1, fill=bg)
    draw_text(c, x0 + 1 + pad, top + pad, text, fg, spacing)
    return (x0, top, x0 + w, top + h)


def zzz(c: Canvas, x: float, y: float, t: float, color=None):
    """Three Z letters drifting up; t in [0, 1) moves them along."""
    from pixelfont import draw_text as dt
    color = color or C['dark_blue']
    for k in range(3):
        phase = (t + k / 3) % 1.0
        zx = int(round(x + phase * 5))
        zy = int(round(y - phase * 8))
        dt(c, zx, zy, 'Z', color)


def music_note(c: Canvas, x: float, y: float, size: float, color=None):
    color = color or C['dark_blue']
    c.ellipse(x, y, size * 0.3, size * 0.22, fill=color)
    c.line([(x + size * 0.26, y), (x + size * 0.26, y - size)], color, max(0.8, size * 0.14), caps=False)
    c.line([(x + size * 0.26, y - size), (x + size * 0.62, y - size * 0.7)], color, max(0.8, size * 0.14))


def question(c: Canvas, x: int, y: int, color=None, big: bool = True):
    color = color or C['blue']
    rows = ['.###.', '##.##', '...##', '..##.', '..#..', '.....', '..#..'] if big else \
        ['##.', '..#', '.#.', '...', '.#.']
    c.pixels(x, y, rows, color)


def exclaim(c: Canvas, x: int, y: int, color=None):
    color = color or C['red']
    c.pixels(x, y, ['##', '##', '##', '##', '..', '##'], color)
