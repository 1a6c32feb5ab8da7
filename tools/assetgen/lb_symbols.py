"""The reel symbols of the burrow machine and their animation frames.

Every symbol is drawn into a 140 x 140 cell (one reel row). Ordinary symbols 1-9 stand free on
the reel strip with a soft shadow; the wild (0), bonus (100) and scatter (200) sit on framed
tiles so they stand out. Animation frames keep the cell size so they can replace the symbol's
sprite frame in place.
"""
import math
import random

from lb_draw import (GOLD, GOLD_DARK, GOLD_HI, GOLD_LO, INK, LEAF, LEAF_HI, LEAF_LO, WHITE, CARROT,
                     BERRY, glow, gold_frame, linear, radial, rounded_rect, rounded_star_path,
                     shadow, sparkle, surface, text, gold_text_fill, wood_fill, fill_stroke)

CELL = 140
OUT = 3.0  # outline width of symbol art


def _shadowed(ctx, path_fn, radius=5, dy=5, alpha=0.45):
    shadow(ctx, CELL, CELL, path_fn, radius=radius, dy=dy, alpha=alpha)


# ---------------------------------------------------------------- 1 acorn

def acorn(ctx):
    def body(c):
        c.move_to(70, 126)
        c.curve_to(44, 112, 36, 84, 40, 62)
        c.line_to(100, 62)
        c.curve_to(104, 84, 96, 112, 70, 126)
        c.close_path()

    def cap(c):
        c.move_to(30, 66)
        c.curve_to(28, 38, 50, 26, 70, 26)
        c.curve_to(90, 26, 112, 38, 110, 66)
        c.curve_to(96, 74, 44, 74, 30, 66)
        c.close_path()

    _shadowed(ctx, lambda c: (body(c), cap(c)))
    body(ctx)
    fill_stroke(ctx, radial(58, 84, 4, 56, [(0, (0.98, 0.72, 0.36)), (0.55, (0.80, 0.46, 0.16)),
                                           (1, (0.50, 0.25, 0.06))], fx=54, fy=78), INK, OUT)
    # highlight
    ctx.move_to(52, 80)
    ctx.curve_to(50, 96, 56, 108, 64, 114)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.set_line_width(5)
    ctx.set_line_cap(1)
    ctx.stroke()
    cap(ctx)
    fill_stroke(ctx, linear(0, 26, 0, 72, [(0, (0.62, 0.42, 0.22)), (1, (0.34, 0.20, 0.08))]),
                INK, OUT)
    # cap cross-hatch
    ctx.save()
    cap(ctx)
    ctx.clip()
    ctx.set_line_width(1.6)
    ctx.set_source_rgba(0.2, 0.1, 0.03, 0.55)
    for i in range(-6, 12):
        ctx.move_to(20 + i * 10, 20)
        ctx.line_to(60 + i * 10, 80)
        ctx.move_to(120 - i * 10, 20)
        ctx.line_to(80 - i * 10, 80)
    ctx.stroke()
    ctx.set_source(linear(0, 26, 0, 50, [(0, (1, 1, 1, 0.35)), (1, (1, 1, 1, 0))]))
    ctx.paint()
    ctx.restore()
    # stem
    ctx.move_to(68, 28)
    ctx.curve_to(66, 18, 72, 12, 80, 10)
    ctx.set_line_width(7)
    ctx.set_source_rgb(*INK)
    ctx.stroke_preserve()
    ctx.set_line_width(4)
    ctx.set_source_rgb(0.55, 0.36, 0.16)
    ctx.stroke()


# ---------------------------------------------------------------- 2 carrot

def carrot(ctx):
    def root(c):
        c.move_to(50, 40)
        c.curve_to(64, 30, 90, 44, 92, 56)
        c.curve_to(86, 80, 56, 112, 30, 128)
        c.curve_to(28, 128, 26, 126, 27, 124)
        c.curve_to(34, 96, 38, 58, 50, 40)
        c.close_path()

    def leaves(c):
        for (x1, y1, x2, y2, ex, ey) in ((70, 36, 70, 8, 82, 4), (76, 40, 96, 14, 110, 16),
                                         (80, 46, 112, 34, 124, 40)):
            c.move_to(72, 44)
            c.curve_to(x1 - 10, y1, x2 - 12, y2, ex, ey)
            c.curve_to(x2 + 8, y2 + 10, x1 + 12, y1 + 6, 80, 48)
            c.close_path()

    _shadowed(ctx, lambda c: (root(c), leaves(c)))
    leaves(ctx)
    fill_stroke(ctx, linear(70, 40, 120, 4, [(0, LEAF_LO), (0.5, LEAF), (1, LEAF_HI)]), INK, OUT)
    ctx.save()
    leaves(ctx)
    ctx.clip()
    ctx.set_source_rgba(0.8, 1, 0.6, 0.5)
    ctx.set_line_width(1.5)
    for (ex, ey) in ((82, 4), (110, 16), (124, 40)):
        ctx.move_to(76, 46)
        ctx.line_to(ex, ey)
    ctx.stroke()
    ctx.restore()
    root(ctx)
    fill_stroke(ctx, linear(30, 60, 92, 90, [(0, (1.0, 0.72, 0.30)), (0.45, CARROT),
                                             (1, (0.70, 0.26, 0.02))]), INK, OUT)
    ctx.save()
    root(ctx)
    ctx.clip()
    ctx.set_source_rgba(0.55, 0.2, 0.0, 0.6)
    ctx.set_line_width(2.2)
    ctx.set_line_cap(1)
    for (x, y, l) in ((52, 56, 16), (70, 60, 14), (44, 80, 14), (60, 86, 12), (40, 104, 10),
                      (74, 76, 10)):
        ctx.move_to(x, y)
        ctx.line_to(x + l, y + l * 0.35)
    ctx.stroke()
    ctx.move_to(48, 50)
    ctx.curve_to(42, 70, 38, 92, 34, 112)
    ctx.set_source_rgba(1, 1, 0.9, 0.5)
    ctx.set_line_width(5)
    ctx.stroke()
    ctx.restore()


# ---------------------------------------------------------------- 3 mushroom

def mushroom(ctx):
    def stem(c):
        c.move_to(54, 74)
        c.curve_to(50, 96, 46, 114, 52, 124)
        c.curve_to(62, 130, 80, 130, 90, 124)
        c.curve_to(94, 112, 90, 96, 86, 74)
        c.close_path()

    def cap(c):
        c.move_to(14, 80)
        c.curve_to(12, 40, 40, 16, 70, 16)
        c.curve_to(102, 16, 128, 40, 126, 80)
        c.curve_to(110, 90, 30, 90, 14, 80)
        c.close_path()

    _shadowed(ctx, lambda c: (stem(c), cap(c)))
    stem(ctx)
    fill_stroke(ctx, linear(48, 0, 92, 0, [(0, (0.86, 0.80, 0.66)), (0.4, (1, 0.98, 0.92)),
                                           (1, (0.74, 0.66, 0.52))]), INK, OUT)
    cap(ctx)
    fill_stroke(ctx, radial(56, 34, 4, 80, [(0, (1.0, 0.55, 0.45)), (0.45, BERRY),
                                           (1, (0.50, 0.04, 0.06))], fx=50, fy=28), INK, OUT)
    ctx.save()
    cap(ctx)
    ctx.clip()
    for (x, y, r) in ((44, 36, 9), (76, 28, 7), (100, 46, 10), (62, 58, 8), (30, 62, 6),
                      (92, 70, 6), (112, 30, 5)):
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source(radial(x - r * 0.3, y - r * 0.3, 0, r, [(0, WHITE), (1, (0.93, 0.88, 0.80))]))
        ctx.fill_preserve()
        ctx.set_source_rgba(0.4, 0.05, 0.05, 0.5)
        ctx.set_line_width(1.2)
        ctx.stroke()
    ctx.move_to(30, 44)
    ctx.curve_to(40, 28, 52, 22, 64, 21)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.set_line_width(5)
    ctx.set_line_cap(1)
    ctx.stroke()
    ctx.restore()
    # gills shadow under the cap rim
    ctx.move_to(24, 84)
    ctx.curve_to(50, 92, 90, 92, 116, 84)
    ctx.set_source_rgba(0.3, 0.1, 0.05, 0.5)
    ctx.set_line_width(3)
    ctx.stroke()


# ---------------------------------------------------------------- 4 clover

def _heart_leaf(c, angle):
    c.save()
    c.translate(70, 66)
    c.rotate(angle)
    c.move_to(0, 0)
    c.curve_to(-8, -10, -36, -18, -34, -38)
    c.curve_to(-32, -54, -10, -56, 0, -42)
    c.curve_to(10, -56, 32, -54, 34, -38)
    c.curve_to(36, -18, 8, -10, 0, 0)
    c.close_path()
    c.restore()


def clover(ctx):
    def stem(c):
        c.move_to(68, 72)
        c.curve_to(72, 96, 84, 114, 100, 126)
        c.line_to(104, 122)
        c.curve_to(90, 110, 80, 94, 76, 72)
        c.close_path()

    angles = [math.radians(a) for a in (-45, 45, 135, 225)]
    _shadowed(ctx, lambda c: ([_heart_leaf(c, a) for a in angles], stem(c)))
    stem(ctx)
    fill_stroke(ctx, (0.16, 0.46, 0.12), INK, 2.5)
    for a in angles:
        _heart_leaf(ctx, a)
        fill_stroke(ctx, radial(70, 66, 6, 60, [(0, LEAF_HI), (0.6, LEAF), (1, LEAF_LO)]), INK, OUT)
    for a in angles:
        ctx.save()
        ctx.translate(70, 66)
        ctx.rotate(a)
        ctx.move_to(0, -4)
        ctx.line_to(0, -38)
        ctx.set_source_rgba(0.85, 1, 0.7, 0.55)
        ctx.set_line_width(2)
        ctx.stroke()
        ctx.arc(-14, -36, 6, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.fill()
        ctx.restore()
    ctx.arc(70, 66, 5, 0, 2 * math.pi)
    ctx.set_source_rgb(0.9, 1, 0.6)
    ctx.fill()


# ---------------------------------------------------------------- 5 horseshoe

def horseshoe(ctx):
    def shoe(c):
        c.new_sub_path()
        c.arc(70, 64, 50, math.radians(150), math.radians(30))
        c.line_to(70 + 50 * math.cos(math.radians(30)) - 4, 64 + 50 * math.sin(math.radians(30)) + 42)
        c.line_to(70 + 24 * math.cos(math.radians(30)) + 2, 64 + 24 * math.sin(math.radians(30)) + 42)
        c.line_to(70 + 24 * math.cos(math.radians(30)), 64 + 24 * math.sin(math.radians(30)))
        c.arc_negative(70, 64, 24, math.radians(30), math.radians(150))
        c.line_to(70 + 24 * math.cos(math.radians(150)) - 2, 64 + 24 * math.sin(math.radians(150)) + 42)
        c.line_to(70 + 50 * math.cos(math.radians(150)) + 4, 64 + 50 * math.sin(math.radians(150)) + 42)
        c.close_path()

    _shadowed(ctx, shoe)
    shoe(ctx)
    fill_stroke(ctx, linear(20, 14, 120, 130, [(0, GOLD_HI), (0.35, GOLD), (0.6, GOLD_LO),
                                               (0.8, GOLD), (1, GOLD_LO)]), INK, OUT)
    # inner groove with nail holes
    ctx.save()
    ctx.new_path()
    ctx.arc(70, 64, 37, math.radians(160), math.radians(20))
    ctx.set_line_width(7)
    ctx.set_source_rgba(0.45, 0.26, 0.02, 0.45)
    ctx.stroke()
    for deg in (165, 200, 235, 270, 305, 340, 375):
        a = math.radians(deg)
        ctx.arc(70 + 37 * math.cos(a), 64 + 37 * math.sin(a), 3.2, 0, 2 * math.pi)
        ctx.set_source_rgb(*INK)
        ctx.fill()
    for x in (34, 106):
        for y in (92, 106):
            ctx.arc(x, y, 3.2, 0, 2 * math.pi)
            ctx.set_source_rgb(*INK)
            ctx.fill()
    ctx.arc(70, 64, 46, math.radians(195), math.radians(260))
    ctx.set_source_rgba(1, 1, 0.9, 0.75)
    ctx.set_line_width(4)
    ctx.set_line_cap(1)
    ctx.stroke()
    ctx.restore()
    sparkle(ctx, 108, 26, 6)


# ---------------------------------------------------------------- 6-9 gems

def _facets(ctx, center, outline, colors, seed):
    """Fills a gem outline with triangular facets running to the centre."""
    rng = random.Random(seed)
    n = len(outline)
    for i in range(n):
        p0, p1 = outline[i], outline[(i + 1) % n]
        ctx.move_to(*center)
        ctx.line_to(*p0)
        ctx.line_to(*p1)
        ctx.close_path()
        t = (math.sin(i * 1.7 + seed) + 1) / 2 * 0.7 + rng.random() * 0.3
        ctx.set_source_rgb(*colors(t))
        ctx.fill()


def _gem_palette(hi, mid, lo):
    def f(t):
        if t < 0.5:
            return tuple(lo[k] + (mid[k] - lo[k]) * t * 2 for k in range(3))
        return tuple(mid[k] + (hi[k] - mid[k]) * (t - 0.5) * 2 for k in range(3))
    return f


def _poly(c, pts):
    c.move_to(*pts[0])
    for p in pts[1:]:
        c.line_to(*p)
    c.close_path()


def _gem(ctx, outline, table, colors, seed, glint=(50, 40)):
    _shadowed(ctx, lambda c: _poly(c, outline))
    glow(ctx, CELL, CELL, lambda c: _poly(c, outline), radius=8, color=colors(0.9), alpha=0.35)
    cx = sum(p[0] for p in table) / len(table)
    cy = sum(p[1] for p in table) / len(table)
    _facets(ctx, (cx, cy), outline, colors, seed)
    # table (the flat top face) with its own facets
    _poly(ctx, table)
    ctx.set_source(linear(table[0][0], table[0][1], table[len(table) // 2][0],
                          table[len(table) // 2][1], [(0, colors(1.0)), (1, colors(0.55))]))
    ctx.fill()
    ctx.set_line_width(1.2)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    n = len(table)
    for i in range(n):
        ctx.move_to(*table[i])
        ctx.line_to(*outline[(i * len(outline)) // n])
    ctx.stroke()
    _poly(ctx, table)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.stroke()
    _poly(ctx, outline)
    ctx.set_source_rgb(*INK)
    ctx.set_line_width(OUT)
    ctx.set_line_join(1)
    ctx.stroke()
    sparkle(ctx, glint[0], glint[1], 7)


def emerald(ctx):
    outline = [(46, 14), (94, 14), (122, 42), (122, 98), (94, 126), (46, 126), (18, 98), (18, 42)]
    table = [(54, 36), (86, 36), (100, 50), (100, 90), (86, 104), (54, 104), (40, 90), (40, 50)]
    _gem(ctx, outline, table, _gem_palette((0.62, 1.0, 0.70), (0.10, 0.72, 0.32),
                                            (0.02, 0.30, 0.12)), 6, glint=(44, 30))


def sapphire(ctx):
    outline = [(70 + 56 * math.cos(math.radians(a)), 70 + 56 * math.sin(math.radians(a)))
               for a in range(-90, 270, 30)]
    table = [(70 + 30 * math.cos(math.radians(a)), 66 + 30 * math.sin(math.radians(a)))
             for a in range(-90, 270, 45)]
    _gem(ctx, outline, table, _gem_palette((0.62, 0.84, 1.0), (0.10, 0.38, 0.92),
                                            (0.02, 0.08, 0.40)), 7, glint=(46, 34))


def ruby(ctx):
    outline = []
    for i in range(24):
        t = i / 24.0 * 2 * math.pi
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        outline.append((70 + x * 3.3, 64 + y * 3.3))
    table = []
    for i in range(8):
        t = i / 8.0 * 2 * math.pi
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        table.append((70 + x * 1.6, 58 + y * 1.6))
    _gem(ctx, outline, table, _gem_palette((1.0, 0.60, 0.66), (0.88, 0.08, 0.22),
                                            (0.36, 0.0, 0.06)), 8, glint=(44, 38))


def diamond(ctx):
    outline = [(34, 30), (106, 30), (128, 56), (70, 130), (12, 56)]
    crown = [(34, 30), (106, 30), (128, 56), (12, 56)]
    _shadowed(ctx, lambda c: _poly(c, outline))
    glow(ctx, CELL, CELL, lambda c: _poly(c, outline), radius=10, color=(0.7, 0.95, 1.0), alpha=0.5)
    pal = _gem_palette((1.0, 1.0, 1.0), (0.55, 0.85, 0.98), (0.20, 0.42, 0.70))
    # pavilion facets (lower part)
    xs = [12, 34, 52, 70, 88, 106, 128]
    for i in range(len(xs) - 1):
        ctx.move_to(xs[i], 56)
        ctx.line_to(xs[i + 1], 56)
        ctx.line_to(70, 130)
        ctx.close_path()
        ctx.set_source_rgb(*pal(0.25 + 0.6 * ((i * 37) % 7) / 7.0))
        ctx.fill()
    # crown facets
    top = [(34, 30), (52, 30), (70, 30), (88, 30), (106, 30)]
    for i in range(len(top) - 1):
        ctx.move_to(*top[i])
        ctx.line_to(*top[i + 1])
        ctx.line_to(xs[i + 2] if i < 3 else 106, 56)
        ctx.line_to(xs[i + 1], 56)
        ctx.close_path()
        ctx.set_source_rgb(*pal(0.55 + 0.45 * ((i * 3) % 4) / 4.0))
        ctx.fill()
    _poly(ctx, [(12, 56), (34, 30), (34, 56)])
    ctx.set_source_rgb(*pal(0.5))
    ctx.fill()
    _poly(ctx, [(128, 56), (106, 30), (106, 56)])
    ctx.set_source_rgb(*pal(0.35))
    ctx.fill()
    # rainbow fire
    for (x, y, col) in ((52, 80, (1.0, 0.6, 0.9)), (84, 92, (1.0, 0.95, 0.5)),
                        (66, 66, (0.6, 1.0, 0.8))):
        ctx.arc(x, y, 5, 0, 2 * math.pi)
        ctx.set_source_rgba(*col, 0.55)
        ctx.fill()
    ctx.set_line_width(1.2)
    ctx.set_source_rgba(1, 1, 1, 0.6)
    for x in xs[1:-1]:
        ctx.move_to(x, 56)
        ctx.line_to(70, 130)
    ctx.move_to(12, 56)
    ctx.line_to(128, 56)
    ctx.stroke()
    _poly(ctx, outline)
    ctx.set_source_rgb(*INK)
    ctx.set_line_width(OUT)
    ctx.set_line_join(1)
    ctx.stroke()
    _ = crown
    sparkle(ctx, 40, 32, 8)
    sparkle(ctx, 108, 58, 5)


# ---------------------------------------------------------------- special tiles

def _tile(ctx, inner, outer, glow_col=None):
    shadow(ctx, CELL, CELL, lambda c: rounded_rect(c, 6, 6, 128, 128, 20), radius=4, dy=3)
    rounded_rect(ctx, 6, 6, 128, 128, 20)
    ctx.set_source(radial(70, 62, 6, 92, [(0, inner), (1, outer)]))
    ctx.fill()
    if glow_col:
        ctx.save()
        rounded_rect(ctx, 6, 6, 128, 128, 20)
        ctx.clip()
        for i in range(12):
            a = i * math.pi / 6
            ctx.move_to(70, 62)
            ctx.line_to(70 + 120 * math.cos(a - 0.12), 62 + 120 * math.sin(a - 0.12))
            ctx.line_to(70 + 120 * math.cos(a + 0.12), 62 + 120 * math.sin(a + 0.12))
            ctx.close_path()
        ctx.set_source_rgba(*glow_col, 0.12)
        ctx.fill()
        ctx.restore()
    gold_frame(ctx, 6, 6, 128, 128, 20, 6)


def _banner_word(ctx, word, y=116, fill=gold_text_fill, size=24):
    text(ctx, word, 70, y, size, fill=fill, outline=INK, outline_w=2.6, max_w=112, shadow_a=0.6)


def rabbit(ctx, t=0.0, ear=0.0, shine=None):
    """The golden rabbit of the wild symbol. ear: ear swing in radians; shine: 0..1 position of a
    light sweep, or None."""
    gold_body = linear(30, 20, 110, 110, [(0, GOLD_HI), (0.45, GOLD), (1, GOLD_LO)])

    def ear_path(c, side):
        c.save()
        c.translate(70 + side * 14, 52)
        c.rotate(side * (0.22 + ear))
        c.move_to(0, 4)
        c.curve_to(-16, -10, -14, -44, 0, -48)
        c.curve_to(14, -44, 16, -10, 0, 4)
        c.close_path()
        c.restore()

    def inner_ear(c, side):
        c.save()
        c.translate(70 + side * 14, 52)
        c.rotate(side * (0.22 + ear))
        c.move_to(0, -2)
        c.curve_to(-8, -12, -7, -36, 0, -40)
        c.curve_to(7, -36, 8, -12, 0, -2)
        c.close_path()
        c.restore()

    def head(c):
        c.save()
        c.translate(70, 74)
        c.scale(1.0, 0.86)
        c.arc(0, 0, 32, 0, 2 * math.pi)
        c.restore()

    def all_shape(c):
        ear_path(c, -1)
        ear_path(c, 1)
        head(c)

    glow(ctx, CELL, CELL, all_shape, radius=8, color=GOLD_HI, alpha=0.55 + 0.25 * t)
    for side in (-1, 1):
        ear_path(ctx, side)
        fill_stroke(ctx, gold_body, GOLD_DARK, 3)
        inner_ear(ctx, side)
        fill_stroke(ctx, linear(0, 10, 0, 50, [(0, (1.0, 0.72, 0.72)), (1, (0.95, 0.50, 0.50))]))
    head(ctx)
    fill_stroke(ctx, radial(62, 64, 4, 40, [(0, GOLD_HI), (0.6, GOLD), (1, GOLD_LO)]), GOLD_DARK, 3)
    # cheeks
    for side in (-1, 1):
        ctx.arc(70 + side * 18, 82, 7, 0, 2 * math.pi)
        ctx.set_source_rgba(1.0, 0.5, 0.4, 0.45)
        ctx.fill()
    # eyes
    for side in (-1, 1):
        ctx.save()
        ctx.translate(70 + side * 13, 68)
        ctx.scale(1.0, 1.25)
        ctx.arc(0, 0, 5.2, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgb(*INK)
        ctx.fill()
        ctx.arc(70 + side * 13 - 1.6, 65.5, 1.8, 0, 2 * math.pi)
        ctx.set_source_rgb(*WHITE)
        ctx.fill()
    # nose and mouth
    ctx.move_to(65, 78)
    ctx.line_to(75, 78)
    ctx.line_to(70, 84)
    ctx.close_path()
    ctx.set_source_rgb(0.85, 0.35, 0.40)
    ctx.fill()
    ctx.move_to(70, 84)
    ctx.curve_to(70, 89, 64, 91, 61, 88)
    ctx.move_to(70, 84)
    ctx.curve_to(70, 89, 76, 91, 79, 88)
    ctx.set_source_rgb(*GOLD_DARK)
    ctx.set_line_width(2)
    ctx.stroke()
    # whiskers
    ctx.set_line_width(1.3)
    ctx.set_source_rgba(0.45, 0.26, 0.02, 0.8)
    for side in (-1, 1):
        for dy in (-3, 2, 7):
            ctx.move_to(70 + side * 24, 82 + dy * 0.4)
            ctx.line_to(70 + side * 44, 80 + dy)
    ctx.stroke()
    if shine is not None:
        ctx.save()
        all_shape(ctx)
        ctx.clip()
        x = -40 + shine * 220
        ctx.move_to(x - 12, 0)
        ctx.line_to(x + 30, 0)
        ctx.line_to(x - 30, 140)
        ctx.line_to(x - 72, 140)
        ctx.close_path()
        ctx.set_source(linear(x - 60, 70, x, 70, [(0, (1, 1, 1, 0.0)), (0.5, (1, 1, 1, 0.5)),
                                                  (1, (1, 1, 1, 0.0))]))
        ctx.fill()
        ctx.restore()


def wild(ctx, t=0.0, ear=0.0, shine=None, sparkles=()):
    _tile(ctx, (0.18, 0.55, 0.55), (0.03, 0.18, 0.26), glow_col=(0.7, 1.0, 0.9))
    ctx.save()
    s = 1.0 + 0.05 * t
    ctx.translate(70, 62)
    ctx.scale(s, s)
    ctx.translate(-70, -66)
    rabbit(ctx, t, ear, shine)
    ctx.restore()
    for (x, y, r, a) in sparkles:
        sparkle(ctx, x, y, r, a)
    _banner_word(ctx, "WILD", y=116, size=26)


def chest(ctx, lid=0.0, inner_glow=0.0, coins=()):
    """The treasure chest of the bonus symbol. lid: 0 closed .. 1 wide open."""
    def body(c):
        rounded_rect(c, 26, 62, 88, 44, 5)

    # glow rising from the chest when open
    if inner_glow > 0:
        glow(ctx, CELL, CELL, lambda c: c.rectangle(34, 44, 72, 22), radius=12,
             color=GOLD_HI, alpha=min(1.0, inner_glow))
    body(ctx)
    ctx.save()
    ctx.clip()
    wood_fill(ctx, 26, 62, 88, 44, 100, (0.55, 0.28, 0.10))
    ctx.restore()
    body(ctx)
    ctx.set_source_rgb(*INK)
    ctx.set_line_width(OUT)
    ctx.stroke()
    for x in (34, 98):
        ctx.rectangle(x, 62, 8, 44)
        fill_stroke(ctx, linear(x, 0, x + 8, 0, [(0, GOLD_HI), (1, GOLD_LO)]), GOLD_DARK, 1.5)
    ctx.rectangle(26, 96, 88, 7)
    fill_stroke(ctx, linear(0, 96, 0, 103, [(0, GOLD), (1, GOLD_LO)]), GOLD_DARK, 1.5)
    # open chest: gold heap inside
    if lid > 0.05:
        ctx.save()
        ctx.rectangle(28, 40, 84, 24)
        ctx.clip()
        ctx.move_to(28, 64)
        ctx.curve_to(40, 50 - 8 * lid, 100, 50 - 8 * lid, 112, 64)
        ctx.close_path()
        ctx.set_source(linear(0, 44, 0, 64, [(0, GOLD_HI), (1, GOLD_LO)]))
        ctx.fill()
        for (x, y) in ((48, 56), (62, 52), (78, 53), (92, 57), (56, 60), (84, 60)):
            ctx.arc(x, y + 6 * (1 - lid), 5, 0, 2 * math.pi)
            fill_stroke(ctx, GOLD, GOLD_DARK, 1.2)
        ctx.restore()
    # lid: an arch that swings up around the back hinge
    ctx.save()
    # the lid pops up and tips back on its left hinge
    ctx.translate(0, -16 * lid)
    ctx.translate(26, 62)
    ctx.rotate(-0.32 * lid)
    ctx.translate(-26, -62)

    def lid_path(c):
        c.move_to(24, 64)
        c.line_to(24, 50)
        c.curve_to(24, 28, 116, 28, 116, 50)
        c.line_to(116, 64)
        c.close_path()

    lid_path(ctx)
    ctx.save()
    ctx.clip()
    wood_fill(ctx, 24, 30, 92, 34, 101, (0.62, 0.32, 0.12))
    ctx.restore()
    lid_path(ctx)
    ctx.set_source_rgb(*INK)
    ctx.set_line_width(OUT)
    ctx.stroke()
    for x in (34, 98):
        ctx.move_to(x, 64)
        ctx.line_to(x, 36)
        ctx.line_to(x + 8, 35)
        ctx.line_to(x + 8, 64)
        ctx.close_path()
        fill_stroke(ctx, linear(x, 0, x + 8, 0, [(0, GOLD_HI), (1, GOLD_LO)]), GOLD_DARK, 1.5)
    ctx.rectangle(24, 58, 92, 6)
    fill_stroke(ctx, linear(0, 58, 0, 64, [(0, GOLD_HI), (1, GOLD_LO)]), GOLD_DARK, 1.5)
    ctx.restore()
    # lock plate
    if lid < 0.3:
        rounded_rect(ctx, 62, 56, 16, 20, 3)
        fill_stroke(ctx, linear(0, 56, 0, 76, [(0, GOLD_HI), (1, GOLD_LO)]), GOLD_DARK, 1.5)
        ctx.arc(70, 64, 2.5, 0, 2 * math.pi)
        ctx.rectangle(69, 64, 2, 6)
        ctx.set_source_rgb(*INK)
        ctx.fill()
    for (x, y, r) in coins:
        ctx.arc(x, y, r, 0, 2 * math.pi)
        fill_stroke(ctx, radial(x - r * 0.3, y - r * 0.3, 0, r, [(0, GOLD_HI), (1, GOLD_LO)]),
                    GOLD_DARK, 1.2)


def bonus(ctx, lid=0.0, inner_glow=0.0, coins=(), sparkles=()):
    _tile(ctx, (0.78, 0.22, 0.18), (0.30, 0.03, 0.05), glow_col=(1.0, 0.85, 0.4))
    chest(ctx, lid, inner_glow, coins)
    for (x, y, r, a) in sparkles:
        sparkle(ctx, x, y, r, a)
    _banner_word(ctx, "BONUS", y=118, size=24)


def shooting_star(ctx, rot=0.0, trail=0.0, pulse=0.0):
    cols = [(1.0, 0.45, 0.55), (1.0, 0.80, 0.30), (0.45, 0.85, 1.0)]
    for i, col in enumerate(cols):
        off = (i - 1) * 10
        ctx.move_to(64 + off * 0.3, 56 + off)
        ctx.curve_to(44, 70 + off, 30 + 6 * math.sin(trail * 6.28 + i), 88 + off,
                     12, 108 + off * 0.6)
        ctx.set_line_cap(1)
        ctx.set_line_width(9 - i * 1.5)
        ctx.set_source(linear(64, 56, 12, 108, [(0, col + (0.95,)), (1, col + (0.0,))]))
        ctx.stroke()
    s = 1.0 + 0.08 * pulse

    def star(c):
        c.save()
        c.translate(78, 50)
        c.scale(s, s)
        c.rotate(rot)
        rounded_star_path(c, 0, 0, 36, 16, 5, -math.pi / 2, 0.12)
        c.restore()

    glow(ctx, CELL, CELL, star, radius=9, color=(1.0, 0.95, 0.6), alpha=0.7 + 0.3 * pulse)
    star(ctx)
    fill_stroke(ctx, radial(72, 42, 2, 40, [(0, (1.0, 1.0, 0.85)), (0.5, GOLD), (1, GOLD_LO)]),
                GOLD_DARK, 3)
    ctx.save()
    ctx.translate(78, 50)
    ctx.scale(s, s)
    ctx.rotate(rot)
    for i in range(5):
        a = -math.pi / 2 + i * 2 * math.pi / 5
        ctx.move_to(0, 0)
        ctx.line_to(34 * math.cos(a), 34 * math.sin(a))
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.set_line_width(1.5)
    ctx.stroke()
    # face
    for side in (-1, 1):
        ctx.arc(side * 6, -2, 2.6, 0, 2 * math.pi)
        ctx.set_source_rgb(*INK)
        ctx.fill()
    ctx.arc(0, 4, 5, 0.2, math.pi - 0.2)
    ctx.set_source_rgb(*INK)
    ctx.set_line_width(1.8)
    ctx.stroke()
    ctx.restore()


def scatter(ctx, rot=0.0, trail=0.0, pulse=0.0, sparkles=()):
    _tile(ctx, (0.22, 0.22, 0.62), (0.04, 0.03, 0.20))
    rng = random.Random(200)
    for _ in range(18):
        x, y = 12 + rng.random() * 116, 12 + rng.random() * 90
        ctx.arc(x, y, 0.6 + rng.random() * 1.3, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.4 + rng.random() * 0.5)
        ctx.fill()
    shooting_star(ctx, rot, trail, pulse)
    for (x, y, r, a) in sparkles:
        sparkle(ctx, x, y, r, a)
    _banner_word(ctx, "SCATTER", y=118, size=22)


ORDINARY = {1: acorn, 2: carrot, 3: mushroom, 4: clover, 5: horseshoe, 6: emerald, 7: sapphire,
            8: ruby, 9: diamond}
SYMBOL_NAMES = {0: "golden rabbit (wild)", 1: "acorn", 2: "carrot", 3: "mushroom",
                4: "four-leaf clover", 5: "horseshoe", 6: "emerald", 7: "sapphire", 8: "ruby",
                9: "diamond", 100: "treasure chest (bonus)", 200: "shooting star (scatter)"}


def draw_symbol(sid):
    s, ctx = surface(CELL, CELL)
    if sid == 0:
        wild(ctx)
    elif sid == 100:
        bonus(ctx)
    elif sid == 200:
        scatter(ctx)
    else:
        ORDINARY[sid](ctx)
    return s


def _sparkle_set(seed, i, n, count=4):
    rng = random.Random(seed)
    out = []
    for k in range(count):
        x, y = 18 + rng.random() * 104, 14 + rng.random() * 80
        ph = rng.random()
        a = max(0.0, math.sin(((i / n) + ph) * 2 * math.pi))
        out.append((x, y, 4 + 4 * a, a))
    return out


def wild_frame(i, n):
    t = math.sin(i / n * 2 * math.pi) * 0.5 + 0.5
    s, ctx = surface(CELL, CELL)
    wild(ctx, t=t, ear=0.16 * math.sin(i / n * 4 * math.pi), shine=i / (n - 1),
         sparkles=_sparkle_set(10, i, n))
    return s


def bonus_frame(i, n):
    p = i / (n - 1)
    lid = min(1.0, p * 1.6)
    coins = []
    if p > 0.4:
        rng = random.Random(100)
        for k in range(5):
            ang = -math.pi / 2 + (rng.random() - 0.5) * 1.8
            d = (p - 0.4) / 0.6 * (26 + rng.random() * 22)
            coins.append((70 + d * math.cos(ang), 50 + d * math.sin(ang), 5))
    s, ctx = surface(CELL, CELL)
    bonus(ctx, lid=lid, inner_glow=max(0.0, (p - 0.2) * 1.2), coins=coins,
          sparkles=_sparkle_set(11, i, n))
    return s


def scatter_frame(i, n):
    s, ctx = surface(CELL, CELL)
    scatter(ctx, rot=i / n * 2 * math.pi / 5, trail=i / n,
            pulse=math.sin(i / n * 2 * math.pi) * 0.5 + 0.5, sparkles=_sparkle_set(12, i, n, 5))
    return s
