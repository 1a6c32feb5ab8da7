"""Drawing primitives for the Luck Burrow art: palette, shapes, gradients, text, shadows.

Everything draws with pycairo into ARGB32 image surfaces. Nothing here reads the clock or
an unseeded random source, so the same calls always give the same pixels.
"""
import math
import random

import cairo

FONT = "Liberation Sans"

# The warm burrow palette, shared by every image.
GOLD_HI = (1.0, 0.93, 0.55)
GOLD = (0.98, 0.78, 0.20)
GOLD_LO = (0.72, 0.45, 0.05)
GOLD_DARK = (0.42, 0.24, 0.02)
WOOD_HI = (0.66, 0.43, 0.22)
WOOD = (0.50, 0.31, 0.15)
WOOD_LO = (0.33, 0.19, 0.08)
WOOD_DARK = (0.20, 0.11, 0.04)
CREAM = (1.0, 0.96, 0.86)
PARCHMENT = (0.96, 0.89, 0.72)
LEAF_HI = (0.55, 0.85, 0.30)
LEAF = (0.24, 0.62, 0.18)
LEAF_LO = (0.10, 0.38, 0.10)
CARROT = (0.96, 0.52, 0.10)
BERRY = (0.85, 0.16, 0.20)
SKY_TOP = (0.16, 0.27, 0.45)
SKY_LOW = (0.98, 0.70, 0.42)
INK = (0.17, 0.09, 0.03)
WHITE = (1.0, 1.0, 1.0)
GREY_HI = (0.88, 0.88, 0.86)
GREY = (0.62, 0.62, 0.60)
GREY_LO = (0.38, 0.38, 0.37)
GREY_DARK = (0.20, 0.20, 0.20)


def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    return s, cairo.Context(s)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def shade(c, f):
    """Darker (f < 1) or lighter (f > 1, towards white) version of a colour."""
    if f <= 1.0:
        return tuple(v * f for v in c)
    return mix(c, WHITE, min(1.0, f - 1.0))


def grey_of(c):
    y = 0.30 * c[0] + 0.59 * c[1] + 0.11 * c[2]
    return (y, y, y)


def linear(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, col in stops:
        if len(col) == 4:
            g.add_color_stop_rgba(off, *col)
        else:
            g.add_color_stop_rgb(off, *col)
    return g


def radial(cx, cy, r0, r1, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    for off, col in stops:
        if len(col) == 4:
            g.add_color_stop_rgba(off, *col)
        else:
            g.add_color_stop_rgb(off, *col)
    return g


def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    ctx.new_sub_path()
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()


def rounded_star_path(ctx, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2, round_=0.18):
    """A star with softened tips, drawn with curves through the inner corners."""
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    n = len(pts)
    ctx.new_sub_path()
    for i in range(n):
        p0 = pts[i - 1]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        a = (p1[0] + (p0[0] - p1[0]) * round_, p1[1] + (p0[1] - p1[1]) * round_)
        b = (p1[0] + (p2[0] - p1[0]) * round_, p1[1] + (p2[1] - p1[1]) * round_)
        if i == 0:
            ctx.move_to(*a)
        else:
            ctx.line_to(*a)
        ctx.curve_to(p1[0], p1[1], p1[0], p1[1], b[0], b[1])
    ctx.close_path()


def fill_stroke(ctx, fill, stroke=None, width=2.0):
    """Fills the current path with a colour or pattern, then outlines it."""
    if isinstance(fill, tuple):
        ctx.set_source_rgba(*fill) if len(fill) == 4 else ctx.set_source_rgb(*fill)
    else:
        ctx.set_source(fill)
    if stroke is None:
        ctx.fill()
        return
    ctx.fill_preserve()
    ctx.set_line_width(width)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    if len(stroke) == 4:
        ctx.set_source_rgba(*stroke)
    else:
        ctx.set_source_rgb(*stroke)
    ctx.stroke()


def blur_surface(src, radius):
    """Approximate Gaussian blur: downscale by the radius, then upscale with bilinear filtering,
    twice. Cheap, deterministic and smooth enough for shadows and glows."""
    w, h = src.get_width(), src.get_height()
    if radius < 1.5:
        return src
    cur = src
    for step in (radius / 2.0, 2.0):
        f = max(1.0, step)
        sw, sh = max(1, int(math.ceil(w / f))), max(1, int(math.ceil(h / f)))
        small, c = surface(sw, sh)
        c.scale(sw / w, sh / h)
        c.set_source_surface(cur, 0, 0)
        c.get_source().set_filter(cairo.FILTER_GOOD)
        c.paint()
        big, c2 = surface(w, h)
        c2.scale(w / sw, h / sh)
        c2.set_source_surface(small, 0, 0)
        c2.get_source().set_filter(cairo.FILTER_BILINEAR)
        c2.paint()
        cur = big
    return cur


def shadow(ctx, w, h, path_fn, radius=6, dx=0, dy=4, alpha=0.45, color=(0, 0, 0)):
    """Paints a soft shadow of the shape that path_fn(ctx) traces, offset by (dx, dy)."""
    s, c = surface(w, h)
    c.translate(dx, dy)
    path_fn(c)
    c.set_source_rgba(color[0], color[1], color[2], alpha)
    c.fill()
    b = blur_surface(s, radius)
    ctx.save()
    ctx.set_source_surface(b, 0, 0)
    ctx.paint()
    ctx.restore()


def glow(ctx, w, h, path_fn, radius=10, color=GOLD_HI, alpha=0.8, width=None):
    """A soft coloured halo around a shape (filled, or stroked when width is given)."""
    s, c = surface(w, h)
    path_fn(c)
    c.set_source_rgba(color[0], color[1], color[2], alpha)
    if width:
        c.set_line_width(width)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.set_line_cap(cairo.LINE_CAP_ROUND)
        c.stroke()
    else:
        c.fill()
    b = blur_surface(s, radius)
    ctx.save()
    ctx.set_source_surface(b, 0, 0)
    ctx.paint()
    ctx.restore()


def gloss(ctx, x, y, w, h, r, strength=0.55):
    """A glassy highlight over the upper half of a rounded shape."""
    ctx.save()
    rounded_rect(ctx, x + w * 0.06, y + h * 0.06, w * 0.88, h * 0.44, r * 0.8)
    ctx.set_source(linear(0, y, 0, y + h * 0.5,
                          [(0, (1, 1, 1, strength)), (1, (1, 1, 1, 0.0))]))
    ctx.fill()
    ctx.restore()


def sparkle(ctx, x, y, r, alpha=1.0, color=WHITE):
    """A four-pointed twinkle."""
    ctx.save()
    ctx.set_source(radial(x, y, 0, r * 1.2, [(0, color + (alpha,)), (1, color + (0.0,))]))
    ctx.arc(x, y, r * 1.2, 0, 2 * math.pi)
    ctx.fill()
    ctx.new_path()
    for a in (0, math.pi / 2):
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(a)
        ctx.move_to(-r * 2, 0)
        ctx.curve_to(-r * 0.2, -r * 0.15, -r * 0.2, -r * 0.15, 0, -r * 0.0)
        ctx.curve_to(-r * 0.2, r * 0.15, -r * 0.2, r * 0.15, -r * 2, 0)
        ctx.move_to(r * 2, 0)
        ctx.curve_to(r * 0.2, -r * 0.15, r * 0.2, -r * 0.15, 0, 0)
        ctx.curve_to(r * 0.2, r * 0.15, r * 0.2, r * 0.15, r * 2, 0)
        ctx.restore()
    ctx.set_source_rgba(color[0], color[1], color[2], alpha)
    ctx.fill()
    star_path(ctx, x, y, r, r * 0.22, 4, 0)
    ctx.fill()
    ctx.restore()


# ---------------------------------------------------------------- text

def set_font(ctx, size, bold=True, italic=False):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_ITALIC if italic else cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)


def fit_size(ctx, text, size, max_w, bold=True):
    set_font(ctx, size, bold)
    ext = ctx.text_extents(text)
    if ext.x_advance > max_w > 0:
        size = size * max_w / ext.x_advance
    return size


def text(ctx, s, cx, cy, size, fill=WHITE, outline=INK, outline_w=None, bold=True,
         max_w=0, shadow_a=0.5, align="center", italic=False, letter=0.0):
    """Draws one line of text centred (or left/right aligned) at cx with its cap height centred
    on cy. fill may be a colour or a function (x0, y0, x1, y1) -> pattern."""
    size = fit_size(ctx, s, size, max_w, bold) if max_w else size
    set_font(ctx, size, bold, italic)
    ext = ctx.text_extents(s)
    width = ext.x_advance + letter * max(0, len(s) - 1)
    cap = ctx.font_extents()[0] * 0.72  # ascent is a little above cap height
    if align == "center":
        x = cx - width / 2.0
    elif align == "right":
        x = cx - width
    else:
        x = cx
    y = cy + cap / 2.0
    if outline_w is None:
        outline_w = max(2.0, size * 0.14)

    def path():
        ctx.new_path()
        if letter:
            px = x
            for ch in s:
                ctx.move_to(px, y)
                ctx.text_path(ch)
                px += ctx.text_extents(ch).x_advance + letter
        else:
            ctx.move_to(x, y)
            ctx.text_path(s)

    ctx.save()
    if shadow_a > 0:
        ctx.save()
        ctx.translate(0, max(1.5, size * 0.06))
        path()
        ctx.set_line_width(outline_w * 2 if outline else size * 0.08)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_source_rgba(0, 0, 0, shadow_a)
        ctx.stroke_preserve()
        ctx.fill()
        ctx.restore()
    if outline:
        path()
        ctx.set_line_width(outline_w * 2)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_source_rgb(*outline)
        ctx.stroke()
    path()
    if callable(fill):
        ctx.set_source(fill(x, y - cap, x + width, y))
    else:
        ctx.set_source_rgba(*fill) if len(fill) == 4 else ctx.set_source_rgb(*fill)
    ctx.fill()
    ctx.restore()
    return width


def gold_text_fill(x0, y0, x1, y1):
    return linear(0, y0, 0, y1, [(0, GOLD_HI), (0.45, GOLD), (0.55, (0.95, 0.66, 0.10)),
                                 (1, GOLD_LO)])


def cream_text_fill(x0, y0, x1, y1):
    return linear(0, y0, 0, y1, [(0, WHITE), (1, PARCHMENT)])


def grey_text_fill(x0, y0, x1, y1):
    return linear(0, y0, 0, y1, [(0, GREY_HI), (1, GREY)])


def colour_text_fill(top, bottom):
    def f(x0, y0, x1, y1):
        return linear(0, y0, 0, y1, [(0, top), (1, bottom)])
    return f


# ---------------------------------------------------------------- materials

def wood_fill(ctx, x, y, w, h, seed, base=WOOD, vertical=False, grain=True):
    """Fills the current clip with planks of wood with a fixed grain."""
    rng = random.Random(seed)
    ctx.save()
    if vertical:
        g = linear(x, 0, x + w, 0, [(0, shade(base, 0.8)), (0.5, shade(base, 1.1)),
                                    (1, shade(base, 0.75))])
    else:
        g = linear(0, y, 0, y + h, [(0, shade(base, 1.15)), (0.5, base), (1, shade(base, 0.72))])
    ctx.set_source(g)
    ctx.rectangle(x, y, w, h)
    ctx.fill()
    if grain:
        length = h if vertical else w
        across = w if vertical else h
        lines = max(4, int(across / 5))
        for i in range(lines):
            off = (i + rng.random() * 0.6) * across / lines
            amp = 1.0 + rng.random() * 2.5
            freq = 0.006 + rng.random() * 0.02
            ph = rng.random() * 6.28
            dark = rng.random() < 0.6
            ctx.set_source_rgba(*(shade(base, 0.55) if dark else shade(base, 1.25)),
                                0.10 + rng.random() * 0.18)
            ctx.set_line_width(0.8 + rng.random() * 1.6)
            steps = max(8, int(length / 12))
            for s in range(steps + 1):
                t = s * length / steps
                d = off + amp * math.sin(t * freq * 6.28 + ph)
                px, py = (x + d, y + t) if vertical else (x + t, y + d)
                if s == 0:
                    ctx.move_to(px, py)
                else:
                    ctx.line_to(px, py)
            ctx.stroke()
        # a few knots
        for _ in range(max(1, int(length * across / 40000))):
            kx = rng.random() * (across if vertical else length)
            ky = rng.random() * (length if vertical else across)
            px, py = (x + kx, y + ky) if vertical else (x + kx, y + ky)
            rx = 4 + rng.random() * 6
            ctx.save()
            ctx.translate(px, py)
            ctx.scale(1.0 if vertical else 2.2, 2.2 if vertical else 1.0)
            ctx.arc(0, 0, rx, 0, 2 * math.pi)
            ctx.restore()
            ctx.set_source_rgba(*shade(base, 0.5), 0.35)
            ctx.set_line_width(1.2)
            ctx.stroke()
    ctx.restore()


def wood_panel(ctx, x, y, w, h, r, seed, base=WOOD, trim=True, trim_w=5, shadow_r=0,
               canvas=None):
    """A rounded plank panel with a golden trim."""
    if shadow_r and canvas:
        shadow(ctx, canvas[0], canvas[1], lambda c: rounded_rect(c, x, y, w, h, r),
               radius=shadow_r, dy=shadow_r * 0.5)
    ctx.save()
    rounded_rect(ctx, x, y, w, h, r)
    ctx.clip()
    wood_fill(ctx, x, y, w, h, seed, base)
    # inner bevel
    rounded_rect(ctx, x + 1, y + 1, w - 2, h - 2, r)
    ctx.set_source(linear(0, y, 0, y + h, [(0, (1, 1, 1, 0.25)), (0.1, (1, 1, 1, 0)),
                                            (0.9, (0, 0, 0, 0)), (1, (0, 0, 0, 0.35))]))
    ctx.set_line_width(6)
    ctx.stroke()
    ctx.restore()
    if trim:
        gold_frame(ctx, x, y, w, h, r, trim_w)


def gold_frame(ctx, x, y, w, h, r, width=5):
    """A bevelled gold rim along a rounded rectangle."""
    ctx.save()
    half = width / 2.0
    rounded_rect(ctx, x + half, y + half, w - width, h - width, max(0, r - half))
    ctx.set_line_width(width + 2)
    ctx.set_source_rgb(*GOLD_DARK)
    ctx.stroke_preserve()
    ctx.set_line_width(width)
    ctx.set_source(linear(0, y, 0, y + h, [(0, GOLD_HI), (0.25, GOLD), (0.5, GOLD_LO),
                                            (0.75, GOLD), (1, GOLD_LO)]))
    ctx.stroke_preserve()
    ctx.set_line_width(max(1.0, width * 0.25))
    ctx.set_source_rgba(1, 1, 0.8, 0.55)
    ctx.stroke()
    ctx.restore()


def recess(ctx, x, y, w, h, r, base=(0.12, 0.06, 0.02), rim=True):
    """A dark inset well for numbers drawn by the game."""
    ctx.save()
    rounded_rect(ctx, x, y, w, h, r)
    ctx.set_source(linear(0, y, 0, y + h, [(0, shade(base, 0.6)), (0.35, base),
                                            (1, shade(base, 1.5))]))
    ctx.fill()
    rounded_rect(ctx, x, y, w, h, r)
    ctx.clip()
    rounded_rect(ctx, x - 2, y - 2, w + 4, h + 4, r)
    ctx.set_source_rgba(0, 0, 0, 0.55)
    ctx.set_line_width(8)
    ctx.stroke()
    ctx.restore()
    if rim:
        ctx.save()
        rounded_rect(ctx, x, y, w, h, r)
        ctx.set_line_width(2.5)
        ctx.set_source(linear(0, y, 0, y + h, [(0, GOLD_LO), (1, GOLD_HI)]))
        ctx.stroke()
        ctx.restore()


def parchment(ctx, x, y, w, h, r, seed):
    rng = random.Random(seed)
    ctx.save()
    rounded_rect(ctx, x, y, w, h, r)
    ctx.clip()
    ctx.set_source(radial(x + w / 2, y + h / 2, 0, max(w, h) * 0.7,
                          [(0, CREAM), (0.7, PARCHMENT), (1, shade(PARCHMENT, 0.8))]))
    ctx.paint()
    for _ in range(int(w * h / 900)):
        px, py = x + rng.random() * w, y + rng.random() * h
        ctx.arc(px, py, 0.6 + rng.random() * 1.6, 0, 2 * math.pi)
        ctx.set_source_rgba(0.55, 0.38, 0.15, 0.04 + rng.random() * 0.06)
        ctx.fill()
    ctx.restore()


# ---------------------------------------------------------------- buttons

BUTTON_STYLES = {
    "gold": (GOLD_HI, GOLD, (0.85, 0.52, 0.03), GOLD_DARK),
    "green": ((0.46, 0.78, 0.28), (0.13, 0.46, 0.07), (0.07, 0.31, 0.04), (0.03, 0.16, 0.02)),
    "red": ((1.0, 0.62, 0.50), (0.88, 0.22, 0.16), (0.62, 0.08, 0.06), (0.30, 0.02, 0.02)),
    "blue": ((0.48, 0.72, 0.96), (0.12, 0.38, 0.76), (0.05, 0.20, 0.50), (0.02, 0.08, 0.26)),
    "purple": ((0.78, 0.56, 0.96), (0.44, 0.20, 0.68), (0.27, 0.08, 0.46), (0.14, 0.03, 0.24)),
    "orange": ((1.0, 0.85, 0.50), (0.98, 0.58, 0.12), (0.80, 0.34, 0.02), (0.38, 0.14, 0.0)),
    "wood": (WOOD_HI, WOOD, WOOD_LO, WOOD_DARK),
    "grey": ((0.86, 0.86, 0.84), (0.60, 0.60, 0.58), (0.42, 0.42, 0.40), (0.20, 0.20, 0.20)),
}


def button_body(ctx, x, y, w, h, r, style="gold", gray=False, shadow_canvas=None):
    """A glossy pill/rounded button face with a dark rim, sized to the given box."""
    hi, mid, lo, dark = BUTTON_STYLES["grey" if gray else style]
    if gray:
        hi, mid, lo = shade(hi, 0.85), shade(mid, 0.85), shade(lo, 0.85)
    if shadow_canvas:
        shadow(ctx, shadow_canvas[0], shadow_canvas[1],
               lambda c: rounded_rect(c, x, y, w, h, r), radius=3, dy=2, alpha=0.5)
    ctx.save()
    rounded_rect(ctx, x, y, w, h, r)
    ctx.set_source_rgb(*dark)
    ctx.fill()
    inset = max(2.0, min(w, h) * 0.05)
    rounded_rect(ctx, x + inset, y + inset, w - 2 * inset, h - 2 * inset, max(0, r - inset))
    ctx.set_source(linear(0, y, 0, y + h, [(0, hi), (0.48, mid), (0.52, lo), (1, shade(lo, 0.8))]))
    ctx.fill()
    rounded_rect(ctx, x + inset, y + inset, w - 2 * inset, h - 2 * inset, max(0, r - inset))
    ctx.set_line_width(1.5)
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.stroke()
    gloss(ctx, x + inset, y + inset, w - 2 * inset, h - 2 * inset, max(0, r - inset), 0.45)
    ctx.restore()


def round_button(ctx, cx, cy, r, style="gold", gray=False, canvas=None):
    hi, mid, lo, dark = BUTTON_STYLES["grey" if gray else style]
    if gray:
        hi, mid, lo = shade(hi, 0.85), shade(mid, 0.85), shade(lo, 0.85)
    if canvas:
        shadow(ctx, canvas[0], canvas[1], lambda c: c.arc(cx, cy, r, 0, 2 * math.pi),
               radius=4, dy=3, alpha=0.5)
    ctx.save()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source_rgb(*dark)
    ctx.fill()
    ctx.arc(cx, cy, r * 0.93, 0, 2 * math.pi)
    ctx.set_source(linear(0, cy - r, 0, cy + r, [(0, hi), (0.5, mid), (1, lo)]))
    ctx.fill()
    ctx.arc(cx, cy, r * 0.80, 0, 2 * math.pi)
    ctx.set_source(radial(cx, cy + r * 0.1, r * 0.1, r * 0.85, [(0, shade(mid, 1.2)), (1, lo)],
                          fx=cx, fy=cy - r * 0.3))
    ctx.fill()
    ctx.save()
    ctx.translate(cx, cy - r * 0.38)
    ctx.scale(1.0, 0.55)
    ctx.arc(0, 0, r * 0.62, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(linear(0, cy - r * 0.8, 0, cy, [(0, (1, 1, 1, 0.6)), (1, (1, 1, 1, 0))]))
    ctx.fill()
    ctx.restore()
