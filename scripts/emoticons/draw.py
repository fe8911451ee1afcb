"""Drawing helpers for the emoticon pictures.

Everything is drawn in the final picture's pixel coordinates (floats, pixel
(i, j) covers [i, i+1) x [j, j+1)) on a canvas supersampled SCALE times, then
reduced with an area filter, so shapes get smooth inner edges. GIF knows only
fully transparent or opaque pixels, so the outer edge is cut at an alpha
threshold; the dark outlines keep that edge clean.
"""

from __future__ import annotations

import math
from typing import Iterable, Sequence

from PIL import Image, ImageDraw

SCALE = 8
ALPHA_CUT = 100

Point = tuple[float, float]
Color = tuple[int, int, int] | tuple[int, int, int, int]


def hex_color(text: str) -> tuple[int, int, int]:
    text = text.lstrip('#')
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16))


# Palette shared by every picture.
C = {name: hex_color(value) for name, value in {
    'face': '#FFD43B', 'face_shade': '#F5A800', 'face_light': '#FFF3A6', 'outline': '#5C3A00',
    'eye': '#2B1800', 'mouth': '#5C1F00', 'mouth_in': '#8E1B1B', 'tongue': '#FF7A9A',
    'tongue_dark': '#D94A6E', 'teeth': '#FFFFFF', 'blush': '#FF8080', 'white': '#FFFFFF',
    'black': '#111111', 'grey': '#8C8C8C', 'light_grey': '#D6D6D6', 'dark_grey': '#4A4A4A',
    'tear': '#59C7FF', 'tear_dark': '#1E7FD6', 'red': '#E8202A', 'dark_red': '#8C0A10',
    'pink': '#FF6FAE', 'heart': '#F0243C', 'heart_light': '#FF8C9C', 'green': '#3DB84A',
    'dark_green': '#1E6B26', 'leaf': '#4CAF50', 'blue': '#2F6FE0', 'dark_blue': '#153C8A',
    'sky': '#9FD8FF', 'orange': '#FF8A1E', 'brown': '#8A5224', 'dark_brown': '#4A2A0E',
    'wood': '#C98A4B', 'gold': '#FFC21A', 'gold_dark': '#B07800', 'purple': '#8E44CC',
    'violet': '#C58CF0', 'cream': '#FFF4D6', 'steel': '#B8C4CE', 'steel_dark': '#5E6B78',
    'angry_face': '#FF6A3D', 'angry_shade': '#D93A1A', 'sick_face': '#B5DB6A',
    'sick_shade': '#84B23A', 'alien': '#7BE05A', 'alien_shade': '#45A832', 'halo': '#FFE45C',
    'brick': '#B8562E', 'mortar': '#E3C7A8', 'screen': '#3A7BD5', 'paper': '#FAF7EE',
    'beer': '#F2B01E', 'foam': '#FFFDF2', 'cyan': '#26C6DA', 'flame': '#FF6A00',
    'flame_light': '#FFD000', 'smoke': '#C9CED6', 'night': '#2C3A78', 'yellow': '#FFE600',
}.items()}


def rgba(color: Color, alpha: int = 255) -> tuple[int, int, int, int]:
    if len(color) == 4:
        return color  # type: ignore[return-value]
    return (color[0], color[1], color[2], alpha)


def mix(a: Color, b: Color, t: float) -> tuple[int, int, int]:
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))  # type: ignore[return-value]


class Canvas:
    """One frame being drawn."""

    def __init__(self, width: int, height: int):
        self.w = width
        self.h = height
        self.s = SCALE
        self.img = Image.new('RGBA', (width * SCALE, height * SCALE), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    # -- coordinates -------------------------------------------------------
    def p(self, x: float, y: float) -> tuple[float, float]:
        return (x * self.s, y * self.s)

    def px(self, v: float) -> int:
        return max(1, int(round(v * self.s)))

    # -- primitives --------------------------------------------------------
    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=1.0):
        s = self.s
        box = [(cx - rx) * s, (cy - ry) * s, (cx + rx) * s - 1, (cy + ry) * s - 1]
        if box[2] <= box[0] or box[3] <= box[1]:
            return
        self.d.ellipse(box, fill=rgba(fill) if fill else None,
                       outline=rgba(outline) if outline else None,
                       width=self.px(width) if outline else 0)

    def circle(self, cx, cy, r, fill=None, outline=None, width=1.0):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def disc_outlined(self, cx, cy, rx, ry, fill, outline=None, width=1.0):
        """A filled ellipse with an outline drawn outside-in (crisper than PIL's outline)."""
        outline = outline or C['outline']
        self.ellipse(cx, cy, rx, ry, fill=outline)
        self.ellipse(cx, cy, rx - width, ry - width, fill=fill)

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=1.0, radius=0.0):
        s = self.s
        box = [x0 * s, y0 * s, x1 * s - 1, y1 * s - 1]
        if box[2] <= box[0] or box[3] <= box[1]:
            return
        if radius > 0:
            self.d.rounded_rectangle(box, radius=radius * s, fill=rgba(fill) if fill else None,
                                     outline=rgba(outline) if outline else None,
                                     width=self.px(width) if outline else 0)
        else:
            self.d.rectangle(box, fill=rgba(fill) if fill else None,
                             outline=rgba(outline) if outline else None,
                             width=self.px(width) if outline else 0)

    def rect_outlined(self, x0, y0, x1, y1, fill, outline=None, width=1.0, radius=0.0):
        outline = outline or C['outline']
        self.rect(x0, y0, x1, y1, fill=outline, radius=radius)
        self.rect(x0 + width, y0 + width, x1 - width, y1 - width, fill=fill,
                  radius=max(0.0, radius - width))

    def polygon(self, points: Sequence[Point], fill=None, outline=None, width=1.0):
        pts = [self.p(x, y) for x, y in points]
        if fill:
            self.d.polygon(pts, fill=rgba(fill))
        if outline:
            self.line(list(points) + [points[0]], outline, width)

    def line(self, points: Sequence[Point], color, width=1.0, caps=True):
        pts = [self.p(x, y) for x, y in points]
        w = self.px(width)
        self.d.line(pts, fill=rgba(color), width=w, joint='curve')
        if caps and w > 2:
            for x, y in (points[0], points[-1]):
                self.circle(x, y, width / 2, fill=color)

    def arc(self, cx, cy, rx, ry, a0, a1, color, width=1.0, steps=24):
        """Elliptic arc from angle a0 to a1 in degrees; 0 is right, 90 is down."""
        self.line(arc_points(cx, cy, rx, ry, a0, a1, steps), color, width)

    def pie(self, cx, cy, rx, ry, a0, a1, fill, steps=24):
        pts = [(cx, cy)] + arc_points(cx, cy, rx, ry, a0, a1, steps)
        self.polygon(pts, fill=fill)

    def pixels(self, x0: int, y0: int, rows: Sequence[str], color, on: str = '#'):
        """Exact pixels, for lettering: each character of each row is one pixel."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch == on:
                    self.rect(x0 + i, y0 + j, x0 + i + 1, y0 + j + 1, fill=color)

    # -- layers ------------------------------------------------------------
    def layer(self) -> 'Canvas':
        return Canvas(self.w, self.h)

    def paste(self, layer: 'Canvas', angle: float = 0.0, center: Point | None = None,
              offset: Point = (0.0, 0.0), scale: float | tuple[float, float] = 1.0,
              opacity: float = 1.0):
        """Composite a layer, rotated (degrees, clockwise) and scaled about a centre, then moved."""
        img = layer.img
        cx, cy = center if center else (self.w / 2, self.h / 2)
        sx, sy = (scale, scale) if isinstance(scale, (int, float)) else scale
        if angle or sx != 1 or sy != 1:
            # Inverse affine map for Image.transform: output (u, v) -> input (x, y).
            a = math.radians(angle)
            cos, sin = math.cos(a), math.sin(a)
            s = self.s
            ccx, ccy = cx * s, cy * s
            # x = C + R^-1 (u - C) / scale
            m = (cos / sx, sin / sx, 0.0, -sin / sy, cos / sy, 0.0)
            m = (m[0], m[1], ccx - m[0] * ccx - m[1] * ccy,
                 m[3], m[4], ccy - m[3] * ccx - m[4] * ccy)
            img = img.transform(img.size, Image.AFFINE, m, resample=Image.BILINEAR)
        if opacity < 1:
            alpha = img.getchannel('A').point(lambda v: int(v * opacity))
            img = img.copy()
            img.putalpha(alpha)
        ox, oy = int(round(offset[0] * self.s)), int(round(offset[1] * self.s))
        if ox or oy:
            moved = Image.new('RGBA', img.size, (0, 0, 0, 0))
            moved.paste(img, (ox, oy))
            img = moved
        self.img.alpha_composite(img)

    def finish(self) -> Image.Image:
        small = self.img.resize((self.w, self.h), Image.BOX)
        alpha = small.getchannel('A').point(lambda v: 255 if v >= ALPHA_CUT else 0)
        small.putalpha(alpha)
        return small


def arc_points(cx, cy, rx, ry, a0, a1, steps=24) -> list[Point]:
    pts = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts


def lerp(a: float, b: float, t: float) -> float:
    return a + (b - a) * t


def wave(t: float, cycles: float = 1.0, phase: float = 0.0) -> float:
    """sin over the loop, so animations that use it close without a jump."""
    return math.sin(2 * math.pi * (t * cycles + phase))


def pulse(t: float, cycles: float = 1.0) -> float:
    """0..1..0 once per cycle."""
    return 0.5 - 0.5 * math.cos(2 * math.pi * t * cycles)


def frames_of(n: int) -> Iterable[tuple[int, float]]:
    for i in range(n):
        yield i, i / n


class Spec:
    """One picture: its size, its frames and how to draw frame i at loop phase t."""

    def __init__(self, width: int, height: int, draw, frames: int = 1, durations=100):
        self.width, self.height, self.draw = width, height, draw
        self.frames, self.durations = frames, durations
