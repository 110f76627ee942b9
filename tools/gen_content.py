#!/usr/bin/env python3
"""Generates the game's content: pictures, sounds, the data catalogue and the
asset manifest, all under data/.

    python3 tools/gen_content.py [--out DIR] [--only art|audio|data]

Everything is drawn and synthesised here with the Python standard library
(PNG through zlib + struct, WAV through the wave module), from fixed seeds, so
a run on the same machine reproduces the committed files byte for byte.

Conventions the game code relies on:
- World units: the board camera is orthographic with half-height 5, so the
  screen is 10 units tall; a 9:16 screen is 5.625 units wide.
- A piece sprite is a disc that fills its square picture, so a circle collider
  of radius r matches a sprite drawn 2r wide.
- Sprite entries of the manifest carry pixelsPerUnit and pivot (0..1, from the
  bottom-left corner); nine-slice sprites carry border [left, bottom, right,
  top] in pixels.
- Every sprite that the interface tints (buttons, panels, icons) is drawn in
  white and greys, so a colour multiply gives the skin's colour scheme.
"""

import argparse
import array
import json
import math
import os
import random
import struct
import sys
import wave
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# --------------------------------------------------------------------------
# Colours
# --------------------------------------------------------------------------


def hex_rgb(text):
    """'#RRGGBB' or '#RRGGBBAA' to floats 0..1 (alpha 1 when absent)."""
    text = text.lstrip("#")
    r, g, b = (int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
    a = int(text[6:8], 16) / 255.0 if len(text) == 8 else 1.0
    return (r, g, b, a)


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def lighten(c, t):
    return mix(c, (1.0, 1.0, 1.0, c[3]), t)


def darken(c, t):
    return mix(c, (0.0, 0.0, 0.0, c[3]), t)


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


WHITE = (1.0, 1.0, 1.0, 1.0)
BLACK = (0.0, 0.0, 0.0, 1.0)
INK = hex_rgb("#3A2330")  # face features: a warm near-black that reads softer than black


# --------------------------------------------------------------------------
# PNG writer
# --------------------------------------------------------------------------


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter_rows(raw, width, height, bpp=4):
    """Per-row PNG filter choice by the smallest sum of signed residuals, the
    usual heuristic; gradients compress far better with Sub/Up/Paeth."""
    stride = width * bpp
    out = bytearray()
    prev = bytes(stride)
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        candidates = [(0, row)]
        sub = bytes((row[i] - (row[i - bpp] if i >= bpp else 0)) & 255 for i in range(stride))
        candidates.append((1, sub))
        up = bytes((a - b) & 255 for a, b in zip(row, prev))
        candidates.append((2, up))
        paeth = bytes(
            (row[i] - _paeth(row[i - bpp] if i >= bpp else 0, prev[i],
                             prev[i - bpp] if i >= bpp else 0)) & 255
            for i in range(stride))
        candidates.append((4, paeth))
        best = min(candidates, key=lambda c: sum(v if v < 128 else 256 - v for v in c[1]))
        out.append(best[0])
        out += best[1]
        prev = row
    return bytes(out)


def write_png(path, width, height, rgba_bytes):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    idat = zlib.compress(_filter_rows(rgba_bytes, width, height), 9)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", idat) + chunk(b"IEND", b""))


def read_png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


# --------------------------------------------------------------------------
# Raster canvas with signed-distance shapes
# --------------------------------------------------------------------------
#
# A shape is a signed distance function in pixels (negative inside) plus a
# pixel bounding box. Coverage of a pixel is 0.5 - d clamped to 0..1, which
# gives a one-pixel anti-aliased edge at any size; the same drawing code runs
# at 256, 96 or 40 pixels.


class Shape:
    __slots__ = ("sdf", "box")

    def __init__(self, sdf, box):
        self.sdf = sdf
        self.box = box  # (x0, y0, x1, y1) in pixels, may exceed the canvas

    def __and__(self, other):
        a, b = self.sdf, other.sdf
        box = (max(self.box[0], other.box[0]), max(self.box[1], other.box[1]),
               min(self.box[2], other.box[2]), min(self.box[3], other.box[3]))
        return Shape(lambda x, y: max(a(x, y), b(x, y)), box)

    def __or__(self, other):
        a, b = self.sdf, other.sdf
        box = (min(self.box[0], other.box[0]), min(self.box[1], other.box[1]),
               max(self.box[2], other.box[2]), max(self.box[3], other.box[3]))
        return Shape(lambda x, y: min(a(x, y), b(x, y)), box)

    def __sub__(self, other):
        a, b = self.sdf, other.sdf
        return Shape(lambda x, y: max(a(x, y), -b(x, y)), self.box)

    def grow(self, by):
        """Offsets the outline outwards by `by` pixels (negative shrinks)."""
        f = self.sdf
        x0, y0, x1, y1 = self.box
        g = max(by, 0.0)
        return Shape(lambda x, y: f(x, y) - by, (x0 - g, y0 - g, x1 + g, y1 + g))


class Frame:
    """Maps a drawing's own units (u right, v up, the unit disc centred) to
    canvas pixels, so pictures are described once and drawn at any size."""

    def __init__(self, cx, cy, scale):
        self.cx, self.cy, self.s = cx, cy, scale

    def px(self, u, v):
        return (self.cx + u * self.s, self.cy - v * self.s)

    def len(self, d):
        return d * self.s

    def sub(self, u, v, scale):
        x, y = self.px(u, v)
        return Frame(x, y, self.s * scale)

    # -- primitives (all sizes in frame units) --------------------------------

    def circle(self, u, v, r):
        cx, cy = self.px(u, v)
        rr = r * self.s
        return Shape(lambda x, y: math.hypot(x - cx, y - cy) - rr,
                     (cx - rr - 1, cy - rr - 1, cx + rr + 1, cy + rr + 1))

    def ellipse(self, u, v, rx, ry, angle=0.0):
        cx, cy = self.px(u, v)
        ax, ay = rx * self.s, ry * self.s
        ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        m = min(ax, ay)

        def sdf(x, y):
            dx, dy = x - cx, y - cy
            lx = dx * ca - dy * sa
            ly = dx * sa + dy * ca
            k = math.hypot(lx / ax, ly / ay)
            # Scaled radial distance: exact on the axes, close enough elsewhere
            # for a one-pixel soft edge.
            return (k - 1.0) * (m if k < 1.0 else min(m * k, max(ax, ay)))
        big = max(ax, ay) + 1
        return Shape(sdf, (cx - big, cy - big, cx + big, cy + big))

    def rbox(self, u, v, hw, hh, radius, angle=0.0):
        cx, cy = self.px(u, v)
        bw, bh, rr = hw * self.s, hh * self.s, radius * self.s
        ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

        def sdf(x, y):
            dx, dy = x - cx, y - cy
            lx = abs(dx * ca - dy * sa) - bw + rr
            ly = abs(dx * sa + dy * ca) - bh + rr
            return math.hypot(max(lx, 0.0), max(ly, 0.0)) + min(max(lx, ly), 0.0) - rr
        big = math.hypot(bw, bh) + 1
        return Shape(sdf, (cx - big, cy - big, cx + big, cy + big))

    def polyline(self, points, width):
        """Round-capped stroke along frame points; width in frame units."""
        pts = [self.px(u, v) for u, v in points]
        hw = width * self.s * 0.5
        segs = []
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            dx, dy = bx - ax, by - ay
            segs.append((ax, ay, dx, dy, dx * dx + dy * dy or 1e-9))
        if not segs:
            ax, ay = pts[0]
            segs.append((ax, ay, 0.0, 0.0, 1e-9))

        def sdf(x, y):
            best = 1e18
            for ax, ay, dx, dy, l2 in segs:
                t = ((x - ax) * dx + (y - ay) * dy) / l2
                t = 0.0 if t < 0.0 else (1.0 if t > 1.0 else t)
                ex, ey = x - ax - dx * t, y - ay - dy * t
                d = ex * ex + ey * ey
                if d < best:
                    best = d
            return math.sqrt(best) - hw
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        return Shape(sdf, (min(xs) - hw - 1, min(ys) - hw - 1, max(xs) + hw + 1, max(ys) + hw + 1))

    def arc(self, u, v, r, a0, a1, width, steps=24):
        """Stroke along a circle arc from angle a0 to a1 (degrees, counter-clockwise)."""
        pts = [(u + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
                v + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]
        return self.polyline(pts, width)

    def polygon(self, points):
        pts = [self.px(u, v) for u, v in points]
        n = len(pts)

        def sdf(x, y):
            d = (x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2
            s = 1.0
            j = n - 1
            for i in range(n):
                xi, yi = pts[i]
                xj, yj = pts[j]
                ex, ey = xj - xi, yj - yi
                wx, wy = x - xi, y - yi
                l2 = ex * ex + ey * ey or 1e-9
                t = max(0.0, min(1.0, (wx * ex + wy * ey) / l2))
                bx, by = wx - ex * t, wy - ey * t
                dd = bx * bx + by * by
                if dd < d:
                    d = dd
                c1 = y >= yi
                c2 = y < yj
                c3 = ex * wy > ey * wx
                if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                    s = -s
                j = i
            return s * math.sqrt(d)
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        return Shape(sdf, (min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1))

    def star(self, u, v, r_out, r_in, points=5, angle=90.0):
        pts = []
        for i in range(points * 2):
            a = math.radians(angle + i * 180.0 / points)
            r = r_out if i % 2 == 0 else r_in
            pts.append((u + r * math.cos(a), v + r * math.sin(a)))
        return self.polygon(pts)

    def heart(self, u, v, size):
        s = size
        return (self.circle(u - 0.5 * s, v + 0.25 * s, 0.52 * s)
                | self.circle(u + 0.5 * s, v + 0.25 * s, 0.52 * s)
                | self.polygon([(u - 0.98 * s, v + 0.1 * s), (u + 0.98 * s, v + 0.1 * s), (u, v - 1.0 * s)]))


def full_canvas_shape(canvas):
    return Shape(lambda x, y: -1e9, (0, 0, canvas.w, canvas.h))


class Canvas:
    """Premultiplied RGBA floats; `fill` composites a shape "over" the picture."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [0.0] * (w * h * 4)

    def fill(self, shape, paint, opacity=1.0):
        """paint: an RGBA tuple, or a function (x, y) -> RGBA in pixels."""
        x0 = max(0, int(math.floor(shape.box[0])))
        y0 = max(0, int(math.floor(shape.box[1])))
        x1 = min(self.w, int(math.ceil(shape.box[2])))
        y1 = min(self.h, int(math.ceil(shape.box[3])))
        if x0 >= x1 or y0 >= y1:
            return
        sdf = shape.sdf
        const = paint if isinstance(paint, tuple) else None
        px = self.px
        w = self.w
        for y in range(y0, y1):
            fy = y + 0.5
            base = (y * w) * 4
            for x in range(x0, x1):
                fx = x + 0.5
                d = sdf(fx, fy)
                if d >= 0.5:
                    continue
                cov = 1.0 if d <= -0.5 else 0.5 - d
                r, g, b, a = const if const else paint(fx, fy)
                a *= cov * opacity
                if a <= 0.0:
                    continue
                i = base + x * 4
                k = 1.0 - a
                px[i] = r * a + px[i] * k
                px[i + 1] = g * a + px[i + 1] * k
                px[i + 2] = b * a + px[i + 2] * k
                px[i + 3] = a + px[i + 3] * k

    def paste(self, other, ox, oy, opacity=1.0):
        """Composites another canvas at integer offset (ox, oy)."""
        for y in range(other.h):
            ty = y + oy
            if ty < 0 or ty >= self.h:
                continue
            for x in range(other.w):
                tx = x + ox
                if tx < 0 or tx >= self.w:
                    continue
                j = (y * other.w + x) * 4
                a = other.px[j + 3] * opacity
                if a <= 0.0:
                    continue
                i = (ty * self.w + tx) * 4
                k = 1.0 - a
                for c in range(3):
                    self.px[i + c] = other.px[j + c] * opacity + self.px[i + c] * k
                self.px[i + 3] = a + self.px[i + 3] * k

    def to_bytes(self):
        out = bytearray(self.w * self.h * 4)
        px = self.px
        for i in range(0, len(px), 4):
            a = px[i + 3]
            if a <= 1e-6:
                continue  # fully transparent pixels stay 0,0,0,0
            inv = 1.0 / a
            out[i] = min(255, int(px[i] * inv * 255.0 + 0.5))
            out[i + 1] = min(255, int(px[i + 1] * inv * 255.0 + 0.5))
            out[i + 2] = min(255, int(px[i + 2] * inv * 255.0 + 0.5))
            out[i + 3] = min(255, int(a * 255.0 + 0.5))
        return bytes(out)

    def save(self, path):
        write_png(path, self.w, self.h, self.to_bytes())


# -- paints ------------------------------------------------------------------


def linear_paint(p0, p1, c0, c1):
    """Gradient along the pixel segment p0 -> p1."""
    (x0, y0), (x1, y1) = p0, p1
    dx, dy = x1 - x0, y1 - y0
    l2 = dx * dx + dy * dy or 1e-9

    def paint(x, y):
        t = ((x - x0) * dx + (y - y0) * dy) / l2
        t = 0.0 if t < 0.0 else (1.0 if t > 1.0 else t)
        return (c0[0] + (c1[0] - c0[0]) * t, c0[1] + (c1[1] - c0[1]) * t,
                c0[2] + (c1[2] - c0[2]) * t, c0[3] + (c1[3] - c0[3]) * t)
    return paint


def radial_paint(centre, radius, stops):
    """stops: [(t, colour), ...] with t from 0 at the centre to 1 at radius."""
    cx, cy = centre

    def paint(x, y):
        t = math.hypot(x - cx, y - cy) / radius
        if t <= stops[0][0]:
            return stops[0][1]
        for (t0, a), (t1, b) in zip(stops, stops[1:]):
            if t <= t1:
                return mix(a, b, (t - t0) / (t1 - t0))
        return stops[-1][1]
    return paint


# --------------------------------------------------------------------------
# A small rounded stroke font for digits (level numbers)
# --------------------------------------------------------------------------
# Glyphs sit on a box 0.62 wide and 1 tall, origin at the bottom-left.


def _arc_pts(cx, cy, rx, ry, a0, a1, steps=12):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


DIGIT_STROKES = {
    "0": [_arc_pts(0.31, 0.5, 0.29, 0.48, 0, 360, 24)],
    "1": [[(0.1, 0.78), (0.36, 1.0), (0.36, 0.0)]],
    "2": [_arc_pts(0.31, 0.7, 0.28, 0.28, 160, -20) + [(0.02, 0.0), (0.62, 0.0)]],
    "3": [_arc_pts(0.3, 0.74, 0.26, 0.25, 150, -90), _arc_pts(0.3, 0.27, 0.3, 0.27, 90, -150)],
    "4": [[(0.46, 0.0), (0.46, 1.0), (0.0, 0.3), (0.64, 0.3)]],
    "5": [[(0.58, 1.0), (0.1, 1.0), (0.05, 0.56)] + _arc_pts(0.3, 0.32, 0.31, 0.32, 125, -145)],
    "6": [_arc_pts(0.33, 0.32, 0.29, 0.31, 0, 360, 20),
          [(0.05, 0.3), (0.12, 0.7), (0.3, 0.95), (0.5, 1.0)]],
    "7": [[(0.0, 1.0), (0.62, 1.0), (0.22, 0.0)]],
    "8": [_arc_pts(0.31, 0.76, 0.24, 0.24, 0, 360, 18), _arc_pts(0.31, 0.27, 0.29, 0.27, 0, 360, 20)],
    "9": [_arc_pts(0.29, 0.68, 0.29, 0.31, 0, 360, 20),
          [(0.57, 0.7), (0.5, 0.3), (0.32, 0.05), (0.12, 0.0)]],
}
GLYPH_W = 0.62


def text_shape(frame, text, u, v, height, width_ratio=0.16, spacing=0.2):
    """Digits centred at (u, v), `height` tall; the stroke is width_ratio x height."""
    total = len(text) * GLYPH_W + (len(text) - 1) * spacing
    scale = height
    left = u - total * scale * 0.5
    shape = None
    for i, ch in enumerate(text):
        ox = left + i * (GLYPH_W + spacing) * scale
        oy = v - 0.5 * scale
        for stroke in DIGIT_STROKES[ch]:
            pts = [(ox + x * scale, oy + y * scale) for x, y in stroke]
            s = frame.polyline(pts, width_ratio * height)
            shape = s if shape is None else shape | s
    return shape


# --------------------------------------------------------------------------
# Pieces: a glossy disc, a pattern, a face and the level number
# --------------------------------------------------------------------------

OUTLINE = 0.05  # outline ring width, as a fraction of the piece radius


def scatter(rng, n, max_r, min_gap=0.0, tries=4000):
    """n points in a disc of radius max_r, at least min_gap apart (best effort)."""
    pts = []
    for _ in range(tries):
        if len(pts) >= n:
            break
        u, v = rng.uniform(-max_r, max_r), rng.uniform(-max_r, max_r)
        if u * u + v * v > max_r * max_r:
            continue
        if all((u - a) ** 2 + (v - b) ** 2 >= min_gap * min_gap for a, b in pts):
            pts.append((u, v))
    return pts


def scatter_rect(rng, n, hw, hh, min_gap=0.0, tries=6000):
    """n points in the rectangle |u| <= hw, |v| <= hh, at least min_gap apart (best effort)."""
    pts = []
    for _ in range(tries):
        if len(pts) >= n:
            break
        u, v = rng.uniform(-hw, hw), rng.uniform(-hh, hh)
        if all((u - a) ** 2 + (v - b) ** 2 >= min_gap * min_gap for a, b in pts):
            pts.append((u, v))
    return pts


def stripes(fr, angle, period, duty, box=None):
    """Parallel bands across the whole frame: `period` apart (frame units),
    `duty` the covered fraction, running at `angle` degrees."""
    a = math.radians(angle)
    nx, ny = -math.sin(a), -math.cos(a)  # normal in pixel space (y down)
    p = period * fr.s

    def sdf(x, y):
        t = (x * nx + y * ny) / p
        f = t - math.floor(t)
        return (abs(f - 0.5) - duty * 0.5) * p
    return Shape(sdf, box or (-1e6, -1e6, 1e6, 1e6))


def draw_ball(cv, fr, base, gloss=0.45, shade=0.3):
    """The disc with a light from the upper left; returns the inner clip."""
    disc = fr.circle(0, 0, 1.0)
    cv.fill(disc, radial_paint(fr.px(-0.38, 0.45), fr.len(1.6),
                               [(0.0, lighten(base, gloss)), (0.45, base), (1.0, darken(base, shade))]))
    return fr.circle(0, 0, 1.0 - OUTLINE)


def finish_ball(cv, fr, base, outline=None, highlight=0.55):
    inner = fr.circle(0, 0, 1.0 - OUTLINE)
    # A soft crescent along the lower right rim rounds the body off.
    cv.fill(inner - fr.circle(-0.1, 0.12, 0.97), with_alpha(darken(base, 0.45), 0.28))
    cv.fill(fr.circle(0, 0, 1.0) - inner, outline or darken(base, 0.45))
    cv.fill(fr.ellipse(-0.43, 0.52, 0.27, 0.13, angle=38), with_alpha(WHITE, highlight))
    cv.fill(fr.circle(-0.66, 0.2, 0.055), with_alpha(WHITE, min(1.0, highlight + 0.3)))


def draw_eye(cv, fr, kind, u, v, r, right, ink=INK):
    w = r * 0.55  # stroke width of closed eyes
    if kind in ("oval", "sparkle", "dot"):
        if kind == "dot":
            cv.fill(fr.circle(u, v, r * 0.62), ink)
            cv.fill(fr.circle(u + r * 0.2, v + r * 0.22, r * 0.22), WHITE)
            return
        cv.fill(fr.ellipse(u, v, r * 0.8, r), ink)
        big = 0.42 if kind == "sparkle" else 0.32
        cv.fill(fr.circle(u + r * 0.25, v + r * 0.35, r * big), WHITE)
        cv.fill(fr.circle(u - r * 0.3, v - r * 0.42, r * 0.16), with_alpha(WHITE, 0.9))
    elif kind == "happy":
        cv.fill(fr.arc(u, v - r * 0.45, r * 0.85, 25, 155, w), ink)
    elif kind == "sleepy":
        cv.fill(fr.arc(u, v + r * 0.35, r * 0.85, 205, 335, w), ink)
    elif kind == "wink":
        if right:
            cv.fill(fr.polyline([(u + r * 0.6, v + r * 0.55), (u - r * 0.6, v), (u + r * 0.6, v - r * 0.55)], w), ink)
        else:
            draw_eye(cv, fr, "oval", u, v, r, right, ink)
    elif kind == "star":
        cv.fill(fr.star(u, v, r * 1.15, r * 0.5), ink)
        cv.fill(fr.circle(u + r * 0.2, v + r * 0.25, r * 0.25), WHITE)


def draw_mouth(cv, fr, kind, v, size, ink=INK):
    s = size
    if kind == "smile":
        cv.fill(fr.arc(0, v + s * 0.9, s, 215, 325, s * 0.45), ink)
    elif kind == "open":
        mouth = fr.circle(0, v + s * 0.3, s * 0.85) & fr.rbox(0, v - s * 0.3, s, s * 0.6, 0.0)
        cv.fill(mouth, ink)
        cv.fill(mouth & fr.circle(0, v - s * 0.55, s * 0.45), hex_rgb("#FF6F8E"))
    elif kind == "o":
        cv.fill(fr.ellipse(0, v, s * 0.5, s * 0.6), ink)
        cv.fill(fr.ellipse(0, v - s * 0.25, s * 0.3, s * 0.25) & fr.ellipse(0, v, s * 0.5, s * 0.6),
                hex_rgb("#FF6F8E"))
    elif kind == "cat":
        cv.fill(fr.arc(-s * 0.42, v + s * 0.28, s * 0.42, 200, 350, s * 0.38)
                | fr.arc(s * 0.42, v + s * 0.28, s * 0.42, 190, 340, s * 0.38), ink)
    elif kind == "grin":
        mouth = fr.circle(0, v + s * 0.55, s * 1.1) & fr.rbox(0, v - s * 0.3, s * 1.2, s * 0.75, 0.0)
        cv.fill(mouth, ink)
        cv.fill(mouth & fr.rbox(0, v + s * 0.3, s * 1.2, s * 0.18, 0.0), WHITE)
        cv.fill(mouth & fr.circle(0, v - s * 0.7, s * 0.5), hex_rgb("#FF6F8E"))
    elif kind == "tongue":
        cv.fill(fr.arc(0, v + s * 0.9, s, 215, 325, s * 0.45), ink)
        cv.fill(fr.rbox(s * 0.2, v - s * 0.2, s * 0.26, s * 0.3, s * 0.26), hex_rgb("#FF6F8E"))


def draw_face(cv, fr, face):
    ex, ey, er = face.get("ex", 0.31), face.get("ey", 0.05), face.get("er", 0.145)
    my, ms = face.get("my", -0.2), face.get("ms", 0.14)
    if face.get("cheeks", True):
        blush = with_alpha(hex_rgb(face.get("blush", "#FF7A9A")), face.get("blush_a", 0.5))
        for side in (-1, 1):
            cv.fill(fr.ellipse(side * (ex + 0.11), ey - er - 0.08, 0.11, 0.065), blush)
    ink = hex_rgb(face["ink"]) if "ink" in face else INK
    for side in (-1, 1):
        draw_eye(cv, fr, face["eyes"], side * ex, ey, er, side > 0, ink)
    draw_mouth(cv, fr, face["mouth"], my, ms, ink)


def draw_level_number(cv, fr, level, colour=WHITE, edge=None):
    """The level cue: the level's number low on the body."""
    text = str(level + 1)
    height = 0.22
    edge = edge or with_alpha(INK, 0.7)
    cv.fill(text_shape(fr, text, 0, -0.62, height, width_ratio=0.34), edge)
    cv.fill(text_shape(fr, text, 0, -0.62, height, width_ratio=0.17), colour)


def leaf(fr, u, v, length, width, angle):
    a = math.radians(angle)
    cu, cv_ = u + math.cos(a) * length * 0.5, v + math.sin(a) * length * 0.5
    return fr.ellipse(cu, cv_, length * 0.5, width * 0.5, angle=-angle)


# -- the "Pomvex" skin: glossy fruit ----------------------------------------

GREEN_LEAF = hex_rgb("#4CB944")
STEM = hex_rgb("#7A4B2A")


def pomvex_cherry(cv, fr, clip, rng, base):
    cv.fill(fr.polyline([(0.02, 0.97), (0.06, 0.8), (0.0, 0.66)], 0.07) & clip, STEM)
    cv.fill(leaf(fr, 0.05, 0.8, 0.36, 0.17, 25) & clip, GREEN_LEAF)


def pomvex_grape(cv, fr, clip, rng, base):
    light = lighten(base, 0.25)
    for i in range(9):
        a = math.radians(90 + i * 40)
        u, v = 0.72 * math.cos(a), 0.72 * math.sin(a)
        cv.fill(fr.circle(u, v, 0.2) & clip, light)
        cv.fill(fr.circle(u - 0.06, v + 0.06, 0.06) & clip, with_alpha(WHITE, 0.5))
    cv.fill(leaf(fr, -0.05, 0.82, 0.34, 0.16, 160) & clip, GREEN_LEAF)


def pomvex_tangerine(cv, fr, clip, rng, base):
    for u, v in scatter(rng, 60, 0.9, 0.1):
        cv.fill(fr.circle(u, v, 0.022) & clip, with_alpha(darken(base, 0.25), 0.55))
    cv.fill(fr.circle(0.0, 0.83, 0.06) & clip, hex_rgb("#5D8C2A"))
    cv.fill(leaf(fr, 0.04, 0.84, 0.4, 0.18, 20) & clip, GREEN_LEAF)


def pomvex_lemon(cv, fr, clip, rng, base):
    rind = lighten(base, 0.65)
    cv.fill(fr.circle(0, 0, 0.8) - fr.circle(0, 0, 0.74), rind)
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        cv.fill(fr.polyline([(0.12 * math.cos(a), 0.12 * math.sin(a)),
                             (0.72 * math.cos(a), 0.72 * math.sin(a))], 0.04), with_alpha(rind, 0.7))


def pomvex_kiwi(cv, fr, clip, rng, base):
    cv.fill(clip - fr.circle(0, 0, 0.8), hex_rgb("#8A6A3F"))
    cv.fill(fr.circle(0, 0, 0.8), radial_paint(fr.px(0, 0), fr.len(0.8),
                                               [(0.0, lighten(base, 0.6)), (0.4, lighten(base, 0.2)), (1.0, base)]))
    for i in range(14):
        a = math.radians(i * (360 / 14))
        u, v = 0.6 * math.cos(a), 0.6 * math.sin(a)
        cv.fill(fr.ellipse(u, v, 0.055, 0.028, angle=-i * (360 / 14)), hex_rgb("#2B2420"))


def pomvex_peach(cv, fr, clip, rng, base):
    cv.fill(fr.arc(0.55, 0.3, 0.6, 120, 200, 0.05) & clip, with_alpha(darken(base, 0.2), 0.7))
    for u, v in scatter(rng, 26, 0.85, 0.15):
        cv.fill(fr.circle(u, v, 0.018) & clip, with_alpha(WHITE, 0.45))
    cv.fill(leaf(fr, -0.05, 0.86, 0.42, 0.18, 150) & clip, GREEN_LEAF)


def pomvex_blueberry(cv, fr, clip, rng, base):
    cv.fill(fr.star(0, 0.7, 0.2, 0.08, 5) & clip, darken(base, 0.45))
    cv.fill(fr.circle(0, 0.7, 0.06), darken(base, 0.65))
    for u, v in scatter(rng, 14, 0.85, 0.3):
        cv.fill(fr.circle(u, v, 0.03) & clip, with_alpha(WHITE, 0.3))


def pomvex_lime(cv, fr, clip, rng, base):
    # Zest pores over the skin and a small leaf on top.
    for u, v in scatter(rng, 60, 0.9, 0.1):
        cv.fill(fr.circle(u, v, 0.022) & clip, with_alpha(darken(base, 0.35), 0.55))
    leaf = fr.polygon([(0.0, 0.78), (0.22, 0.98), (0.36, 0.86), (0.14, 0.74)])
    cv.fill(leaf.grow(fr.len(0.02)), darken(base, 0.55))
    cv.fill(leaf, lighten(base, 0.25))


def pomvex_coconut(cv, fr, clip, rng, base):
    fibre = lighten(base, 0.3)
    for u, v in scatter(rng, 70, 0.9, 0.11):
        a = rng.uniform(0, math.pi)
        du, dv = 0.06 * math.cos(a), 0.06 * math.sin(a)
        cv.fill(fr.polyline([(u - du, v - dv), (u + du, v + dv)], 0.025) & clip, with_alpha(fibre, 0.6))
    for u, v in ((-0.14, 0.72), (0.14, 0.72), (0.0, 0.55)):
        cv.fill(fr.circle(u, v, 0.065), darken(base, 0.5))


def pomvex_honeydew(cv, fr, clip, rng, base):
    net = with_alpha(lighten(base, 0.7), 0.8)
    for k in range(-4, 5):
        cv.fill(fr.arc(k * 0.45 - 1.2, -1.4, 2.1, 15, 75, 0.035) & clip, net)
        cv.fill(fr.arc(-k * 0.45 + 1.2, -1.4, 2.1, 105, 165, 0.035) & clip, net)


def pomvex_dragonfruit(cv, fr, clip, rng, base):
    green = hex_rgb("#5ACB5A")
    for i in range(10):
        a = math.radians(i * 36 + 18)
        tip = (1.0 * math.cos(a), 1.0 * math.sin(a))
        l = (0.78 * math.cos(a - 0.2), 0.78 * math.sin(a - 0.2))
        r = (0.78 * math.cos(a + 0.2), 0.78 * math.sin(a + 0.2))
        cv.fill(fr.polygon([l, tip, r]) & clip, green)
    gold = hex_rgb("#FFD23F")
    crown = fr.polygon([(-0.3, 0.52), (-0.34, 0.82), (-0.16, 0.66), (0.0, 0.88),
                        (0.16, 0.66), (0.34, 0.82), (0.3, 0.52)])
    cv.fill(crown.grow(fr.len(0.025)), darken(gold, 0.45))
    cv.fill(crown, gold)
    cv.fill(fr.circle(0, 0.88, 0.05), hex_rgb("#FF5FA2"))


POMVEX_PIECES = [
    # (name, base colour, pattern, face)
    ("Cherry", "#E8344E", pomvex_cherry, dict(eyes="oval", mouth="smile")),
    ("Grape", "#9B5DE5", pomvex_grape, dict(eyes="happy", mouth="o", ey=0.0)),
    ("Tangerine", "#FF9A1F", pomvex_tangerine, dict(eyes="oval", mouth="open")),
    ("Lemon", "#FFD93B", pomvex_lemon, dict(eyes="wink", mouth="tongue", blush="#FF8A5C")),
    ("Kiwi", "#8CCB3F", pomvex_kiwi, dict(eyes="dot", mouth="cat", er=0.14, ex=0.25, my=-0.18)),
    ("Peach", "#FF9C8E", pomvex_peach, dict(eyes="sleepy", mouth="smile", blush_a=0.7)),
    ("Blueberry", "#4C6EF5", pomvex_blueberry, dict(eyes="oval", mouth="grin")),
    ("Lime", "#2FA85A", pomvex_lime, dict(eyes="happy", mouth="open", ey=0.02)),
    ("Coconut", "#8B5A3C", pomvex_coconut, dict(eyes="oval", mouth="o", ey=0.0, blush="#FF9A7A")),
    ("Honeydew", "#6FD6B4", pomvex_honeydew, dict(eyes="sparkle", mouth="smile")),
    ("Dragonfruit", "#FF3E9D", pomvex_dragonfruit, dict(eyes="star", mouth="grin", ey=0.0, blush="#FFD23F")),
]


def draw_pomvex_piece(cv, fr, level, rng):
    name, base_hex, pattern, face = POMVEX_PIECES[level]
    base = hex_rgb(base_hex)
    clip = draw_ball(cv, fr, base)
    pattern(cv, fr, clip, rng, base)
    finish_ball(cv, fr, base)
    draw_face(cv, fr, face)
    draw_level_number(cv, fr, level)


def polar_band(fr, arms, twist, duty=0.5, u=0.0, v=0.0, phase0=0.0):
    """Spiral or pinwheel bands around (u, v): `arms` bands per turn, each
    twisting `twist` turns from the centre to radius 1. The distance is
    approximated along the band's phase, good for a one-pixel edge."""
    cx, cy = fr.px(u, v)
    s = fr.s

    def sdf(x, y):
        dx, dy = (x - cx) / s, (cy - y) / s
        r = math.hypot(dx, dy)
        phase = math.atan2(dy, dx) / (2 * math.pi) * arms + r * twist * arms + phase0
        f = phase - math.floor(phase)
        # Local band width in pixels: the shorter of the angular and the radial spacing.
        spacing = min(2 * math.pi * max(r, 0.05) / arms, 1.0 / max(abs(twist * arms), 1e-3)) * s
        return (abs(f - 0.5) - duty * 0.5) * spacing
    return Shape(sdf, (cx - s, cy - s, cx + s, cy + s))


def sector(fr, a0, a1, r=1.1):
    pts = [(0.0, 0.0)] + [(r * math.cos(math.radians(a0 + (a1 - a0) * i / 8)),
                           r * math.sin(math.radians(a0 + (a1 - a0) * i / 8))) for i in range(9)]
    return fr.polygon(pts)


# -- the "Candy" skin: sweets -------------------------------------------------


def candy_sparkles(cv, fr, clip, rng, n=18, colour=WHITE, alpha=0.65):
    for u, v in scatter(rng, n, 0.85, 0.18):
        s = rng.uniform(0.025, 0.045)
        cv.fill(fr.rbox(u, v, s, s, s * 0.3, angle=rng.uniform(0, 90)) & clip, with_alpha(colour, alpha))


def candy_gumball(cv, fr, clip, rng, base):
    candy_sparkles(cv, fr, clip, rng, 22)


def candy_mint(cv, fr, clip, rng, base):
    cv.fill(polar_band(fr, 6, 0.35, 0.45) & fr.circle(0, 0, 0.86), with_alpha(WHITE, 0.92))
    cv.fill(fr.circle(0, -0.02, 0.5), lighten(base, 0.75))
    cv.fill(fr.circle(0, 0, 0.9) - fr.circle(0, 0, 0.86), with_alpha(WHITE, 0.6))


def candy_butterscotch(cv, fr, clip, rng, base):
    for r in (0.82, 0.62):
        cv.fill(fr.circle(0, 0, r) - fr.circle(0, 0, r - 0.05), with_alpha(lighten(base, 0.55), 0.7))
    for u, v in scatter(rng, 12, 0.85, 0.2):
        cv.fill(fr.circle(u, v, rng.uniform(0.02, 0.04)) & clip, with_alpha(WHITE, 0.55))


def candy_lemon_drop(cv, fr, clip, rng, base):
    candy_sparkles(cv, fr, clip, rng, 40, alpha=0.85)


def candy_cookie(cv, fr, clip, rng, base):
    chip = hex_rgb("#5A3521")
    for u, v in scatter(rng, 12, 0.8, 0.28):
        if abs(u) < 0.55 and -0.35 < v < 0.3:
            continue  # keep the face clear
        pts = [(u + 0.09 * math.cos(a) * rng.uniform(0.7, 1.2), v + 0.08 * math.sin(a) * rng.uniform(0.7, 1.2))
               for a in [i * math.pi / 3 for i in range(6)]]
        cv.fill(fr.polygon(pts) & clip, chip)
    for u, v in scatter(rng, 30, 0.9, 0.1):
        cv.fill(fr.circle(u, v, 0.018) & clip, with_alpha(darken(base, 0.3), 0.6))


def candy_lollipop(cv, fr, clip, rng, base):
    cv.fill(polar_band(fr, 2, 0.9, 0.42) & clip, with_alpha(WHITE, 0.95))


def candy_blue_gumball(cv, fr, clip, rng, base):
    colours = ["#FFE066", "#FF7EB3", "#FFFFFF", "#7CF5C4"]
    for i, (u, v) in enumerate(scatter(rng, 16, 0.84, 0.24)):
        if abs(u) < 0.5 and -0.35 < v < 0.3:
            continue
        cv.fill(fr.star(u, v, 0.075, 0.035, 5, angle=rng.uniform(0, 72)) & clip, hex_rgb(colours[i % 4]))


def candy_macaron(cv, fr, clip, rng, base):
    cream = hex_rgb("#FFF3E8")
    band = fr.rbox(0, -0.5, 1.2, 0.11, 0.1) & clip
    cv.fill(band.grow(fr.len(0.02)), darken(base, 0.3))
    cv.fill(band, cream)
    for i in range(-8, 9):
        cv.fill(fr.circle(i * 0.12, -0.36, 0.05) & clip & fr.rbox(0, -0.4, 1.2, 0.04, 0), lighten(base, 0.35))


def candy_bonbon(cv, fr, clip, rng, base):
    drizzle = hex_rgb("#FFF1E0")
    pts = [(-0.9 + i * 0.15, 0.55 + (0.12 if i % 2 else -0.05)) for i in range(13)]
    cv.fill(fr.polyline(pts, 0.06) & clip, drizzle)
    cv.fill(fr.heart(0.0, 0.78, 0.1), hex_rgb("#FF6F91"))


def candy_shortcake(cv, fr, clip, rng, base):
    pink = hex_rgb("#FF8FB1")
    pts = [(0.8 * math.cos(math.radians(a)), 0.8 * math.sin(math.radians(a)) + 0.05 * math.sin(math.radians(a * 6)))
           for a in range(0, 361, 10)]
    cv.fill(fr.polyline(pts, 0.07) & clip, with_alpha(pink, 0.9))
    berry = fr.heart(0.0, 0.7, 0.14)
    cv.fill(berry.grow(fr.len(0.02)), darken(hex_rgb("#E8344E"), 0.3))
    cv.fill(berry, hex_rgb("#F0405E"))
    for du, dv in ((-0.05, 0.75), (0.06, 0.72), (0.0, 0.64)):
        cv.fill(fr.ellipse(du, dv, 0.012, 0.02), hex_rgb("#FFE066"))
    cv.fill(leaf(fr, -0.02, 0.82, 0.16, 0.08, 120) | leaf(fr, 0.02, 0.82, 0.16, 0.08, 60), GREEN_LEAF)
    candy_sparkles(cv, fr, clip, rng, 10, colour=pink, alpha=0.8)


def candy_rainbow(cv, fr, clip, rng, base):
    colours = ["#FF8FA3", "#FFB86B", "#FFE66B", "#8BE38B", "#74C7FF", "#A99BFF", "#F59BE6"]
    for i, c in enumerate(colours):
        cv.fill(sector(fr, 90 + i * 360 / 7, 90 + (i + 1) * 360 / 7) & clip, lighten(hex_rgb(c), 0.1))
    cv.fill(fr.circle(0, 0, 0.55), radial_paint(fr.px(0, 0), fr.len(0.55),
                                               [(0.0, with_alpha(WHITE, 0.85)), (1.0, with_alpha(WHITE, 0.0))]))
    for u, v in ((-0.6, 0.55), (0.62, 0.5), (0.55, -0.6), (-0.58, -0.55)):
        cv.fill(fr.star(u, v, 0.1, 0.035, 4), WHITE)


CANDY_PIECES = [
    ("Gumball", "#FF7EB3", candy_gumball, dict(eyes="oval", mouth="smile")),
    ("MintSwirl", "#40CFA8", candy_mint, dict(eyes="happy", mouth="tongue")),
    ("Butterscotch", "#FFA928", candy_butterscotch, dict(eyes="dot", mouth="o", er=0.15)),
    ("LemonDrop", "#FFE04D", candy_lemon_drop, dict(eyes="oval", mouth="cat", blush="#FF8A5C")),
    ("Cookie", "#D9A066", candy_cookie, dict(eyes="happy", mouth="open")),
    ("Lollipop", "#FF4F6D", candy_lollipop, dict(eyes="oval", mouth="grin", blush="#FFFFFF", blush_a=0.0)),
    ("BlueGumball", "#4D9CFF", candy_blue_gumball, dict(eyes="sparkle", mouth="smile")),
    ("Macaron", "#B49AFF", candy_macaron, dict(eyes="sleepy", mouth="cat", ey=0.12, my=-0.1)),
    ("Bonbon", "#7A4A2E", candy_bonbon, dict(eyes="oval", mouth="tongue", ey=0.0, my=-0.24, blush="#FF8FA3")),
    ("Shortcake", "#FFEBDD", candy_shortcake, dict(eyes="wink", mouth="open")),
    ("Rainbow", "#FF9BD6", candy_rainbow, dict(eyes="star", mouth="grin", ey=0.0)),
]


def draw_candy_piece(cv, fr, level, rng):
    name, base_hex, pattern, face = CANDY_PIECES[level]
    base = hex_rgb(base_hex)
    clip = draw_ball(cv, fr, base, gloss=0.5, shade=0.22)
    pattern(cv, fr, clip, rng, base)
    # A sugar-glass rim: a thin light ring inside the outline.
    cv.fill(fr.circle(0, 0, 1.0 - OUTLINE) - fr.circle(0, 0, 1.0 - OUTLINE - 0.035), with_alpha(WHITE, 0.45))
    finish_ball(cv, fr, base, outline=darken(base, 0.5 if level != 9 else 0.3), highlight=0.7)
    draw_face(cv, fr, face)
    draw_level_number(cv, fr, level)


# -- the "Planets" skin: space ----------------------------------------------


def craters(cv, fr, clip, rng, base, n, rmin, rmax, avoid_face=True):
    for u, v in scatter(rng, n, 0.82, rmax * 1.6):
        if avoid_face and abs(u) < 0.5 and -0.35 < v < 0.28:
            continue
        r = rng.uniform(rmin, rmax)
        cv.fill(fr.circle(u, v, r) & clip, darken(base, 0.18))
        cv.fill((fr.circle(u, v, r) - fr.circle(u + r * 0.18, v - r * 0.18, r * 0.95)) & clip,
                with_alpha(lighten(base, 0.4), 0.8))


def planet_moon(cv, fr, clip, rng, base):
    craters(cv, fr, clip, rng, base, 10, 0.07, 0.16)


def planet_mercury(cv, fr, clip, rng, base):
    craters(cv, fr, clip, rng, base, 22, 0.04, 0.09)


def planet_mars(cv, fr, clip, rng, base):
    dark = with_alpha(darken(base, 0.3), 0.7)
    for u, v, r in ((-0.5, -0.45, 0.22), (-0.35, -0.6, 0.18), (0.55, 0.25, 0.16), (0.6, -0.4, 0.12)):
        cv.fill(fr.ellipse(u, v, r * 1.4, r, angle=20) & clip, dark)
    cv.fill(fr.ellipse(0, 0.98, 0.45, 0.2) & clip, hex_rgb("#FFF4EE"))


def planet_venus(cv, fr, clip, rng, base):
    for k, v in enumerate((0.62, 0.35, -0.45, -0.7)):
        c = lighten(base, 0.4) if k % 2 == 0 else darken(base, 0.12)
        cv.fill(fr.arc(0.3 * (1 if k % 2 else -1), v - 1.6, 1.6, 50, 130, 0.09) & clip, with_alpha(c, 0.8))


def planet_earth(cv, fr, clip, rng, base):
    land = hex_rgb("#4CC36B")
    blobs = [(-0.55, 0.45, 0.25), (-0.35, 0.6, 0.2), (-0.7, 0.2, 0.15),
             (0.6, -0.35, 0.22), (0.45, -0.55, 0.2), (0.7, -0.15, 0.14), (0.5, 0.65, 0.12)]
    shape = None
    for u, v, r in blobs:
        s = fr.circle(u, v, r)
        shape = s if shape is None else shape | s
    cv.fill(shape & clip, land)
    for u, v, l in ((-0.2, -0.72, 0.3), (0.1, 0.82, 0.25), (0.55, 0.3, 0.18)):
        cv.fill(fr.polyline([(u - l, v), (u + l, v)], 0.08) & clip, with_alpha(WHITE, 0.85))


def planet_uranus(cv, fr, clip, rng, base):
    cv.fill(fr.rbox(0, 0.55, 1.2, 0.09, 0) & clip, with_alpha(lighten(base, 0.4), 0.7))
    cv.fill(fr.rbox(0, -0.55, 1.2, 0.06, 0) & clip, with_alpha(darken(base, 0.1), 0.7))


def planet_neptune(cv, fr, clip, rng, base):
    cv.fill(fr.ellipse(0.45, -0.5, 0.2, 0.11, angle=-10) & clip, darken(base, 0.35))
    for u, v, l in ((-0.45, 0.55, 0.25), (0.3, 0.68, 0.18), (-0.55, -0.5, 0.15)):
        cv.fill(fr.polyline([(u - l, v), (u + l, v + 0.03)], 0.05) & clip, with_alpha(WHITE, 0.75))


def planet_saturn(cv, fr, clip, rng, base):
    for v, c in ((0.55, lighten(base, 0.3)), (0.35, darken(base, 0.1)), (-0.32, darken(base, 0.08))):
        cv.fill(fr.rbox(0, v, 1.2, 0.07, 0) & clip, with_alpha(c, 0.75))
    ring_outer = fr.ellipse(0, -0.55, 1.05, 0.22, angle=8)
    ring = (ring_outer - fr.ellipse(0, -0.55, 0.85, 0.12, angle=8)) & clip
    cv.fill(ring.grow(fr.len(0.015)) & clip, darken(base, 0.45))
    cv.fill(ring, hex_rgb("#FFF0C9"))


def planet_jupiter(cv, fr, clip, rng, base):
    bands = [(0.75, 0.08, lighten(base, 0.35)), (0.5, 0.07, darken(base, 0.15)), (0.32, 0.05, lighten(base, 0.45)),
             (-0.38, 0.06, darken(base, 0.18)), (-0.6, 0.08, lighten(base, 0.35)), (-0.82, 0.06, darken(base, 0.2))]
    for v, h, c in bands:
        pts = [(-1.1 + i * 0.2, v + 0.03 * math.sin(i * 1.7)) for i in range(12)]
        cv.fill(fr.polyline(pts, h * 2) & clip, with_alpha(c, 0.8))
    spot = fr.ellipse(0.42, -0.5, 0.2, 0.12)
    cv.fill(spot.grow(fr.len(0.03)) & clip, lighten(base, 0.4))
    cv.fill(spot & clip, hex_rgb("#C0462E"))


def planet_sun(cv, fr, clip, rng, base):
    cv.fill(clip, radial_paint(fr.px(0, 0), fr.len(1.0),
                               [(0.0, hex_rgb("#FFF4A8")), (0.55, hex_rgb("#FFD23F")), (1.0, hex_rgb("#FF8A1F"))]))
    for i in range(12):
        a = math.radians(i * 30 + 15)
        tip = (0.97 * math.cos(a), 0.97 * math.sin(a))
        l = (0.8 * math.cos(a - 0.13), 0.8 * math.sin(a - 0.13))
        r = (0.8 * math.cos(a + 0.13), 0.8 * math.sin(a + 0.13))
        cv.fill(fr.polygon([l, tip, r]) & clip, with_alpha(hex_rgb("#FF6A1F"), 0.75))


def planet_galaxy(cv, fr, clip, rng, base):
    arms = polar_band(fr, 2, -0.55, 0.32)
    cv.fill(arms & clip, radial_paint(fr.px(0, 0), fr.len(1.0),
                                      [(0.0, hex_rgb("#FFE3FF")), (0.5, hex_rgb("#E58CFF")), (1.0, hex_rgb("#6D5BFF"))]))
    cv.fill(fr.circle(0, 0, 0.45), radial_paint(fr.px(0, 0), fr.len(0.45),
                                               [(0.0, with_alpha(hex_rgb("#FFF6D8"), 0.9)), (1.0, with_alpha(WHITE, 0.0))]))
    for u, v in scatter(rng, 18, 0.9, 0.15):
        if abs(u) < 0.5 and -0.35 < v < 0.28:
            continue
        cv.fill(fr.star(u, v, rng.uniform(0.03, 0.06), 0.015, 4) & clip, WHITE)


PLANET_PIECES = [
    ("Moon", "#D3D9E6", planet_moon, dict(eyes="sleepy", mouth="smile")),
    ("Mercury", "#A48A7C", planet_mercury, dict(eyes="dot", mouth="o")),
    ("Mars", "#E0583A", planet_mars, dict(eyes="oval", mouth="smile")),
    ("Venus", "#F7E4A3", planet_venus, dict(eyes="happy", mouth="cat", blush="#FF8A5C")),
    ("Earth", "#3D8BFF", planet_earth, dict(eyes="oval", mouth="open")),
    ("Uranus", "#72DDEA", planet_uranus, dict(eyes="sleepy", mouth="o")),
    ("Neptune", "#3A50D0", planet_neptune, dict(eyes="sparkle", mouth="smile")),
    ("Saturn", "#E6B267", planet_saturn, dict(eyes="happy", mouth="tongue", ey=0.16, my=-0.08)),
    ("Jupiter", "#D48F62", planet_jupiter, dict(eyes="oval", mouth="grin", ey=0.08)),
    ("Sun", "#FFB627", planet_sun, dict(eyes="happy", mouth="open", blush="#FF5A3C")),
    ("Galaxy", "#4B2A9E", planet_galaxy, dict(eyes="star", mouth="smile", blush="#FF8AD8", ink="#FFF6FF")),
]


def draw_planet_piece(cv, fr, level, rng):
    name, base_hex, pattern, face = PLANET_PIECES[level]
    base = hex_rgb(base_hex)
    clip = draw_ball(cv, fr, base, gloss=0.3, shade=0.35)
    pattern(cv, fr, clip, rng, base)
    inner = fr.circle(0, 0, 1.0 - OUTLINE)
    # Night side: a wide soft shadow on the lower right; an atmosphere glow on the upper left.
    cv.fill(inner - fr.circle(-0.22, 0.2, 1.02), with_alpha(hex_rgb("#10132E"), 0.35))
    cv.fill(inner - fr.circle(0.06, -0.06, 0.98), with_alpha(lighten(base, 0.7), 0.5))
    outline = hex_rgb("#FF7A1F") if name == "Sun" else hex_rgb("#1A1D3D")
    cv.fill(fr.circle(0, 0, 1.0) - inner, outline)
    cv.fill(fr.ellipse(-0.45, 0.5, 0.22, 0.1, angle=38), with_alpha(WHITE, 0.35))
    draw_face(cv, fr, dict(face, er=face.get("er", 0.12), ex=face.get("ex", 0.27)))
    draw_level_number(cv, fr, level)


SKIN_PIECE_DRAWERS = {
    "Pomvex": (draw_pomvex_piece, POMVEX_PIECES),
    "Candy": (draw_candy_piece, CANDY_PIECES),
    "Planets": (draw_planet_piece, PLANET_PIECES),
}


# --------------------------------------------------------------------------
# Board geometry (world units) shared by the art and the catalogue
# --------------------------------------------------------------------------

CAMERA_ORTHO_SIZE = 5.0          # half the screen height; the shake resets it to this value
REFERENCE_ASPECT = (9, 16)       # portrait phone
INNER_HALF_WIDTH = 2.12          # container inner faces at x = +-2.12
WALL_VISUAL = 0.3                # drawn wall thickness
FLOOR_TOP = -3.8                 # inner face of the floor
FLOOR_VISUAL = 0.45              # drawn floor thickness
RIM_Y = 2.75                     # top of the drawn walls, above the danger line
COLLIDER_THICKNESS = 1.0         # colliders are thicker than drawn so nothing tunnels through
LID_Y = 10.0                     # inner face of the invisible lid, far above the screen top (5)
PITCHER_Y = 2.5                  # dropper height
THROW_OFFSET_Y = -0.15           # throwFruitPos under the dropper: world y 2.35
DANGER_LINE_Y = 2.05
GRAVITY = -30.0

CUP_LEFT = -(INNER_HALF_WIDTH + WALL_VISUAL)
CUP_BOTTOM = FLOOR_TOP - FLOOR_VISUAL
CUP_PPU = 125                    # 4.84 x 7.0 units -> 605 x 875 pixels, so the inner faces land on exact pixels
BG_SIZE = (7.5, 10.0)            # covers screens from 3:4 to 9:16 at the camera's height
BG_PPU = 96


def piece_radius(level):
    return round(0.25 * 1.19 ** level, 4)


# --------------------------------------------------------------------------
# Skins: colour schemes and the board pictures of each
# --------------------------------------------------------------------------

SKINS = [
    dict(id="Pomvex", desKey="skin_pomvex_des", isWqNotEnable=False, ownBgm=False,
         colors=dict(backgroundColor="#FFF3DC", panelColor="#FFFBF3", accentColor="#FF7A45",
                     textColor="#5A3A22", buttonTextColor="#FFFFFF")),
    dict(id="Candy", desKey="skin_candy_des", isWqNotEnable=False, ownBgm=True,
         colors=dict(backgroundColor="#FFE1F0", panelColor="#FFF7FB", accentColor="#FF5FA2",
                     textColor="#6B2E5A", buttonTextColor="#FFFFFF")),
    dict(id="Planets", desKey="skin_planets_des", isWqNotEnable=True, ownBgm=True,
         colors=dict(backgroundColor="#0E1330", panelColor="#1E2650", accentColor="#7C6CFF",
                     textColor="#E8ECFF", buttonTextColor="#FFFFFF")),
]


def world_frame(cv, left, bottom, ppu):
    """A frame whose units are world units, for a picture whose lower-left
    corner sits at world (left, bottom)."""
    return Frame(-left * ppu, cv.h + bottom * ppu, ppu)


def draw_background(skin_id, w, h):
    cv = Canvas(w, h)
    rng = random.Random("background-" + skin_id)
    everything = full_canvas_shape(cv)
    fr = Frame(w / 2, h / 2, h / 2)  # v from -1 (bottom) to 1 (top)
    if skin_id == "Pomvex":
        cv.fill(everything, linear_paint((0, 0), (0, h), hex_rgb("#FFF7E6"), hex_rgb("#FFD6B0")))
        for j in range(-8, 9):
            for i in range(-6, 7):
                u, v = i * 0.22 + (0.11 if j % 2 else 0.0), j * 0.13
                cv.fill(fr.circle(u, v, 0.035), with_alpha(WHITE, 0.45))
        for _ in range(7):
            u, v, r = rng.uniform(-0.8, 0.8), rng.uniform(-1, 1), rng.uniform(0.15, 0.3)
            cv.fill(fr.circle(u, v, r), with_alpha(hex_rgb("#FFB98A"), 0.18))
    elif skin_id == "Candy":
        cv.fill(everything, linear_paint((0, 0), (0, h), hex_rgb("#FFE4F2"), hex_rgb("#E8D8FF")))
        cv.fill(stripes(fr, 45, 0.2, 0.4, (0, 0, w, h)), with_alpha(WHITE, 0.22))
        colours = ["#FF7EB3", "#FFD23F", "#6EE7C5", "#74C7FF", "#B49AFF", "#FFFFFF"]
        for i, (u, v) in enumerate(scatter_rect(rng, 110, w / h, 1.0, 0.08)):
            a = rng.uniform(0, math.pi)
            du, dv = 0.018 * math.cos(a), 0.018 * math.sin(a)
            cv.fill(fr.polyline([(u - du, v - dv), (u + du, v + dv)], 0.013), with_alpha(hex_rgb(colours[i % 6]), 0.8))
    else:
        cv.fill(everything, linear_paint((0, 0), (0, h), hex_rgb("#090D28"), hex_rgb("#2A1552")))
        for u, v, r, c in ((-0.5, 0.45, 0.5, "#5B3FD9"), (0.55, -0.35, 0.55, "#1E7FB8"), (-0.3, -0.8, 0.4, "#B23FC9")):
            cv.fill(fr.circle(u, v, r), radial_paint(fr.px(u, v), fr.len(r),
                                                     [(0.0, with_alpha(hex_rgb(c), 0.28)), (1.0, with_alpha(hex_rgb(c), 0.0))]))
        for u, v in scatter_rect(rng, 160, w / h, 1.0, 0.04):
            cv.fill(fr.circle(u, v, rng.uniform(0.0025, 0.006)), with_alpha(WHITE, rng.uniform(0.4, 1.0)))
        for u, v in scatter_rect(rng, 14, w / h, 1.0, 0.3):
            cv.fill(fr.star(u, v, 0.02, 0.005, 4), with_alpha(WHITE, 0.9))
    return cv


def draw_cup(skin_id):
    w = round((INNER_HALF_WIDTH + WALL_VISUAL) * 2 * CUP_PPU)
    h = round((RIM_Y - CUP_BOTTOM) * CUP_PPU)
    cv = Canvas(w, h)
    fr = world_frame(cv, CUP_LEFT, CUP_BOTTOM, CUP_PPU)
    inner_h = (RIM_Y - FLOOR_TOP)
    back = fr.rbox(0, FLOOR_TOP + inner_h / 2, INNER_HALF_WIDTH + 0.02, inner_h / 2, 0.0)
    wall_w = WALL_VISUAL / 2
    wall_h = (RIM_Y - CUP_BOTTOM) / 2
    wall_cy = CUP_BOTTOM + wall_h
    walls = [fr.rbox(s * (INNER_HALF_WIDTH + wall_w), wall_cy, wall_w, wall_h, wall_w) for s in (-1, 1)]
    floor = fr.rbox(0, CUP_BOTTOM + FLOOR_VISUAL / 2, INNER_HALF_WIDTH + WALL_VISUAL, FLOOR_VISUAL / 2, 0.16)
    body = walls[0] | walls[1] | floor
    edge = fr.len(0.03)
    if skin_id == "Pomvex":
        cv.fill(back, linear_paint(fr.px(0, RIM_Y), fr.px(0, FLOOR_TOP),
                                   with_alpha(WHITE, 0.18), with_alpha(hex_rgb("#FFE2C4"), 0.55)))
        cv.fill(fr.rbox(-1.4, 0.0, 0.12, 3.0, 0.12), with_alpha(WHITE, 0.25))
        wood = hex_rgb("#E0A062")
        cv.fill(body.grow(edge), hex_rgb("#8A5530"))
        cv.fill(body, linear_paint(fr.px(0, RIM_Y), fr.px(0, CUP_BOTTOM), lighten(wood, 0.25), darken(wood, 0.1)))
        for s in (-1, 1):
            cv.fill(fr.rbox(s * (INNER_HALF_WIDTH + wall_w) - 0.05, wall_cy, 0.035, wall_h - 0.2, 0.035),
                    with_alpha(WHITE, 0.35))
        cv.fill(fr.rbox(0, CUP_BOTTOM + FLOOR_VISUAL - 0.1, INNER_HALF_WIDTH, 0.035, 0.035), with_alpha(WHITE, 0.35))
    elif skin_id == "Candy":
        cv.fill(back, linear_paint(fr.px(0, RIM_Y), fr.px(0, FLOOR_TOP),
                                   with_alpha(WHITE, 0.2), with_alpha(hex_rgb("#FFC2DD"), 0.5)))
        cv.fill(body.grow(edge), hex_rgb("#C2407A"))
        canes = walls[0] | walls[1]
        cv.fill(canes, WHITE)
        cv.fill(stripes(fr, -35, 0.3, 0.45) & canes, hex_rgb("#FF6FA8"))
        cv.fill(floor, linear_paint(fr.px(0, FLOOR_TOP), fr.px(0, CUP_BOTTOM), hex_rgb("#FF9CC8"), hex_rgb("#F0609E")))
        icing = fr.rbox(0, FLOOR_TOP - 0.07, INNER_HALF_WIDTH + WALL_VISUAL, 0.08, 0.08)
        for i in range(-11, 12):
            icing = icing | fr.circle(i * 0.2, FLOOR_TOP - 0.14 - 0.04 * (i % 3), 0.065)
        cv.fill(icing & floor, hex_rgb("#FFF3F8"))
        for u, v in scatter_rect(random.Random("cup-candy"), 26, INNER_HALF_WIDTH, 0.08, 0.1):
            cv.fill(fr.rbox(u, CUP_BOTTOM + 0.14 + v, 0.04, 0.014, 0.014, angle=u * 90),
                    hex_rgb(["#FFE066", "#FFFFFF", "#7CF5C4", "#74C7FF"][int(abs(u) * 10) % 4]))
    else:
        cv.fill(back, linear_paint(fr.px(0, RIM_Y), fr.px(0, FLOOR_TOP),
                                   with_alpha(hex_rgb("#3A4A9A"), 0.12), with_alpha(hex_rgb("#3A4A9A"), 0.4)))
        for k in range(1, 8):
            y = FLOOR_TOP + k * 0.8
            cv.fill(fr.polyline([(-INNER_HALF_WIDTH, y), (INNER_HALF_WIDTH, y)], 0.015), with_alpha(hex_rgb("#7FD8FF"), 0.12))
        metal = hex_rgb("#3B4275")
        cv.fill(body.grow(edge), hex_rgb("#7FE7FF"))
        cv.fill(body, linear_paint(fr.px(CUP_LEFT, 0), fr.px(-CUP_LEFT, 0), lighten(metal, 0.2), darken(metal, 0.2)))
        for s in (-1, 1):
            cv.fill(fr.rbox(s * INNER_HALF_WIDTH, wall_cy + 0.1, 0.02, wall_h - 0.3, 0.02), with_alpha(hex_rgb("#7FE7FF"), 0.8))
        cv.fill(fr.rbox(0, FLOOR_TOP, INNER_HALF_WIDTH, 0.02, 0.02), with_alpha(hex_rgb("#7FE7FF"), 0.8))
        for i in range(-4, 5):
            cv.fill(fr.circle(i * 0.5, CUP_BOTTOM + FLOOR_VISUAL / 2, 0.04), hex_rgb("#7FE7FF"))
    return cv


# --------------------------------------------------------------------------
# Board pictures shared by every skin
# --------------------------------------------------------------------------

DROPPER_SIZE = (1.2, 0.46)
DROPPER_PPU = 200
LINE_PPU = 160
LINE_LENGTH = PITCHER_Y + THROW_OFFSET_Y - FLOOR_TOP
LINE_WIDTH_PX = 10
DANGER_WIDTH_PX = round(INNER_HALF_WIDTH * 2 * LINE_PPU)


def draw_dropper():
    w, h = round(DROPPER_SIZE[0] * DROPPER_PPU), round(DROPPER_SIZE[1] * DROPPER_PPU)
    cv = Canvas(w, h)
    fr = Frame(w / 2, h / 2, h / 2)  # v in -1..1 over the height
    body = (fr.rbox(0, 0.25, 2.3, 0.55, 0.55)
            | fr.circle(-0.75, -0.2, 0.55) | fr.circle(0.75, -0.2, 0.55) | fr.circle(0, -0.3, 0.6))
    cv.fill(body.grow(fr.len(0.1)), hex_rgb("#4A3A5A"))
    cv.fill(body, linear_paint(fr.px(0, 0.8), fr.px(0, -0.9), WHITE, hex_rgb("#D9DCEB")))
    cv.fill(fr.rbox(-0.9, 0.45, 0.8, 0.12, 0.12), with_alpha(WHITE, 0.9))
    for u in (-1.6, 1.6):
        cv.fill(fr.circle(u, 0.25, 0.16), hex_rgb("#FF9AB8"))
    return cv


def draw_guide_line():
    h = round(LINE_LENGTH * LINE_PPU)
    cv = Canvas(LINE_WIDTH_PX, h)
    dash, gap = 24, 16
    y = 0
    while y < h:
        seg = Shape((lambda y0, y1: (lambda x, yy: max(abs(x - LINE_WIDTH_PX / 2) - 2.5, y0 - yy, yy - y1)))(y + 3, y + dash - 3),
                    (0, y, LINE_WIDTH_PX, y + dash))
        cv.fill(seg.grow(2.0), with_alpha(hex_rgb("#2A2040"), 0.35))
        cv.fill(seg, with_alpha(WHITE, 0.95))
        y += dash + gap
    return cv


def draw_danger_line():
    w, h = DANGER_WIDTH_PX, 12
    cv = Canvas(w, h)
    dash, gap = 28, 14
    x = 0
    while x < w:
        seg = Shape((lambda x0, x1: (lambda xx, y: max(abs(y - h / 2) - 2.5, x0 - xx, xx - x1)))(x + 3, x + dash - 3),
                    (x, 0, x + dash, h))
        cv.fill(seg.grow(2.0), with_alpha(hex_rgb("#7A1020"), 0.45))
        cv.fill(seg, hex_rgb("#FF4D5E"))
        x += dash + gap
    return cv


# --------------------------------------------------------------------------
# Interface pictures (white and greys, tinted by the interface)
# --------------------------------------------------------------------------

GREY = lambda g, a=1.0: (g, g, g, a)  # noqa: E731


def soft_shadow(cv, shape, blur_px, alpha):
    """A blurred shadow by layered offsets of the outline."""
    steps = 6
    for i in range(steps):
        grow = blur_px * (i + 1) / steps
        cv.fill(shape.grow(grow), (0, 0, 0, alpha / steps))


def draw_button_bg(size=128, radius=40, lip=10):
    cv = Canvas(size, size)

    def pbox(x0, y0, x1, y1, r):  # a rounded box given in pixels
        return Frame((x0 + x1) / 2, (y0 + y1) / 2, 1).rbox(0, 0, (x1 - x0) / 2, (y1 - y0) / 2, r)
    cv.fill(pbox(0, 0, size, size, radius), GREY(0.62))
    body = pbox(0, 0, size, size - lip, radius)
    cv.fill(body, linear_paint((0, 0), (0, size - lip), WHITE, GREY(0.86)))
    cv.fill(pbox(radius * 0.6, 6, size - radius * 0.6, 14, 4), with_alpha(WHITE, 0.9))
    border = radius + 4
    return cv, dict(left=border, bottom=border + lip, right=border, top=border)


def draw_flat_bg(size=96, radius=30):
    cv = Canvas(size, size)
    cv.fill(Frame(size / 2, size / 2, 1).rbox(0, 0, size / 2, size / 2, radius), WHITE)
    b = radius + 4
    return cv, dict(left=b, bottom=b, right=b, top=b)


def draw_panel_bg(size=192, inset=14, radius=52):
    cv = Canvas(size, size)
    c = size / 2
    panel = Frame(c, c - 4, 1).rbox(0, 0, c - inset, c - inset, radius)
    soft_shadow(cv, Frame(c, c + 2, 1).rbox(0, 0, c - inset, c - inset, radius), inset - 2, 0.35)
    cv.fill(panel, WHITE)
    cv.fill(panel - panel.grow(-4), GREY(0.9))
    b = inset + radius + 6
    return cv, dict(left=b, bottom=b, right=b, top=b)


def draw_round_button(size=160, lip=10):
    cv = Canvas(size, size)
    r = size / 2
    cv.fill(Frame(r, r, 1).circle(0, 0, r), GREY(0.62))
    cv.fill(Frame(r, r - lip / 2, 1).circle(0, 0, r - lip / 2),
            linear_paint((0, 0), (0, size - lip), WHITE, GREY(0.86)))
    return cv


def draw_toggle(on, w=176, h=96):
    cv = Canvas(w, h)
    fr = Frame(w / 2, h / 2, h / 2)
    track = fr.rbox(0, 0, w / h * 0.95, 0.8, 0.8)
    cv.fill(track.grow(3), with_alpha(BLACK, 0.12))
    cv.fill(track, hex_rgb("#5AD07A") if on else hex_rgb("#C9C9D4"))
    knob_u = (w / h * 0.95 - 0.8) * (1 if on else -1)
    soft_shadow(cv, fr.circle(knob_u, -0.05, 0.66), 4, 0.25)
    cv.fill(fr.circle(knob_u, 0, 0.66), WHITE)
    return cv


def draw_spinner(size=128):
    cv = Canvas(size, size)
    fr = Frame(size / 2, size / 2, size / 2)
    for i in range(12):
        a = math.radians(90 - i * 30)
        cv.fill(fr.circle(0.7 * math.cos(a), 0.7 * math.sin(a), 0.08 + 0.06 * (1 - i / 12)),
                with_alpha(WHITE, 1.0 - i * 0.07))
    return cv


def draw_particle_dot(size=64):
    cv = Canvas(size, size)
    fr = Frame(size / 2, size / 2, size / 2)
    cv.fill(fr.circle(0, 0, 1.0), radial_paint(fr.px(0, 0), fr.len(1.0),
                                              [(0.0, WHITE), (0.25, with_alpha(WHITE, 0.85)),
                                               (0.6, with_alpha(WHITE, 0.3)), (1.0, with_alpha(WHITE, 0.0))]))
    return cv


def draw_particle_star(size=64):
    cv = Canvas(size, size)
    fr = Frame(size / 2, size / 2, size / 2)
    cv.fill(fr.circle(0, 0, 0.7), radial_paint(fr.px(0, 0), fr.len(0.7),
                                              [(0.0, with_alpha(WHITE, 0.6)), (1.0, with_alpha(WHITE, 0.0))]))
    cv.fill(fr.star(0, 0, 0.95, 0.18, 4), WHITE)
    return cv


def draw_white(size=4):
    cv = Canvas(size, size)
    cv.fill(full_canvas_shape(cv), WHITE)
    return cv


def icon_shape(fr, name):
    """White glyphs on a 128 picture, frame units -1..1."""
    if name == "Settings":
        teeth = None
        for i in range(8):
            a = i * 45
            t = fr.rbox(0.68 * math.cos(math.radians(a)), 0.68 * math.sin(math.radians(a)), 0.16, 0.15, 0.05, angle=-a)
            teeth = t if teeth is None else teeth | t
        return (fr.circle(0, 0, 0.64) | teeth) - fr.circle(0, 0, 0.27)
    if name == "Shake":
        s = fr.circle(0, -0.05, 0.4) - fr.circle(-0.12, 0.07, 0.1)
        for side in (-1, 1):
            s = s | fr.arc(0, -0.05, 0.62, 90 - side * 90 - 35, 90 - side * 90 + 35, 0.11, 12)
            s = s | fr.arc(0, -0.05, 0.84, 90 - side * 90 - 28, 90 - side * 90 + 28, 0.11, 12)
        return s
    if name == "Skin":
        s = fr.ellipse(0, 0, 0.85, 0.72)
        s = s - fr.circle(0.38, -0.3, 0.16)
        for u, v in ((-0.45, 0.15), (-0.12, 0.42), (0.28, 0.35), (-0.35, -0.32)):
            s = s - fr.circle(u, v, 0.13)
        return s
    if name == "Close":
        return fr.polyline([(-0.55, -0.55), (0.55, 0.55)], 0.24) | fr.polyline([(-0.55, 0.55), (0.55, -0.55)], 0.24)
    if name == "Sound":
        s = fr.rbox(-0.55, 0, 0.17, 0.22, 0.05) | fr.polygon([(-0.45, 0.22), (-0.05, 0.6), (-0.05, -0.6), (-0.45, -0.22)])
        return s | fr.arc(-0.05, 0, 0.35, -45, 45, 0.12, 10) | fr.arc(-0.05, 0, 0.65, -48, 48, 0.12, 12)
    if name == "Music":
        s = fr.ellipse(-0.38, -0.5, 0.22, 0.17, angle=20) | fr.ellipse(0.45, -0.35, 0.22, 0.17, angle=20)
        s = s | fr.polyline([(-0.2, -0.5), (-0.2, 0.55)], 0.11) | fr.polyline([(0.63, -0.35), (0.63, 0.7)], 0.11)
        return s | fr.polygon([(-0.255, 0.45), (0.685, 0.72), (0.685, 0.5), (-0.255, 0.23)])
    if name == "Vibration":
        s = fr.rbox(0, 0, 0.32, 0.62, 0.1) - fr.rbox(0, 0.02, 0.22, 0.46, 0.03)
        s = s | fr.circle(0, -0.53, 0.05)
        for side in (-1, 1):
            pts = [(side * (0.52 + (0.1 if i % 2 else 0.0)), 0.45 - i * 0.18) for i in range(6)]
            s = s | fr.polyline(pts, 0.09)
        return s
    if name == "Video":
        s = fr.rbox(0, 0, 0.82, 0.58, 0.2)
        return s - fr.polygon([(-0.22, 0.32), (-0.22, -0.32), (0.35, 0.0)])
    if name == "Trophy":
        cup = (fr.circle(0, 0.35, 0.5) & fr.rbox(0, 0.1, 0.6, 0.25, 0)) | fr.rbox(0, 0.52, 0.5, 0.18, 0.04)
        handles = fr.arc(-0.5, 0.42, 0.2, 90, 270, 0.1, 10) | fr.arc(0.5, 0.42, 0.2, -90, 90, 0.1, 10)
        stem = fr.rbox(0, -0.35, 0.09, 0.2, 0.02) | fr.rbox(0, -0.62, 0.38, 0.1, 0.05)
        return (cup | handles | stem) - fr.star(0, 0.36, 0.19, 0.08, 5)
    if name == "Home":
        roof = fr.polygon([(-0.8, 0.05), (0.0, 0.78), (0.8, 0.05)])
        body = fr.rbox(0, -0.3, 0.55, 0.42, 0.06)
        return (roof | body) - fr.rbox(0, -0.46, 0.15, 0.27, 0.06)
    raise KeyError(name)


ICON_NAMES = ["Settings", "Shake", "Skin", "Close", "Sound", "Music", "Vibration", "Video", "Trophy", "Home"]


def draw_icon(name, size=128):
    cv = Canvas(size, size)
    fr = Frame(size / 2, size / 2, size / 2 * 0.92)
    cv.fill(icon_shape(fr, name), WHITE)
    return cv


# --------------------------------------------------------------------------
# Skin pictures built from the pieces: preview, evolution chart, skin icon
# --------------------------------------------------------------------------


def piece_canvas(skin_id, level, size):
    draw, _ = SKIN_PIECE_DRAWERS[skin_id]
    cv = Canvas(size, size)
    # The same seed at every size, so the preview matches the board piece.
    draw(cv, Frame(size / 2, size / 2, size / 2), level, random.Random("%s-%d" % (skin_id, level)))
    return cv


def draw_wheel(skin, size=400):
    """The evolution chart: the eleven levels clockwise from the top, growing,
    with arrows between them around the skin's panel colour."""
    cv = Canvas(size, size)
    fr = Frame(size / 2, size / 2, size / 2)
    colours = skin["colors"]
    panel = hex_rgb(colours["panelColor"])
    accent = hex_rgb(colours["accentColor"])
    cv.fill(fr.circle(0, 0, 0.99), darken(accent, 0.2))
    cv.fill(fr.circle(0, 0, 0.955), with_alpha(panel, 0.95))
    ring_r = 0.7
    cv.fill(fr.circle(0, 0, ring_r + 0.012) - fr.circle(0, 0, ring_r - 0.012), with_alpha(accent, 0.5))
    n = 11
    for i in range(n - 1):  # no arrow from the top level back to the first: two top pieces vanish
        a = math.radians(90 - (i + 0.5) * 360 / n)
        # arrowheads between neighbours, pointing clockwise
        tip = (ring_r * math.cos(a - 0.05), ring_r * math.sin(a - 0.05))
        back = a + 0.06
        l = ((ring_r + 0.05) * math.cos(back), (ring_r + 0.05) * math.sin(back))
        r = ((ring_r - 0.05) * math.cos(back), (ring_r - 0.05) * math.sin(back))
        cv.fill(fr.polygon([l, tip, r]), accent)
    for level in range(n):
        a = math.radians(90 - level * 360 / n)
        d = round(size * (0.125 + 0.075 * level / 10))
        pc = piece_canvas(skin["id"], level, d)
        cx, cy = fr.px(ring_r * math.cos(a), ring_r * math.sin(a))
        cv.paste(pc, round(cx - d / 2), round(cy - d / 2))
    # In the middle, a clockwise arrow: the direction of growth.
    cv.fill(fr.circle(0, 0, 0.36), with_alpha(accent, 0.12))
    cv.fill(fr.arc(0, 0, 0.22, 150, -160, 0.09, 30), with_alpha(accent, 0.85))
    a = math.radians(-160)
    eu, ev = 0.22 * math.cos(a), 0.22 * math.sin(a)
    tu, tv = math.sin(a), -math.cos(a)  # clockwise tangent
    nu, nv = math.cos(a), math.sin(a)
    cv.fill(fr.polygon([(eu + nu * 0.1, ev + nv * 0.1), (eu + tu * 0.13, ev + tv * 0.13),
                        (eu - nu * 0.1, ev - nv * 0.1)]),
            with_alpha(accent, 0.85))
    return cv


def draw_skin_icon(skin, size=200):
    cv = Canvas(size, size)
    fr = Frame(size / 2, size / 2, size / 2)
    colours = skin["colors"]
    box = fr.rbox(0, 0, 0.97, 0.97, 0.28)
    cv.fill(box, linear_paint((0, 0), (0, size), lighten(hex_rgb(colours["backgroundColor"]), 0.2),
                              darken(hex_rgb(colours["backgroundColor"]), 0.08)))
    cv.fill(box - box.grow(-fr.len(0.05)), hex_rgb(colours["accentColor"]))
    for level, u, v, d in ((0, -0.55, -0.5, 0.5), (4, -0.42, 0.35, 0.72), (10, 0.3, -0.15, 1.15)):
        px = round(fr.len(d))
        pc = piece_canvas(skin["id"], level, px)
        cx, cy = fr.px(u, v)
        cv.paste(pc, round(cx - px / 2), round(cy - px / 2))
    return cv


# --------------------------------------------------------------------------
# Sound synthesis
# --------------------------------------------------------------------------

SE_RATE = 44100
MUSIC_RATE = 22050
TWO_PI = 2.0 * math.pi

NOTE_INDEX = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6,
              "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def note_hz(name):
    """'A4' -> 440.0; 'C#5', 'Bb3' accepted."""
    pitch, octave = name[:-1], int(name[-1])
    midi = 12 * (octave + 1) + NOTE_INDEX[pitch]
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def midi_hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def buffer(seconds, rate):
    return [0.0] * int(round(seconds * rate))


def add_tone(buf, rate, start, dur, freq, amp, partials=((1.0, 1.0),), attack=0.005, decay=None,
             release=0.02, glide_to=None, vibrato=(0.0, 0.0), wrap=False):
    """Adds a tone: partials are (frequency ratio, relative amplitude); the
    envelope rises over `attack`, then decays exponentially with time constant
    `decay` (None holds), and fades out over `release` at the end. A glide
    moves the pitch exponentially to `glide_to`. With `wrap`, samples past the
    end continue at the start (seamless loops)."""
    n = int(dur * rate)
    i0 = int(start * rate)
    length = len(buf)
    # Partials at or above 90 % of the Nyquist frequency would fold back as harsh aliases.
    top = max(freq, glide_to or freq) * (1.0 + vibrato[1])
    partials = [(ratio, a) for ratio, a in partials if top * ratio < 0.45 * rate]
    if not partials:
        return
    phases = [0.0] * len(partials)
    vib_rate, vib_depth = vibrato
    rel_n = max(1, int(release * rate))
    att_n = max(1, int(attack * rate))
    for k in range(n):
        t = k / rate
        if glide_to:
            f = freq * (glide_to / freq) ** (k / n)
        else:
            f = freq
        if vib_depth:
            f *= 1.0 + vib_depth * math.sin(TWO_PI * vib_rate * t)
        env = 1.0 if k >= att_n else k / att_n
        if decay:
            env *= math.exp(-t / decay)
        if k > n - rel_n:
            env *= (n - k) / rel_n
        if env < 1e-4 and k > att_n:
            break
        s = 0.0
        for j, (ratio, a) in enumerate(partials):
            phases[j] += TWO_PI * f * ratio / rate
            s += a * math.sin(phases[j])
        idx = i0 + k
        if idx >= length:
            if not wrap:
                break
            idx %= length
        buf[idx] += amp * env * s


def add_noise(buf, rate, start, dur, amp, rng, cutoff_from=4000.0, cutoff_to=None, attack=0.002, decay=0.05,
              highpass=False, wrap=False):
    """Filtered noise burst (one-pole low-pass, or its complement for a high-pass)."""
    n = int(dur * rate)
    i0 = int(start * rate)
    y = 0.0
    length = len(buf)
    att_n = max(1, int(attack * rate))
    for k in range(n):
        t = k / rate
        cutoff = cutoff_from if cutoff_to is None else cutoff_from * (cutoff_to / cutoff_from) ** (k / n)
        a = 1.0 - math.exp(-TWO_PI * cutoff / rate)
        x = rng.uniform(-1.0, 1.0)
        y += a * (x - y)
        v = (x - y) if highpass else y
        env = (1.0 if k >= att_n else k / att_n) * math.exp(-t / decay)
        idx = i0 + k
        if idx >= length:
            if not wrap:
                break
            idx %= length
        buf[idx] += amp * env * v * (n - k) / n


def lowpass(buf, rate, cutoff, loop=False):
    """One-pole low-pass; for a loop the filter state wraps around the buffer."""
    a = 1.0 - math.exp(-TWO_PI * cutoff / rate)
    y = 0.0
    if loop:
        for x in buf[-int(rate * 0.05):]:
            y += a * (x - y)
    out = [0.0] * len(buf)
    for i, x in enumerate(buf):
        y += a * (x - y)
        out[i] = y
    return out


def echo(buf, rate, delay, feedback, mix_level, loop=False):
    """Feedback delay. For a loop the delay runs over the buffer twice and
    keeps the second pass, so the echo of the end is heard at the start."""
    d = max(1, int(delay * rate))
    n = len(buf)
    line = [0.0] * d
    out = list(buf)
    passes = 2 if loop else 1
    pos = 0
    for p in range(passes):
        for i in range(n):
            delayed = line[pos]
            line[pos] = buf[i] + delayed * feedback
            pos = (pos + 1) % d
            if p == passes - 1:
                out[i] = buf[i] + delayed * mix_level
    return out


def reverb(buf, rate, amount=0.25, loop=False):
    """A small room: four parallel feedback combs, mixed under the dry sound."""
    wet = [0.0] * len(buf)
    for delay, fb in ((0.0297, 0.72), (0.0371, 0.7), (0.0411, 0.68), (0.0437, 0.66)):
        e = echo(buf, rate, delay, fb, 1.0, loop=loop)
        for i in range(len(buf)):
            wet[i] += (e[i] - buf[i]) * 0.25
    wet = lowpass(wet, rate, 3500.0, loop=loop)
    return [b + w * amount for b, w in zip(buf, wet)]


class Biquad:
    """Band-pass (constant peak gain) section for formants."""

    def __init__(self):
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0
        self.set(1000.0, 5.0, 44100)

    def set(self, freq, q, rate):
        w = TWO_PI * freq / rate
        alpha = math.sin(w) / (2 * q)
        a0 = 1 + alpha
        self.b0, self.b2 = alpha / a0, -alpha / a0
        self.a1, self.a2 = -2 * math.cos(w) / a0, (1 - alpha) / a0

    def run(self, x):
        y = self.b0 * x + self.b2 * self.x2 - self.a1 * self.y1 - self.a2 * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


def finish_sound(buf, rate, peak=0.7, fade=0.004):
    """Removes DC, normalises to `peak` and fades both ends to avoid clicks."""
    mean = sum(buf) / max(1, len(buf))
    buf = [x - mean for x in buf]
    top = max(1e-9, max(abs(x) for x in buf))
    g = peak / top
    n = len(buf)
    f = max(1, int(fade * rate))
    out = []
    for i, x in enumerate(buf):
        e = 1.0
        if i < f:
            e = i / f
        elif i > n - f:
            e = (n - i) / f
        out.append(x * g * e)
    return out


def normalise_loop(buf, peak=0.7):
    top = max(1e-9, max(abs(x) for x in buf))
    return [x * peak / top for x in buf]


def write_wav(path, rate, samples):
    data = array.array("h", (max(-32767, min(32767, int(round(x * 32767)))) for x in samples))
    if sys.byteorder != "little":
        data.byteswap()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


# -- sound effects ------------------------------------------------------------


def se_common_click():
    r = SE_RATE
    b = buffer(0.09, r)
    add_tone(b, r, 0.0, 0.08, 1760.0, 0.6, ((1.0, 1.0), (2.0, 0.2)), attack=0.001, decay=0.018, glide_to=1320.0)
    add_tone(b, r, 0.0, 0.05, 660.0, 0.35, attack=0.001, decay=0.012)
    return finish_sound(lowpass(b, r, 7000.0), r, peak=0.55, fade=0.001)


def se_click_error():
    r = SE_RATE
    b = buffer(0.32, r)
    tri = ((1.0, 1.0), (3.0, -1 / 9), (5.0, 1 / 25))
    add_tone(b, r, 0.0, 0.12, 330.0, 0.6, tri, attack=0.004, decay=0.08, glide_to=300.0)
    add_tone(b, r, 0.14, 0.16, 247.0, 0.6, tri, attack=0.004, decay=0.09, glide_to=220.0)
    return finish_sound(lowpass(b, r, 2500.0), r, peak=0.55)


def se_fruit_drop():
    r = SE_RATE
    rng = random.Random("FruitDrop")
    b = buffer(0.26, r)
    add_tone(b, r, 0.0, 0.24, 560.0, 0.7, ((1.0, 1.0), (2.0, 0.12)), attack=0.003, decay=0.07, glide_to=170.0)
    add_noise(b, r, 0.0, 0.08, 0.12, rng, cutoff_from=2500.0, cutoff_to=600.0, decay=0.03)
    return finish_sound(lowpass(b, r, 5000.0), r, peak=0.6)


def se_fruit_merge():
    r = SE_RATE
    b = buffer(0.5, r)
    add_tone(b, r, 0.0, 0.12, 320.0, 0.6, ((1.0, 1.0), (2.0, 0.15)), attack=0.002, decay=0.06, glide_to=880.0)
    for i, (f, a) in enumerate(((1318.5, 0.35), (1975.5, 0.22), (2637.0, 0.12))):
        add_tone(b, r, 0.05 + i * 0.03, 0.42, f, a, ((1.0, 1.0), (2.01, 0.1)), attack=0.003, decay=0.12)
    return finish_sound(reverb(lowpass(b, r, 8000.0), r, 0.2), r, peak=0.6)


def se_game_over():
    r = SE_RATE
    b = buffer(2.2, r)
    soft = ((1.0, 1.0), (2.0, 0.25), (3.0, 0.08))
    for i, (name, length) in enumerate((("G4", 0.3), ("E4", 0.3), ("C4", 0.3))):
        add_tone(b, r, i * 0.28, length, note_hz(name), 0.5, soft, attack=0.01, decay=0.35, release=0.05)
    add_tone(b, r, 0.84, 1.3, note_hz("G3"), 0.55, soft, attack=0.02, decay=0.7, release=0.3, vibrato=(5.0, 0.006))
    add_tone(b, r, 0.84, 1.3, note_hz("B3"), 0.3, soft, attack=0.02, decay=0.7, release=0.3, vibrato=(5.0, 0.006))
    return finish_sound(reverb(lowpass(b, r, 4000.0), r, 0.35), r, peak=0.6, fade=0.02)


SOUND_EFFECTS = {
    # clip name (the asset name the sound-effect player looks up) -> synthesiser
    "CommonClick": se_common_click,
    "ClickError": se_click_error,
    "FruitDrop": se_fruit_drop,
    "FruitMerge": se_fruit_merge,
    "GameOverSting": se_game_over,
}


# -- merge voices ---------------------------------------------------------------

VOWELS = {  # formants (Hz) of a small cartoon voice
    "a": (850, 1350, 2800), "e": (520, 2100, 2900), "i": (330, 2500, 3300),
    "o": (560, 950, 2700), "u": (380, 850, 2500),
}
VOICE_LEVELS = range(4, 11)  # level indices 4..10 ("Level5".."Level11") have a merge voice

# Each syllable: (vowel path, seconds, pitch from, pitch to, onset noise seconds)
POMVEX_WORDS = {
    4: [("o", 0.28, 420, 560, 0.0)],                                   # "oh!"
    5: [("uao", 0.36, 430, 520, 0.0)],                                 # "wow"
    6: [("iae", 0.34, 460, 600, 0.0)],                                 # "yay"
    7: [("uo", 0.5, 380, 620, 0.0)],                                   # "ooh"
    8: [("ua", 0.2, 440, 480, 0.0), ("ou", 0.36, 560, 640, 0.03)],     # "wa-hoo"
    9: [("ii", 0.16, 500, 540, 0.0), ("ie", 0.34, 620, 700, 0.02)],    # "yip-pee"
    10: [("a", 0.16, 480, 480, 0.02), ("aa", 0.52, 620, 700, 0.025)],  # "ta-daa"
}


def vowel_at(path, t):
    """Formants along a vowel path at fraction t of the syllable."""
    if len(path) == 1:
        return VOWELS[path]
    x = t * (len(path) - 1)
    i = min(int(x), len(path) - 2)
    f = x - i
    a, b = VOWELS[path[i]], VOWELS[path[i + 1]]
    return tuple(p + (q - p) * f for p, q in zip(a, b))


def voice_syllables(word, rate, rng):
    out = []
    for vowel, dur, f0, f1, onset in word:
        n = int(dur * rate)
        filters = [Biquad(), Biquad(), Biquad()]
        gains = (1.0, 0.55, 0.25)
        phase = 0.0
        seg = [0.0] * (int(onset * rate) + n)
        # A breathy onset for "h", "t", "p": a little noise before the vowel.
        for k in range(int(onset * rate)):
            seg[k] = rng.uniform(-1, 1) * 0.08 * (k / max(1, onset * rate))
        for k in range(n):
            t = k / n
            if k % 32 == 0:
                formants = vowel_at(vowel, t)
                for flt, fq in zip(filters, formants):
                    flt.set(fq, 6.0, rate)
            f = f0 * (f1 / f0) ** t * (1.0 + 0.012 * math.sin(TWO_PI * 6.0 * k / rate))
            phase += f / rate
            phase -= math.floor(phase)
            # A soft glottal pulse: a sawtooth rounded off by its own low-pass below.
            src = (1.0 - 2.0 * phase) + rng.uniform(-0.03, 0.03)
            v = sum(g * flt.run(src) for g, flt in zip(gains, filters))
            env = min(1.0, k / (0.02 * rate)) * min(1.0, (n - k) / (0.06 * rate))
            seg[int(onset * rate) + k] = v * env
        out.extend(seg)
        out.extend([0.0] * int(0.02 * rate))
    return out


def voice_pomvex(level):
    r = SE_RATE
    rng = random.Random("voice-Pomvex-%d" % level)
    b = voice_syllables(POMVEX_WORDS[level], r, rng)
    b = lowpass(b, r, 5000.0)
    if level == 10:
        b += [0.0] * int(0.4 * r)
        for i, name in enumerate(("C6", "E6", "G6")):
            add_tone(b, r, 0.3 + i * 0.06, 0.5, note_hz(name), 0.08, ((1.0, 1.0),), decay=0.15)
    return finish_sound(reverb(b + [0.0] * int(0.15 * r), r, 0.2), r, peak=0.65, fade=0.01)


def bell(buf, rate, start, freq, amp, dur=0.8, wrap=False):
    """A music-box / celesta bell: inharmonic partials with short decays."""
    add_tone(buf, rate, start, dur, freq, amp, ((1.0, 1.0), (2.0, 0.3), (2.76, 0.18), (5.4, 0.06)),
             attack=0.002, decay=dur * 0.35, release=0.05, wrap=wrap)


def voice_candy(level):
    r = SE_RATE
    count = level - 1  # 3 notes for Level5 up to 9 for Level11
    scale = [0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24]
    root = 72 + (level - 4)  # a little higher for each level
    b = buffer(0.09 * count + 0.9, r)
    for i in range(count):
        bell(b, r, i * 0.07, midi_hz(root + scale[i]), 0.5 if i < count - 1 else 0.7, dur=0.7)
    return finish_sound(reverb(b, r, 0.3), r, peak=0.6, fade=0.01)


def voice_planets(level):
    r = SE_RATE
    rng = random.Random("voice-Planets-%d" % level)
    dur = 0.8 + 0.06 * (level - 4)
    b = buffer(dur + 0.4, r)
    add_noise(b, r, 0.0, dur * 0.7, 0.25, rng, cutoff_from=400.0, cutoff_to=3000.0, attack=0.15, decay=0.35)
    root = 62 - (level - 4)  # bigger bodies sound deeper
    for interval, amp in ((0, 0.35), (7, 0.25), (12, 0.2), (16, 0.12)):
        for detune in (0.997, 1.003):
            add_tone(b, r, 0.05, dur, midi_hz(root + interval) * detune, amp * 0.5, ((1.0, 1.0), (2.0, 0.1)),
                     attack=0.12, decay=dur * 0.6, release=0.2, vibrato=(4.0, 0.004))
    if level == 10:
        add_tone(b, r, 0.0, 0.6, 70.0, 0.6, attack=0.005, decay=0.25, glide_to=40.0)
    return finish_sound(reverb(b, r, 0.45), r, peak=0.6, fade=0.01)


VOICE_MAKERS = {"Pomvex": voice_pomvex, "Candy": voice_candy, "Planets": voice_planets}


# -- music: short seamless loops ------------------------------------------------

CHORDS = {  # chord tones as MIDI numbers around octave 4
    "C": (60, 64, 67), "Dm": (62, 65, 69), "Em": (64, 67, 71), "F": (65, 69, 72), "G": (67, 71, 74),
    "Am": (69, 72, 76), "Bb": (70, 74, 77),
}


def marimba(buf, rate, start, midi, amp, dur=0.5):
    add_tone(buf, rate, start, dur, midi_hz(midi), amp, ((1.0, 1.0), (3.93, 0.12), (9.5, 0.02)),
             attack=0.003, decay=0.16, release=0.03, wrap=True)


def soft_bass(buf, rate, start, midi, amp, dur=0.45):
    add_tone(buf, rate, start, dur, midi_hz(midi), amp, ((1.0, 1.0), (2.0, 0.3), (3.0, 0.08)),
             attack=0.01, decay=0.35, release=0.06, wrap=True)


def kick(buf, rate, start, amp):
    add_tone(buf, rate, start, 0.16, 120.0, amp, attack=0.002, decay=0.06, glide_to=45.0, wrap=True)


def shaker(buf, rate, start, amp, rng):
    add_noise(buf, rate, start, 0.05, amp, rng, cutoff_from=6000.0, attack=0.004, decay=0.015, highpass=True,
              wrap=True)


def melody_line(rng, bars, beats_per_bar, scale, chords, start_note, rhythms):
    """A seeded tune: per bar a rhythm (onsets in eighths), pitches moving by
    small steps through `scale`, landing on chord tones at each bar's start."""
    notes = []  # (eighth index, midi, length in eighths)
    idx = scale.index(start_note)
    eighths = beats_per_bar * 2
    for bar in range(bars):
        rhythm = rhythms[bar % len(rhythms)]
        onsets = [i for i, on in enumerate(rhythm) if on]
        tones = [n % 12 for n in CHORDS[chords[bar]]]
        for j, e in enumerate(onsets):
            if j == 0:
                # nearest chord tone to where the line is
                candidates = [k for k, n in enumerate(scale) if n % 12 in tones]
                idx = min(candidates, key=lambda k: (abs(k - idx), k))
            else:
                idx = max(0, min(len(scale) - 1, idx + rng.choice((-2, -1, -1, 1, 1, 2, 0))))
            end = onsets[j + 1] if j + 1 < len(onsets) else eighths
            notes.append((bar * eighths + e, scale[idx], end - e))
    return notes


def music_pomvex():
    """The common track: a bouncy marimba tune in C, 120 bpm, 12 bars (24 s)."""
    r = MUSIC_RATE
    beat = 0.5
    bars = ["C", "Am", "F", "G", "C", "Am", "F", "G", "Dm", "G", "C", "G"]
    b = buffer(len(bars) * 4 * beat, r)
    rng = random.Random("music-Pomvex")
    for i, chord in enumerate(bars):
        t0 = i * 4 * beat
        root = CHORDS[chord][0] - 24
        soft_bass(b, r, t0, root, 0.32)
        soft_bass(b, r, t0 + 2 * beat, root, 0.28)
        soft_bass(b, r, t0 + 3.5 * beat, root + 7, 0.2, dur=0.25)
        for k in range(4):
            for n in CHORDS[chord]:
                marimba(b, r, t0 + k * beat + beat / 2, n, 0.06, dur=0.3)
            kick(b, r, t0 + k * beat, 0.35 if k % 2 == 0 else 0.0)
            shaker(b, r, t0 + k * beat, 0.05, rng)
            shaker(b, r, t0 + k * beat + beat / 2, 0.09, rng)
    pentatonic = [n + o for o in (60, 72, 84) for n in (0, 2, 4, 7, 9)]
    rhythms = [[1, 0, 1, 1, 0, 1, 0, 0], [1, 0, 1, 0, 1, 0, 1, 0], [1, 1, 0, 1, 0, 0, 1, 0], [1, 0, 0, 0, 1, 0, 0, 0]]
    tune = melody_line(rng, 8, 4, pentatonic, bars, 76, rhythms)
    tune += [(e + 8 * 8, n, l) for e, n, l in tune[:len(tune) // 2]]  # bars 9-12 echo the opening
    for e, n, l in tune:
        if e < len(bars) * 8:
            marimba(b, r, e * beat / 2, n, 0.3, dur=min(0.6, l * beat / 2 + 0.2))
    return normalise_loop(reverb(b, r, 0.2, loop=True), 0.5)


def music_candy():
    """Candy: a music-box waltz in F, 3/4 at 120 bpm, 16 bars (24 s)."""
    r = MUSIC_RATE
    beat = 0.5
    bars = ["F", "C", "Dm", "Bb", "F", "C", "Bb", "C", "Dm", "Bb", "F", "C", "Bb", "C", "F", "C"]
    b = buffer(len(bars) * 3 * beat, r)
    rng = random.Random("music-Candy")
    for i, chord in enumerate(bars):
        t0 = i * 3 * beat
        soft_bass(b, r, t0, CHORDS[chord][0] - 24, 0.3, dur=0.6)
        for k in (1, 2):
            for n in CHORDS[chord]:
                bell(b, r, t0 + k * beat, midi_hz(n), 0.05, dur=0.45, wrap=True)
        add_noise(b, r, t0, 0.03, 0.025, rng, cutoff_from=3000.0, decay=0.01, highpass=True, wrap=True)
    major = [n + o for o in (72, 84) for n in (0, 2, 4, 5, 7, 9, 11)] + [96]
    major = [n - 7 for n in major]  # F major from F4
    rhythms = [[1, 0, 1, 0, 1, 1], [1, 0, 0, 0, 1, 0], [1, 1, 1, 0, 1, 0], [1, 0, 0, 0, 0, 0]]
    tune = melody_line(rng, 8, 3, major, bars, 72, rhythms)
    tune += [(e + 8 * 6, n, l) for e, n, l in melody_line(random.Random("music-Candy-b"), 8, 3, major, bars[8:], 77, rhythms)]
    for e, n, l in tune:
        bell(b, r, e * beat / 2, midi_hz(n), 0.28, dur=0.9, wrap=True)
    return normalise_loop(reverb(lowpass(b, r, 4500.0, loop=True), r, 0.35, loop=True), 0.5)


def music_planets():
    """Planets: a slow pad with an echoing arpeggio in A minor, 80 bpm, 8 bars (24 s)."""
    r = MUSIC_RATE
    beat = 0.75
    bars = ["Am", "F", "C", "G", "Am", "F", "Em", "G"]
    b = buffer(len(bars) * 4 * beat, r)
    arp = buffer(len(bars) * 4 * beat, r)
    for i, chord in enumerate(bars):
        t0 = i * 4 * beat
        tones = CHORDS[chord]
        for n in tones:
            for detune in (0.996, 1.004):
                add_tone(b, r, t0, 4 * beat + 0.6, midi_hz(n - 12) * detune, 0.07, ((1.0, 1.0), (2.0, 0.15)),
                         attack=0.9, release=1.2, vibrato=(0.3, 0.002), wrap=True)
        add_tone(b, r, t0, 4 * beat, midi_hz(tones[0] - 24), 0.2, attack=0.3, release=0.6, wrap=True)
        order = [tones[0], tones[1], tones[2], tones[0] + 12, tones[2], tones[1], tones[2], tones[0] + 12]
        for k, n in enumerate(order):
            add_tone(arp, r, t0 + k * beat / 2, 0.4, midi_hz(n), 0.12, ((1.0, 1.0), (2.0, 0.08)),
                     attack=0.004, decay=0.12, release=0.05, wrap=True)
        if i % 2 == 0:
            bell(b, r, t0 + 2 * beat, midi_hz(tones[2] + 12), 0.1, dur=1.2, wrap=True)
    arp = echo(arp, r, beat * 0.75, 0.4, 0.6, loop=True)
    mixed = [x + y for x, y in zip(b, arp)]
    return normalise_loop(reverb(lowpass(mixed, r, 5000.0, loop=True), r, 0.4, loop=True), 0.5)


MUSIC = {  # asset key -> (file stem, synthesiser)
    "Bgm": ("Bgm", music_pomvex),
    "Candy/Bgm": ("CandyBgm", music_candy),
    "Planets/Bgm": ("PlanetsBgm", music_planets),
}


# --------------------------------------------------------------------------
# The plan: every generated file, its asset key and how to make it
# --------------------------------------------------------------------------

PIECE_PX = 256
PREVIEW_PX = 128
UI_PPU = 100
SKIN_ICON_PX, SKIN_ICON_PPU = 200, 200   # shows 100 x 100 interface units at native size
WHEEL_PX = 400
LEVEL_NAMES = ["Level%d" % (i + 1) for i in range(11)]
MERGE_SCORES = [1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 66]

UI_SPRITES = {
    # name -> (drawer, nine-slice)
    "ButtonBg": (draw_button_bg, True),
    "ButtonFlatBg": (draw_flat_bg, True),
    "PanelBg": (draw_panel_bg, True),
    "ButtonRound": (draw_round_button, False),
    "ToggleOn": (lambda: draw_toggle(True), False),
    "ToggleOff": (lambda: draw_toggle(False), False),
    "Spinner": (draw_spinner, False),
}
EFFECT_SPRITES = {"White4": draw_white, "ParticleDot": draw_particle_dot, "ParticleStar": draw_particle_star}


def _sprite(key, file, labels, ppu, pivot=(0.5, 0.5), border=None):
    entry = {"key": key, "file": file, "type": "sprite", "labels": labels,
             "pixelsPerUnit": round(ppu, 4), "pivot": list(pivot)}
    if border:
        entry["border"] = border
    return entry


def piece_key(skin_id, level):
    return "%s/Fruit/%s" % (skin_id, LEVEL_NAMES[level])


def preview_key(skin_id, level):
    return "%s/FruitPreview/%s" % (skin_id, LEVEL_NAMES[level])


def voice_key(skin_id, level):
    return "%s/MergeVoice%d" % (skin_id, level + 1)


def plan():
    """[(manifest entry, job)] in manifest order; a job is (function name, args)."""
    items = []
    for skin in SKINS:
        sid = skin["id"]
        for level in range(11):
            r = piece_radius(level)
            items.append((_sprite(piece_key(sid, level), "art/skins/%s/fruit/%s.png" % (sid, LEVEL_NAMES[level]),
                                  [sid, "Fruit"], PIECE_PX / (2 * r)), ("job_piece", (sid, level, PIECE_PX))))
            items.append((_sprite(preview_key(sid, level), "art/skins/%s/preview/%s.png" % (sid, LEVEL_NAMES[level]),
                                  [sid, "FruitPreview"], UI_PPU), ("job_piece", (sid, level, PREVIEW_PX))))
        items.append((_sprite(sid + "/Background", "art/skins/%s/Background.png" % sid, [sid, "Board"], BG_PPU),
                      ("job_background", (sid,))))
        items.append((_sprite(sid + "/Cup", "art/skins/%s/Cup.png" % sid, [sid, "Board"], CUP_PPU),
                      ("job_cup", (sid,))))
        items.append((_sprite(sid + "/WheelOfEvolution", "art/skins/%s/WheelOfEvolution.png" % sid, [sid, "UI"], UI_PPU),
                      ("job_wheel", (sid,))))
        items.append((_sprite(sid + "/SkinIcon", "art/skins/%s/SkinIcon.png" % sid, [sid, "UI"], SKIN_ICON_PPU),
                      ("job_skin_icon", (sid,))))
    items.append((_sprite("Board/Dropper", "art/board/Dropper.png", ["Board"], DROPPER_PPU), ("job_board", ("Dropper",))))
    items.append((_sprite("Board/GuideLine", "art/board/GuideLine.png", ["Board"], LINE_PPU, pivot=(0.5, 1.0)),
                  ("job_board", ("GuideLine",))))
    items.append((_sprite("Board/DangerLine", "art/board/DangerLine.png", ["Board"], LINE_PPU), ("job_board", ("DangerLine",))))
    for name, (drawer, sliced) in UI_SPRITES.items():
        border = drawer()[1] if sliced else None
        items.append((_sprite("UI/" + name, "art/ui/%s.png" % name, ["UI"], UI_PPU, border=border), ("job_ui", (name,))))
    for name in ICON_NAMES:
        items.append((_sprite("UI/Icon" + name, "art/ui/icons/Icon%s.png" % name, ["UI", "Icon"], UI_PPU),
                      ("job_icon", (name,))))
    for name in EFFECT_SPRITES:
        items.append((_sprite("Effect/" + name, "art/effects/%s.png" % name, ["Effect"], UI_PPU), ("job_effect", (name,))))
    for name in SOUND_EFFECTS:
        items.append(({"key": name, "file": "audio/sound/%s.wav" % name, "type": "audio", "labels": ["Sound"]},
                      ("job_sound", (name,))))
    for skin in SKINS:
        for level in VOICE_LEVELS:
            items.append(({"key": voice_key(skin["id"], level),
                           "file": "audio/voice/%s/MergeVoice%d.wav" % (skin["id"], level + 1),
                           "type": "audio", "labels": ["MergeVoice", skin["id"]]}, ("job_voice", (skin["id"], level))))
    for key, (stem, _) in MUSIC.items():
        labels = ["Music"] + ([key.split("/")[0]] if "/" in key else [])
        items.append(({"key": key, "file": "audio/music/%s.wav" % stem, "type": "audio", "labels": labels},
                      ("job_music", (key,))))
    for key in ("SOCenter", "GameWorld", "ShakeAnim", "BuildInAssetSOCenter"):
        items.append(({"key": key, "file": "catalogue/%s.json" % key, "type": "json", "labels": ["Catalogue"]},
                      ("job_json", (key,))))
    for key, names in ICON_ATLASES.items():
        items.append(({"key": key, "file": "art/icons/%s.png" % key, "type": "atlas",
                       "cells": [{"name": n, "rect": [i * ICON_PX, 0, ICON_PX, ICON_PX]} for i, n in enumerate(names)]},
                      ("job_icon_atlas", (key,))))
    return items


# -- jobs (top-level so a process pool can run them) ----------------------------

OUT = os.path.join(ROOT, "data")


def _out(rel):
    return os.path.join(OUT, rel)


def job_piece(sid, level, size):
    rel = "art/skins/%s/%s/%s.png" % (sid, "fruit" if size == PIECE_PX else "preview", LEVEL_NAMES[level])
    piece_canvas(sid, level, size).save(_out(rel))


def _skin(sid):
    return next(s for s in SKINS if s["id"] == sid)


def job_background(sid):
    draw_background(sid, round(BG_SIZE[0] * BG_PPU), round(BG_SIZE[1] * BG_PPU)).save(_out("art/skins/%s/Background.png" % sid))


def job_cup(sid):
    draw_cup(sid).save(_out("art/skins/%s/Cup.png" % sid))


def job_wheel(sid):
    draw_wheel(_skin(sid), WHEEL_PX).save(_out("art/skins/%s/WheelOfEvolution.png" % sid))


def job_skin_icon(sid):
    draw_skin_icon(_skin(sid), SKIN_ICON_PX).save(_out("art/skins/%s/SkinIcon.png" % sid))


def job_board(name):
    drawer = {"Dropper": draw_dropper, "GuideLine": draw_guide_line, "DangerLine": draw_danger_line}[name]
    drawer().save(_out("art/board/%s.png" % name))


def job_ui(name):
    drawer, sliced = UI_SPRITES[name]
    cv = drawer()
    (cv[0] if sliced else cv).save(_out("art/ui/%s.png" % name))


def job_icon(name):
    draw_icon(name).save(_out("art/ui/icons/Icon%s.png" % name))


def job_effect(name):
    EFFECT_SPRITES[name]().save(_out("art/effects/%s.png" % name))


def job_sound(name):
    write_wav(_out("audio/sound/%s.wav" % name), SE_RATE, SOUND_EFFECTS[name]())


def job_voice(sid, level):
    write_wav(_out("audio/voice/%s/MergeVoice%d.wav" % (sid, level + 1)), SE_RATE, VOICE_MAKERS[sid](level))


def job_music(key):
    stem, maker = MUSIC[key]
    write_wav(_out("audio/music/%s.wav" % stem), MUSIC_RATE, maker())


# The icon atlases: one sheet per icon type, its icons side by side.
ICON_PX = 64
ICON_ATLASES = {"BoosterIcon": ["Boom", "Shake"], "RewardIcon": ["Coin", "Revive"]}


def job_icon_atlas(key):
    names = ICON_ATLASES[key]
    cv = Canvas(ICON_PX * len(names), ICON_PX)
    colours = [hex_rgb("#F2994A"), hex_rgb("#56CCF2"), hex_rgb("#F2C94C"), hex_rgb("#EB5757")]
    for i, _ in enumerate(names):
        fr = Frame(i * ICON_PX + ICON_PX / 2, ICON_PX / 2, ICON_PX / 2)
        base = colours[(i + (2 if key == "RewardIcon" else 0)) % len(colours)]
        cv.fill(fr.circle(0, 0, 0.9), with_alpha(darken(base, 0.3), 1.0))
        cv.fill(fr.circle(0, 0, 0.78), with_alpha(base, 1.0))
        cv.fill(fr.star(0, 0, 0.5, 0.22), with_alpha(WHITE, 1.0))
    cv.save(_out("art/icons/%s.png" % key))


def build_in_asset_so_center():
    """The built-in copies of downloadable assets, by bundle id: a prompt dialog template that
    serves prompt bundles up to its version without a download."""
    return {"buildInAssets": {
        "prompt": {"type": "PromptDialogAssetSO", "name": "PromptDialogAsset", "version": 1,
                   "promptDialogPrefab": "PromptDialog"},
    }}


def job_json(key):
    doc = {"SOCenter": so_center, "GameWorld": game_world, "ShakeAnim": shake_anim,
           "BuildInAssetSOCenter": build_in_asset_so_center}[key]()
    write_json(_out("catalogue/%s.json" % key), doc)


def to_json(doc, indent=0):
    """Indented JSON with short lists and small objects of plain values
    (positions, sizes, labels, key frames) kept on one line, which keeps the
    catalogue easy to read."""
    pad = "  " * (indent + 1)
    if isinstance(doc, dict):
        if not doc:
            return "{}"
        if len(doc) <= 5 and all(not isinstance(v, (dict, list)) for v in doc.values()):
            return "{" + ", ".join("%s: %s" % (json.dumps(k, ensure_ascii=False), json.dumps(v, ensure_ascii=False))
                                   for k, v in doc.items()) + "}"
        items = ["%s%s: %s" % (pad, json.dumps(k, ensure_ascii=False), to_json(v, indent + 1)) for k, v in doc.items()]
        return "{\n" + ",\n".join(items) + "\n" + "  " * indent + "}"
    if isinstance(doc, list):
        if all(not isinstance(v, (dict, list)) for v in doc) and len(doc) <= 8:
            return "[" + ", ".join(json.dumps(v, ensure_ascii=False) for v in doc) + "]"
        items = [pad + to_json(v, indent + 1) for v in doc]
        return "[\n" + ",\n".join(items) + "\n" + "  " * indent + "]"
    return json.dumps(doc, ensure_ascii=False)


def write_json(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(to_json(doc) + "\n")


# --------------------------------------------------------------------------
# The data catalogue
# --------------------------------------------------------------------------


def r4(x):
    return round(x, 4) + 0.0  # + 0.0 turns -0.0 into 0.0


def sprite_renderer(key, size, sorting_order, pivot=None):
    node = {"sprite": key, "size": [r4(size[0]), r4(size[1])], "sortingOrder": sorting_order}
    if pivot:
        node["pivot"] = list(pivot)
    return node


SORT_BACKGROUND, SORT_CUP, SORT_GUIDE_LINE, SORT_DANGER_LINE, SORT_FRUIT, SORT_DROPPER = -100, -50, -10, -5, 0, 20


def cup_prefab(sid):
    wall_bottom = FLOOR_TOP - COLLIDER_THICKNESS
    wall_top = LID_Y + COLLIDER_THICKNESS
    wall_x = INNER_HALF_WIDTH + COLLIDER_THICKNESS / 2
    span = 2 * (INNER_HALF_WIDTH + COLLIDER_THICKNESS)
    return {
        "name": "Cup",
        "localPosition": [0.0, 0.0],
        "innerHalfWidth": INNER_HALF_WIDTH,
        "floorY": FLOOR_TOP,
        "lidY": LID_Y,
        "children": [
            {"name": "CupSprite", "localPosition": [0.0, r4((RIM_Y + CUP_BOTTOM) / 2)],
             "spriteRenderer": sprite_renderer(sid + "/Cup", (2 * (INNER_HALF_WIDTH + WALL_VISUAL), RIM_Y - CUP_BOTTOM), SORT_CUP)},
            {"name": "Floor", "localPosition": [0.0, r4(FLOOR_TOP - COLLIDER_THICKNESS / 2)],
             "boxCollider2D": {"size": [r4(span), COLLIDER_THICKNESS], "offset": [0.0, 0.0]}},
            {"name": "LeftWall", "localPosition": [r4(-wall_x), r4((wall_bottom + wall_top) / 2)],
             "boxCollider2D": {"size": [COLLIDER_THICKNESS, r4(wall_top - wall_bottom)], "offset": [0.0, 0.0]}},
            {"name": "RightWall", "localPosition": [r4(wall_x), r4((wall_bottom + wall_top) / 2)],
             "boxCollider2D": {"size": [COLLIDER_THICKNESS, r4(wall_top - wall_bottom)], "offset": [0.0, 0.0]}},
            {"name": "Lid", "localPosition": [0.0, r4(LID_Y + COLLIDER_THICKNESS / 2)],
             "boxCollider2D": {"size": [r4(span), COLLIDER_THICKNESS], "offset": [0.0, 0.0]}},
        ],
    }


def skin_asset(skin):
    sid = skin["id"]
    pieces = SKIN_PIECE_DRAWERS[sid][1]
    fruits = {}
    for level in range(11):
        r = piece_radius(level)
        fruits[LEVEL_NAMES[level]] = {
            "sprite": preview_key(sid, level),
            "prefab": {
                "name": pieces[level][0],
                "localPosition": [0.0, 0.0],
                "spriteRenderer": sprite_renderer(piece_key(sid, level), (2 * r, 2 * r), SORT_FRUIT),
                "circleCollider2D": {"radius": r, "offset": [0.0, 0.0]},
            },
            "mergeAudioClip": voice_key(sid, level) if level in VOICE_LEVELS else None,
            "mainColor": pieces[level][1],
        }
    return {
        "backgroundPrefab": {
            "name": "Background",
            "localPosition": [0.0, 0.0],
            "spriteRenderer": sprite_renderer(sid + "/Background", BG_SIZE, SORT_BACKGROUND),
        },
        "cupPrefab": cup_prefab(sid),
        "Fruits": fruits,
        "wheelOfEvolutionSprite": sid + "/WheelOfEvolution",
        "bgm": (sid + "/Bgm") if skin["ownBgm"] else None,
        "colorScheme": dict(skin["colors"]),
    }


def so_center():
    return {
        "GameConfigSo": {
            "FruitConfigs": {
                LEVEL_NAMES[i]: {"mergeScore": MERGE_SCORES[i], "mergeScale": 1.0, "rotationZ": 0.0} for i in range(11)
            },
        },
        "PrefabSO": {},
        "SkinConfigSo": {
            "allSkins": [
                {
                    "skinId": skin["id"],
                    "desKey": skin["desKey"],
                    "icon": skin["id"] + "/SkinIcon",
                    "isWqNotEnable": skin["isWqNotEnable"],
                    "skinAsset": skin_asset(skin),
                }
                for skin in SKINS
            ],
        },
    }


def game_world():
    line_top = PITCHER_Y + THROW_OFFSET_Y
    return {
        "mainCamera": {
            "orthographic": True,
            "orthographicSize": CAMERA_ORTHO_SIZE,
            "position": [0.0, 0.0, -10.0],
            "referenceAspect": list(REFERENCE_ASPECT),
            "visibleWidthAtReferenceAspect": r4(2 * CAMERA_ORTHO_SIZE * REFERENCE_ASPECT[0] / REFERENCE_ASPECT[1]),
            "hudBottomY": 3.2,
        },
        "pitcherTrans": {
            "position": [0.0, PITCHER_Y, 0.0],
            "dropperSprite": {"localPosition": [0.0, 0.32],
                              "spriteRenderer": sprite_renderer("Board/Dropper", DROPPER_SIZE, SORT_DROPPER)},
        },
        "throwFruitPos": {"parent": "pitcherTrans", "localPosition": [0.0, THROW_OFFSET_Y, 0.0]},
        "lineSpriteRenderer": {
            "parent": "pitcherTrans",
            "localPosition": [0.0, THROW_OFFSET_Y],
            "spriteRenderer": sprite_renderer("Board/GuideLine", (LINE_WIDTH_PX / LINE_PPU, line_top - FLOOR_TOP),
                                              SORT_GUIDE_LINE, pivot=(0.5, 1.0)),
        },
        "dangerLine": {
            "y": DANGER_LINE_Y,
            "spriteRenderer": sprite_renderer("Board/DangerLine", (2 * INNER_HALF_WIDTH, 12 / LINE_PPU), SORT_DANGER_LINE),
        },
        "fruitBasePrefab": {
            "name": "Fruit",
            "rigidbody2D": {"bodyType": "dynamic", "mass": 1.0, "gravityScale": 1.0, "linearDamping": 0.0,
                            "angularDamping": 0.05, "fixedRotation": False,
                            # No piece moves as far as the width of the smallest piece in a step, so
                            # pieces cannot pass through each other, and the container is always swept;
                            # sweeping pieces against each other keeps a resting pile awake for good.
                            "continuousCollision": False},
            "fruitParent": {"localPosition": [0.0, 0.0]},
        },
        "physics": {
            "gravity": [0.0, GRAVITY],
            "fixedDeltaTime": 0.02,
            "velocityIterations": 8,
            "positionIterations": 3,
            "friction": 0.4,
            "bounciness": 0.1,
            "restitutionThreshold": 1.0,
        },
    }


def shake_anim():
    """Camera shake in two bursts, at the two kicks of the shake (0 s and 1 s):
    a quick zoom-out pulse with a decaying side-to-side wobble."""
    def burst(t0, side):
        xs = [(0.0, 0.0), (0.05, 0.14), (0.1, -0.12), (0.16, 0.09), (0.22, -0.06), (0.28, 0.035), (0.34, -0.015), (0.4, 0.0)]
        ys = [(0.0, 0.0), (0.06, -0.08), (0.14, 0.05), (0.22, -0.03), (0.3, 0.0)]
        size = [(0.0, CAMERA_ORTHO_SIZE), (0.08, CAMERA_ORTHO_SIZE + 0.12), (0.45, CAMERA_ORTHO_SIZE)]
        return ([(r4(t0 + t), r4(side * v)) for t, v in xs], [(r4(t0 + t), v) for t, v in ys],
                [(r4(t0 + t), v) for t, v in size])
    a, b = burst(0.0, 1), burst(1.0, -1)
    keys = lambda pts: [{"time": t, "value": v} for t, v in pts]  # noqa: E731
    return {
        "name": "ShakeAnim",
        "target": "mainCamera",
        "length": 1.5,
        "loop": False,
        "interpolation": "linear",
        "curves": [
            {"property": "position.x", "keys": keys(a[0] + b[0])},
            {"property": "position.y", "keys": keys(a[1] + b[1])},
            {"property": "orthographicSize", "keys": keys(a[2] + b[2])},
        ],
    }


# --------------------------------------------------------------------------
# Main
# --------------------------------------------------------------------------

OWNED_DIRS = ("art", "audio", "catalogue")  # data/ folders this generator owns; nothing else is touched
KIND_OF_JOB = {"job_json": "data", "job_sound": "audio", "job_voice": "audio", "job_music": "audio"}


def _run(task):
    """Runs one job in a worker: (output folder, (job function name, args))."""
    global OUT
    OUT, (name, args) = task
    globals()[name](*args)
    return name


def check(items):
    """Fails loudly when the output does not match what the game relies on."""
    problems = []
    for entry, _ in items:
        path = _out(entry["file"])
        if not os.path.isfile(path):
            problems.append("missing " + entry["file"])
            continue
        if entry["type"] == "sprite" and "/Fruit/" in entry["key"] and read_png_size(path) != (PIECE_PX, PIECE_PX):
            problems.append("piece sprite not %dx%d: %s" % (PIECE_PX, PIECE_PX, entry["file"]))
    keys = [e["key"] for e, _ in items]
    if len(set(keys)) != len(keys):
        problems.append("duplicate asset keys")
    if os.path.isfile(_out("catalogue/SOCenter.json")):
        catalogue = json.load(open(_out("catalogue/SOCenter.json"), encoding="utf-8"))
        known = set(keys)
        for skin in catalogue["SkinConfigSo"]["allSkins"]:
            asset = skin["skinAsset"]
            refs = [skin["icon"], asset["wheelOfEvolutionSprite"], asset["backgroundPrefab"]["spriteRenderer"]["sprite"]]
            refs += [asset["bgm"]] if asset["bgm"] else []
            for level, fruit in asset["Fruits"].items():
                refs += [fruit["sprite"], fruit["prefab"]["spriteRenderer"]["sprite"]]
                refs += [fruit["mergeAudioClip"]] if fruit["mergeAudioClip"] else []
            problems += ["unknown asset key %r in skin %s" % (r, skin["skinId"]) for r in refs if r not in known]
    return problems


def prune(items):
    """Removes files in the owned folders that the plan no longer makes."""
    wanted = {os.path.normpath(_out(e["file"])) for e, _ in items}
    for d in OWNED_DIRS:
        for base, _, files in os.walk(_out(d)):
            for f in files:
                p = os.path.normpath(os.path.join(base, f))
                if p not in wanted:
                    os.remove(p)


def main(argv=None):
    global OUT
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=OUT, help="data folder to write into (default: the repository's data/)")
    parser.add_argument("--only", choices=("art", "audio", "data"), help="make only this kind of content")
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1), help="worker processes")
    args = parser.parse_args(argv)
    OUT = os.path.abspath(args.out)

    items = plan()
    jobs = [job for _, job in items
            if args.only is None or KIND_OF_JOB.get(job[0], "art") == args.only]
    # Long jobs first so the pool finishes evenly.
    weight = {"job_music": 0, "job_background": 1, "job_cup": 1, "job_wheel": 2, "job_voice": 3}
    jobs.sort(key=lambda j: weight.get(j[0], 5))
    tasks = [(OUT, job) for job in jobs]
    if args.jobs > 1:
        from concurrent.futures import ProcessPoolExecutor
        with ProcessPoolExecutor(max_workers=args.jobs) as pool:
            list(pool.map(_run, tasks))
    else:
        for task in tasks:
            _run(task)

    manifest = {"assets": [entry for entry, _ in items]}
    write_json(_out("manifest.json"), manifest)
    if args.only is None:
        prune(items)
    problems = check(items)
    for p in problems:
        print("error: " + p, file=sys.stderr)
    print("wrote %d assets under %s" % (len(items), OUT))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
