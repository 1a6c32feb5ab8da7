"""Every screen image of the game: backgrounds, frames, buttons, words, icons and badges.

`images(prefix, scores)` returns the full table (name, where, draw function); the generator
writes the files and sheets from it and builds the manifest from the same table.
"""
import math
import random

import lb_layout as L
from lb_draw import (BERRY, CREAM, GOLD, GOLD_DARK, GOLD_HI, GOLD_LO, GREY, GREY_DARK, GREY_HI,
                     INK, SKY_LOW, SKY_TOP, WHITE, WOOD_DARK, button_body, colour_text_fill,
                     cream_text_fill, fill_stroke, glow, gloss, gold_frame, gold_text_fill,
                     grey_text_fill, linear, parchment, radial, recess, round_button, rounded_rect,
                     rounded_star_path, shade, shadow, sparkle, star_path, surface, text,
                     wood_fill, wood_panel)
import lb_symbols as S

ROOT, MACHINE = "root", "machine"
GAME_SHEET, BONUS0, BONUS1 = "Game17-hd.plist", "BonusGame_0-hd.plist", "BonusGame_1-hd.plist"


# ---------------------------------------------------------------- scenery

def _tree(ctx, x, base, h, w, col, rng):
    ctx.move_to(x - w * 0.18, base)
    ctx.line_to(x - w * 0.10, base - h * 0.45)
    ctx.line_to(x + w * 0.10, base - h * 0.45)
    ctx.line_to(x + w * 0.18, base)
    ctx.close_path()
    ctx.set_source_rgb(*shade(col, 0.7))
    ctx.fill()
    for k in range(5):
        cy = base - h * (0.45 + k * 0.12)
        r = w * (0.55 - k * 0.07)
        for j in range(3):
            ctx.arc(x + (j - 1) * r * 0.6 + rng.uniform(-4, 4), cy + rng.uniform(-4, 4),
                    r * 0.62, 0, 2 * math.pi)
            ctx.set_source_rgb(*shade(col, 0.85 + 0.1 * k))
            ctx.fill()


def forest_scene(ctx, w, h, seed, horizon=0.55, lights=True):
    """Dusk over rolling hills, rows of trees, a meadow and fireflies (y down in cairo)."""
    rng = random.Random(seed)
    ctx.set_source(linear(0, 0, 0, h * horizon, [(0, SKY_TOP), (0.6, (0.55, 0.45, 0.55)),
                                                  (1, SKY_LOW)]))
    ctx.paint()
    ctx.set_source(radial(w * 0.7, h * horizon * 0.9, 10, w * 0.5,
                          [(0, (1.0, 0.92, 0.65, 0.9)), (1, (1.0, 0.8, 0.5, 0.0))]))
    ctx.paint()
    for _ in range(40):
        ctx.arc(rng.random() * w, rng.random() * h * horizon * 0.6, 0.8 + rng.random(), 0, 6.3)
        ctx.set_source_rgba(1, 1, 0.9, 0.3 + rng.random() * 0.5)
        ctx.fill()
    layers = [((0.36, 0.42, 0.50), 0.52), ((0.25, 0.38, 0.30), 0.60), ((0.16, 0.30, 0.16), 0.68)]
    for li, (col, hy) in enumerate(layers):
        base = h * hy + h * (horizon - 0.55)
        ctx.move_to(0, h)
        ctx.line_to(0, base)
        steps = 12
        for s in range(steps + 1):
            x = s * w / steps
            ctx.line_to(x, base - 18 * math.sin(s * 0.9 + seed + li) - rng.random() * 8)
        ctx.line_to(w, h)
        ctx.close_path()
        ctx.set_source_rgb(*col)
        ctx.fill()
        for _ in range(int(w / 70)):
            x = rng.random() * w
            _tree(ctx, x, base + 6, 60 + li * 40 + rng.random() * 40, 40 + li * 16, col, rng)
    ground = h * (horizon + 0.22)
    ctx.rectangle(0, ground, w, h - ground)
    ctx.set_source(linear(0, ground, 0, h, [(0, (0.28, 0.50, 0.16)), (1, (0.10, 0.26, 0.06))]))
    ctx.fill()
    ctx.set_line_width(2)
    for _ in range(int(w * 1.2)):
        x, y = rng.random() * w, ground + rng.random() * (h - ground)
        ctx.move_to(x, y)
        ctx.line_to(x + rng.uniform(-4, 4), y - 6 - rng.random() * 10)
        ctx.set_source_rgba(0.45 + rng.random() * 0.3, 0.75, 0.25, 0.5)
        ctx.stroke()
    for _ in range(int(w / 40)):
        x, y = rng.random() * w, ground + rng.random() * (h - ground)
        col = [(1, 0.9, 0.4), (1, 0.6, 0.7), (0.9, 0.9, 1)][rng.randrange(3)]
        for k in range(5):
            a = k * 1.2566
            ctx.arc(x + 3 * math.cos(a), y + 3 * math.sin(a), 2.2, 0, 6.3)
        ctx.set_source_rgb(*col)
        ctx.fill()
    if lights:
        for _ in range(26):
            x, y = rng.random() * w, h * 0.2 + rng.random() * h * 0.7
            r = 2 + rng.random() * 3
            ctx.set_source(radial(x, y, 0, r * 4, [(0, (1, 1, 0.6, 0.9)), (1, (1, 1, 0.4, 0))]))
            ctx.arc(x, y, r * 4, 0, 6.3)
            ctx.fill()


def burrow_entrance(ctx, cx, cy, rw, rh):
    """A round burrow door framed by roots and stones, warm light inside."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rw, rh)
    ctx.arc(0, 0, 1.12, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgb(0.30, 0.20, 0.10)
    ctx.fill()
    rng = random.Random(int(cx + cy))
    for k in range(14):
        a = math.pi + k * math.pi / 13
        x, y = cx + rw * 1.08 * math.cos(a), cy + rh * 1.08 * math.sin(a)
        ctx.save()
        ctx.translate(x, y)
        ctx.scale(1.0, 0.75)
        ctx.arc(0, 0, rw * 0.14 + rng.random() * 4, 0, 6.3)
        ctx.restore()
        ctx.set_source_rgb(*shade((0.62, 0.58, 0.52), 0.8 + rng.random() * 0.3))
        ctx.fill_preserve()
        ctx.set_source_rgb(0.25, 0.22, 0.2)
        ctx.set_line_width(1.5)
        ctx.stroke()
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rw, rh)
    ctx.arc(0, 0, 1.0, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(radial(cx, cy + rh * 0.3, 2, rw, [(0, (1.0, 0.85, 0.45)), (0.5, (0.85, 0.5, 0.2)),
                                                      (1, (0.25, 0.12, 0.05))]))
    ctx.fill()


def theme_background(prefix):
    def draw():
        s, ctx = surface(L.W, L.H)
        forest_scene(ctx, L.W, L.H, 18, horizon=0.5)
        for x in (40, 920):
            ctx.set_source(radial(x, 300, 4, 80, [(0, (1, 0.85, 0.4, 0.5)), (1, (1, 0.8, 0.4, 0))]))
            ctx.paint()
        return s
    return draw


def theme_foreground(prefix):
    """The sill under the reel window: opaque below the window so the scrolling column is hidden,
    transparent over the three visible rows."""
    def draw():
        w, h = L.W, L.FOREGROUND_H
        s, ctx = surface(w, h)
        sill_top = h - L.WINDOW_BOTTOM  # image row of design y = 140
        ctx.rectangle(0, sill_top, w, h - sill_top)
        ctx.save()
        ctx.clip()
        wood_fill(ctx, 0, sill_top, w, h - sill_top, 42, (0.46, 0.27, 0.12))
        # carved carrots and clovers along the sill
        for k in range(12):
            x = 40 + k * 80
            ctx.save()
            ctx.translate(x, sill_top + 40)
            ctx.scale(0.28, 0.28)
            ctx.translate(-70, -70)
            (S.carrot if k % 2 else S.clover)(ctx)
            ctx.restore()
        ctx.restore()
        gold_strip(ctx, w, sill_top, 12)
        ctx.rectangle(0, sill_top + 12, w, 2)
        ctx.set_source_rgb(*GOLD_DARK)
        ctx.fill()
        # reel window corners: small golden brackets at each end of the window
        for x in (L.WINDOW_LEFT - 10, L.WINDOW_RIGHT + 10):
            ctx.arc(x, sill_top + 6, 9, 0, 2 * math.pi)
            fill_stroke(ctx, radial(x - 3, sill_top + 3, 1, 9, [(0, GOLD_HI), (1, GOLD_LO)]),
                        GOLD_DARK, 2)
        return s
    return draw


def reel_backdrop():
    """"%sbottom.png": the reel window behind the symbols: five cream lanes in a wooden frame."""
    def draw():
        w, h = L.BOTTOM_FRAME_SIZE
        s, ctx = surface(w, h)
        ox = L.BOTTOM_FRAME_CENTRE[0] - w // 2   # design x of the image's left edge
        top = L.BOTTOM_FRAME_CENTRE[1] + h // 2  # design y of the image's top edge
        wood_panel(ctx, 0, 0, w, h, 18, 77, (0.40, 0.23, 0.10), trim=True, trim_w=6)
        win_top = top - L.WINDOW_TOP
        win_bot = top - L.WINDOW_BOTTOM
        for k, x in enumerate(L.REEL_X):
            lx = x - L.CELL // 2 - ox
            rounded_rect(ctx, lx - 3, win_top - 4, L.CELL + 6, win_bot - win_top + 8, 6)
            ctx.set_source_rgb(*WOOD_DARK)
            ctx.fill()
            ctx.rectangle(lx, win_top, L.CELL, win_bot - win_top)
            ctx.set_source(linear(lx, 0, lx + L.CELL, 0,
                                  [(0, (0.80, 0.70, 0.52)), (0.18, (1.0, 0.96, 0.86)),
                                   (0.82, (1.0, 0.96, 0.86)), (1, (0.80, 0.70, 0.52))]))
            ctx.fill()
            ctx.rectangle(lx, win_top, L.CELL, win_bot - win_top)
            ctx.set_source(linear(0, win_top, 0, win_bot,
                                  [(0, (0, 0, 0, 0.28)), (0.12, (0, 0, 0, 0)), (0.88, (0, 0, 0, 0)),
                                   (1, (0, 0, 0, 0.28))]))
            ctx.fill()
        # gold rivets on the separators
        for k in range(4):
            x = (L.REEL_X[k] + L.REEL_X[k + 1]) / 2 - ox
            for y in (win_top + 16, (win_top + win_bot) / 2, win_bot - 16):
                ctx.arc(x, y, 4, 0, 2 * math.pi)
                fill_stroke(ctx, radial(x - 1, y - 1, 0, 4, [(0, GOLD_HI), (1, GOLD_LO)]),
                            GOLD_DARK, 1)
        return s
    return draw


def wood_band(ctx, w, h, seed, base, shade=0.0):
    """Fills a w x h image with wood, darkening towards the bottom edge by `shade`."""
    ctx.rectangle(0, 0, w, h)
    ctx.save()
    ctx.clip()
    wood_fill(ctx, 0, 0, w, h, seed, base)
    if shade:
        ctx.set_source(linear(0, 0, 0, h, [(0, (0, 0, 0, 0.0)), (1, (0, 0, 0, shade))]))
        ctx.paint()
    ctx.restore()


def gold_strip(ctx, w, y, height):
    """A polished gold strip across the image, rows y to y + height."""
    ctx.rectangle(0, y, w, height)
    ctx.set_source(linear(0, y, 0, y + height, [(0, GOLD_HI), (0.5, GOLD), (1, GOLD_LO)]))
    ctx.fill()


def top_border():
    def draw():
        w, h = L.W, L.TOP_BAR_H
        s, ctx = surface(w, h)
        wood_band(ctx, w, h, 31, (0.42, 0.24, 0.10))
        gold_strip(ctx, w, h - 10, 10)
        ctx.rectangle(0, h - 2, w, 2)
        ctx.set_source_rgb(*GOLD_DARK)
        ctx.fill()
        # wells behind the read-outs drawn by the game (coins; clock lies under its own frame)
        recess(ctx, 140, 14, 174, 50, 12)
        return s
    return draw


def bottom_border():
    def draw():
        w, h = L.W, L.BOTTOM_BAR_H
        s, ctx = surface(w, h)
        wood_band(ctx, w, h, 32, (0.36, 0.20, 0.08), shade=0.35)
        gold_strip(ctx, w, 0, 9)
        ctx.rectangle(0, 9, w, 2)
        ctx.set_source_rgb(*GOLD_DARK)
        ctx.fill()
        # a round seat for the spin button
        ctx.arc(885, h - 68, 64, 0, 2 * math.pi)
        ctx.set_source(radial(885, h - 68, 40, 64, [(0, (0.1, 0.05, 0.0, 0.9)),
                                                    (1, (0.1, 0.05, 0.0, 0.0))]))
        ctx.fill()
        return s
    return draw


# ---------------------------------------------------------------- buttons and words

def text_button_base(w, h, style, gray=False, r=None):
    def draw():
        s, ctx = surface(w, h)
        button_body(ctx, 1, 1, w - 2, h - 4, r if r is not None else min(16, h / 2 - 2), style,
                    gray)
        return s
    return draw


def word(w, h, lines, size, fill=cream_text_fill, outline=INK, dy=-1):
    """A caption image the size of its button, the text centred in it."""
    if isinstance(lines, str):
        lines = [lines]

    def draw():
        s, ctx = surface(w, h)
        n = len(lines)
        lh = size * 1.05
        for i, ln in enumerate(lines):
            cy = h / 2 + (i - (n - 1) / 2.0) * lh + dy
            text(ctx, ln, w / 2, cy, size, fill=fill, outline=outline, outline_w=size * 0.12,
                 max_w=w - 14, shadow_a=0.45)
        return s
    return draw


def labelled_button(w, h, label, style="gold", gray=False, size=None, fill=None, r=None):
    def draw():
        s, ctx = surface(w, h)
        button_body(ctx, 1, 1, w - 2, h - 4, r if r is not None else min(16, h / 2 - 2), style,
                    gray)
        f = fill or (grey_text_fill if gray else cream_text_fill)
        text(ctx, label, w / 2, h / 2 - 2, size or h * 0.42, fill=f, outline=INK,
             max_w=w - 20, shadow_a=0.4)
        return s
    return draw


def spin_button(gray):
    def draw():
        w = h = 118
        s, ctx = surface(w, h)
        round_button(ctx, 59, 58, 56, "green" if not gray else "green", gray, canvas=(w, h))
        ctx.save()
        ctx.arc(59, 58, 44, math.radians(200), math.radians(330))
        ctx.set_line_width(4)
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.stroke()
        ctx.restore()
        text(ctx, "SPIN", 59, 60, 30, fill=grey_text_fill if gray else gold_text_fill,
             outline=INK, shadow_a=0.5)
        return s
    return draw


def round_face(caption, style, size, dy=2):
    """A round face the spin button's size, its caption at dy below the centre."""
    def draw():
        w = h = 118
        s, ctx = surface(w, h)
        round_button(ctx, 59, 58, 56, style, False, canvas=(w, h))
        text(ctx, caption, 59, 58 + dy, size, fill=cream_text_fill, outline=INK, shadow_a=0.5)
        return s
    return draw


def home_button(gray):
    def draw():
        w, h = 72, 64
        s, ctx = surface(w, h)
        button_body(ctx, 2, 2, w - 4, h - 6, 14, "wood", gray, shadow_canvas=(w, h))
        # little burrow house
        col = GREY_HI if gray else GOLD_HI
        ctx.move_to(36, 14)
        ctx.line_to(56, 32)
        ctx.line_to(51, 32)
        ctx.line_to(51, 48)
        ctx.line_to(21, 48)
        ctx.line_to(21, 32)
        ctx.line_to(16, 32)
        ctx.close_path()
        fill_stroke(ctx, linear(0, 14, 0, 48, [(0, col), (1, GREY if gray else GOLD_LO)]), INK, 2.5)
        rounded_rect(ctx, 31, 36, 10, 12, 4)
        ctx.set_source_rgb(*INK)
        ctx.fill()
        return s
    return draw


def buy_button(gray):
    def draw():
        w, h = 96, 44
        s, ctx = surface(w, h)
        button_body(ctx, 1, 1, w - 2, h - 4, 14, "green", gray)
        text(ctx, "BUY", 52, h / 2 - 2, 22, fill=grey_text_fill if gray else cream_text_fill,
             outline=INK)
        ctx.arc(18, h / 2 - 2, 9, 0, 6.3)
        ctx.set_source_rgba(0, 0, 0, 0.2)
        ctx.fill()
        text(ctx, "+", 18, h / 2 - 2, 22, fill=grey_text_fill if gray else gold_text_fill,
             outline=INK)
        return s
    return draw


def coin_image(size, red=False, value=None, gray=False):
    def draw():
        s, ctx = surface(size, size)
        c = size / 2.0
        r = size / 2.0 - 2
        if red:
            hi, mid, lo, dark = (1.0, 0.62, 0.52), (0.86, 0.25, 0.18), (0.55, 0.08, 0.05), (0.28, 0.02, 0.0)
        elif gray:
            hi, mid, lo, dark = GREY_HI, GREY, (0.45, 0.45, 0.45), GREY_DARK
        else:
            hi, mid, lo, dark = GOLD_HI, GOLD, GOLD_LO, GOLD_DARK
        ctx.arc(c, c + r * 0.05, r, 0, 2 * math.pi)
        ctx.set_source_rgb(*dark)
        ctx.fill()
        ctx.arc(c, c, r * 0.93, 0, 2 * math.pi)
        ctx.set_source(linear(0, 0, size, size, [(0, hi), (0.5, mid), (1, lo)]))
        ctx.fill()
        ctx.arc(c, c, r * 0.74, 0, 2 * math.pi)
        ctx.set_source(linear(0, size, size, 0, [(0, hi), (0.5, mid), (1, lo)]))
        ctx.fill()
        ctx.arc(c, c, r * 0.74, 0, 2 * math.pi)
        ctx.set_line_width(max(1.0, size * 0.03))
        ctx.set_source_rgb(*dark)
        ctx.stroke()
        if value is None:
            # a clover stamped in the middle
            ctx.save()
            ctx.translate(c, c)
            ctx.scale(size / 200.0, size / 200.0)
            for k in range(4):
                ctx.save()
                ctx.rotate(k * math.pi / 2 + math.pi / 4)
                ctx.move_to(0, 0)
                ctx.curve_to(-6, -8, -28, -14, -26, -30)
                ctx.curve_to(-24, -42, -8, -44, 0, -32)
                ctx.curve_to(8, -44, 24, -42, 26, -30)
                ctx.curve_to(28, -14, 6, -8, 0, 0)
                ctx.restore()
            ctx.set_source_rgb(*dark)
            ctx.set_line_width(4)
            ctx.stroke_preserve()
            ctx.set_source(linear(0, -40, 0, 40, [(0, hi), (1, mid)]))
            ctx.fill()
            ctx.restore()
        else:
            txt = str(value)
            text(ctx, txt, c, c, size * (0.42 if len(txt) < 3 else 0.34),
                 fill=cream_text_fill if red else colour_text_fill((1, 1, 0.9), (1.0, 0.92, 0.6)),
                 outline=dark, outline_w=size * 0.04, max_w=size * 0.62, shadow_a=0.5)
        ctx.save()
        ctx.translate(c - r * 0.35, c - r * 0.45)
        ctx.scale(1.0, 0.6)
        ctx.arc(0, 0, r * 0.35, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source(radial(c - r * 0.35, c - r * 0.45, 0, r * 0.35,
                              [(0, (1, 1, 1, 0.7)), (1, (1, 1, 1, 0))]))
        ctx.fill()
        return s
    return draw


def money_icon():
    def draw():
        w = h = 52
        s, ctx = surface(w, h)
        coin = coin_image(30)()
        for (x, y) in ((4, 18), (18, 20), (11, 6)):
            ctx.set_source_surface(coin, x, y)
            ctx.paint()
        sparkle(ctx, 40, 10, 4)
        return s
    return draw


def frame_box(w, h, caption=None, caption_w=0, well=True, well_y=None):
    """A golden-rimmed wooden frame for a read-out; the game draws the number in the well.
    well_y: (top, height) of the well when it must line up with a label box off the centre."""
    def draw():
        s, ctx = surface(w, h)
        wood_panel(ctx, 1, 1, w - 2, h - 2, 10, w * 7 + h, (0.30, 0.16, 0.06), True, 4)
        if well:
            wy, wh = well_y or (6, h - 12)
            recess(ctx, 6 + caption_w, wy, w - 12 - caption_w, wh, 7, rim=False)
        if caption:
            lines = caption.split("\n")
            for i, ln in enumerate(lines):
                cy = h / 2 + (i - (len(lines) - 1) / 2.0) * 15
                text(ctx, ln, 6 + caption_w / 2.0, cy, 14, fill=gold_text_fill, outline=INK,
                     outline_w=1.6, max_w=caption_w - 4, shadow_a=0.3)
        return s
    return draw


def exp_bottom():
    def draw():
        w, h = 296, 40
        s, ctx = surface(w, h)
        rounded_rect(ctx, 1, 1, w - 2, h - 2, 18)
        ctx.set_source_rgb(*GOLD_DARK)
        ctx.fill()
        recess(ctx, 4, 4, w - 8, h - 8, 15, base=(0.10, 0.07, 0.05), rim=False)
        gold_frame(ctx, 1, 1, w - 2, h - 2, 18, 3)
        return s
    return draw


def exp_bar():
    def draw():
        w, h = 296, 40
        s, ctx = surface(w, h)
        rounded_rect(ctx, 5, 5, w - 10, h - 10, 14)
        ctx.set_source(linear(0, 5, 0, h - 5, [(0, (0.46, 0.80, 0.28)), (0.5, (0.16, 0.55, 0.09)),
                                                (1, (0.06, 0.32, 0.03))]))
        ctx.fill()
        ctx.save()
        rounded_rect(ctx, 5, 5, w - 10, h - 10, 14)
        ctx.clip()
        ctx.set_line_width(6)
        ctx.set_source_rgba(1, 1, 1, 0.14)
        for x in range(-40, w + 40, 22):
            ctx.move_to(x, h)
            ctx.line_to(x + 20, 0)
        ctx.stroke()
        ctx.restore()
        gloss(ctx, 5, 5, w - 10, h - 10, 14, 0.3)
        return s
    return draw


def level_icon():
    def draw():
        w, h = 70, 76
        s, ctx = surface(w, h)
        def star(c):
            rounded_star_path(c, 35, 40, 34, 18, 5, -math.pi / 2, 0.15)
        shadow(ctx, w, h, star, radius=3, dy=2)
        star(ctx)
        fill_stroke(ctx, radial(30, 32, 2, 36, [(0, GOLD_HI), (0.6, GOLD), (1, GOLD_LO)]), INK, 2.5)
        ctx.arc(35, 40, 15, 0, 2 * math.pi)
        ctx.set_source(radial(35, 40, 2, 15, [(0, (1, 0.98, 0.85)), (1, (1, 0.88, 0.55))]))
        ctx.fill()
        return s
    return draw


def clock_icon():
    def draw():
        w = h = 56
        s, ctx = surface(w, h)
        shadow(ctx, w, h, lambda c: c.arc(28, 29, 24, 0, 6.3), radius=3, dy=2)
        ctx.arc(28, 29, 24, 0, 6.3)
        fill_stroke(ctx, linear(0, 4, 0, 52, [(0, GOLD_HI), (1, GOLD_LO)]), INK, 2.5)
        ctx.arc(28, 29, 18, 0, 6.3)
        fill_stroke(ctx, radial(26, 26, 1, 18, [(0, WHITE), (1, CREAM)]), GOLD_DARK, 1.5)
        for k in range(12):
            a = k * math.pi / 6
            ctx.move_to(28 + 14 * math.cos(a), 29 + 14 * math.sin(a))
            ctx.line_to(28 + 16.5 * math.cos(a), 29 + 16.5 * math.sin(a))
        ctx.set_source_rgb(*INK)
        ctx.set_line_width(1.5)
        ctx.stroke()
        ctx.move_to(28, 29)
        ctx.line_to(28, 17)
        ctx.move_to(28, 29)
        ctx.line_to(37, 33)
        ctx.set_line_width(2.5)
        ctx.set_line_cap(1)
        ctx.stroke()
        for x in (12, 44):
            ctx.arc(x, 8, 5, 0, 6.3)
            fill_stroke(ctx, GOLD, INK, 1.5)
        return s
    return draw


def exp_star():
    def draw():
        w = h = 32
        s, ctx = surface(w, h)
        glow(ctx, w, h, lambda c: star_path(c, 16, 16, 12, 5), radius=3, color=GOLD_HI, alpha=0.9)
        rounded_star_path(ctx, 16, 16, 13, 6, 5, -math.pi / 2, 0.1)
        fill_stroke(ctx, radial(14, 13, 0, 13, [(0, WHITE), (0.5, GOLD_HI), (1, GOLD)]), GOLD_DARK, 1.2)
        return s
    return draw


def notice_banner(style):
    def draw():
        w, h = 340, 48
        s, ctx = surface(w, h)
        base = (0.34, 0.12, 0.40) if style == 2 else (0.38, 0.21, 0.08)
        wood_panel(ctx, 1, 0, w - 2, h - 1, 12, 400 + style, base, True, 4)
        recess(ctx, 206, 8, 104, 32, 8, rim=False)
        return s
    return draw


def banner_icon(label, mult=None, style="gold"):
    """Icons of the notice banner: a booster badge or a word, 150 x 36."""
    def draw():
        w, h = 150, 36
        s, ctx = surface(w, h)
        if mult:
            ctx.arc(18, 18, 16, 0, 6.3)
            fill_stroke(ctx, radial(14, 14, 1, 16, [(0, (1.0, 0.7, 0.6)), (1, BERRY)]), INK, 2)
            text(ctx, "x%d" % mult, 18, 18, 14 if mult < 10 else 11, fill=cream_text_fill,
                 outline=INK, outline_w=1.4, shadow_a=0)
            text(ctx, label, 88, 18, 19, fill=gold_text_fill, outline=INK, max_w=110)
        else:
            text(ctx, label, 75, 18, 21, fill=gold_text_fill, outline=INK, max_w=144)
        return s
    return draw


def num_icon(lid):
    def draw():
        w, h = L.ICON_W, L.ICON_H
        s, ctx = surface(w, h)
        col = L.LINE_COLOURS[lid]
        rounded_rect(ctx, 2, 2, w - 4, h - 4, 9)
        ctx.set_source_rgb(*INK)
        ctx.fill()
        rounded_rect(ctx, 4, 4, w - 8, h - 8, 7)
        ctx.set_source(linear(0, 4, 0, h - 4, [(0, shade(col, 1.45)), (0.5, col), (1, shade(col, 0.6))]))
        ctx.fill()
        gloss(ctx, 4, 4, w - 8, h - 8, 7, 0.45)
        text(ctx, str(lid), w / 2, h / 2, 20, fill=WHITE, outline=INK, outline_w=2.4, shadow_a=0.3)
        return s
    return draw


def payline_sprite(lid):
    def draw():
        (x0, ytop), (w, h) = L.line_sprite_box(lid)
        s, ctx = surface(w, h)
        pts = [(x - x0, ytop - y) for (x, y) in L.line_points(lid)]
        col = L.LINE_COLOURS[lid]

        def path(c):
            c.move_to(*pts[0])
            for p in pts[1:]:
                c.line_to(*p)

        glow(ctx, w, h, path, radius=5, color=col, alpha=0.9, width=L.LINE_W + 6)
        ctx.set_line_join(1)
        ctx.set_line_cap(1)
        path(ctx)
        ctx.set_line_width(L.LINE_W + 3)
        ctx.set_source_rgb(*INK)
        ctx.stroke()
        path(ctx)
        ctx.set_line_width(L.LINE_W)
        ctx.set_source_rgb(*col)
        ctx.stroke()
        path(ctx)
        ctx.set_line_width(2)
        ctx.set_source_rgba(1, 1, 1, 0.6)
        ctx.stroke()
        for p in pts[1:-1]:
            ctx.arc(p[0], p[1], 6, 0, 6.3)
            fill_stroke(ctx, shade(col, 1.4), INK, 2)
        return s
    return draw


def line_thumbnail(lid):
    """A 5 x 3 grid with the line's cells lit and its path drawn; shown at about 160 x 98."""
    def draw():
        w, h = 409, 248
        s, ctx = surface(w, h)
        wood_panel(ctx, 2, 2, w - 4, h - 4, 18, 900 + lid, (0.36, 0.20, 0.08), True, 6)
        cw, ch, gx, gy = 70, 66, 8, 6
        ox = (w - (5 * cw + 4 * gx)) / 2
        oy = (h - (3 * ch + 2 * gy)) / 2
        col = L.LINE_COLOURS[lid]
        rows = L.PAYLINES[lid]
        centres = []
        for k in range(5):
            for r in range(3):
                x, y = ox + k * (cw + gx), oy + r * (ch + gy)
                lit = rows[k] == r + 1
                rounded_rect(ctx, x, y, cw, ch, 8)
                if lit:
                    ctx.set_source(linear(0, y, 0, y + ch, [(0, shade(col, 1.5)), (1, col)]))
                else:
                    ctx.set_source_rgb(0.95, 0.90, 0.78)
                ctx.fill()
                if lit:
                    centres.append((x + cw / 2, y + ch / 2))
        ctx.move_to(ox - 4, centres[0][1])
        for p in centres:
            ctx.line_to(*p)
        ctx.line_to(w - ox + 4, centres[-1][1])
        ctx.set_line_join(1)
        ctx.set_line_cap(1)
        ctx.set_line_width(12)
        ctx.set_source_rgb(*INK)
        ctx.stroke_preserve()
        ctx.set_line_width(7)
        ctx.set_source_rgb(*shade(col, 0.85))
        ctx.stroke()
        return s
    return draw


# The three win tiers' banners: a ribbon with the tier's words over a dark plate on which the game
# counts the amount (the plate keeps the white digits legible over any reel).
WIN_TIERS = {
    "BIG WIN!": ((0.95, 0.30, 0.25), (0.55, 0.04, 0.06), 5),
    "MEGA WIN!": ((0.62, 0.36, 0.98), (0.26, 0.06, 0.52), 9),
    "EPIC WIN!": ((0.16, 0.78, 0.62), (0.02, 0.30, 0.26), 14),
}
WIN_TIER_PLATE = (140, 222, 280, 92)


def big_win(title="BIG WIN!"):
    top, bottom, sparkles = WIN_TIERS[title]

    def draw():
        w, h = 560, 330
        s, ctx = surface(w, h)

        def ribbon(c):
            c.move_to(20, 80)
            c.curve_to(180, 40, 380, 40, 540, 80)
            c.line_to(540, 190)
            c.curve_to(380, 150, 180, 150, 20, 190)
            c.close_path()

        px, py, pw, ph = WIN_TIER_PLATE
        shadow(ctx, w, h, lambda c: rounded_rect(c, px, py, pw, ph, 22), radius=6, dy=4,
               alpha=0.6)
        rounded_rect(ctx, px, py, pw, ph, 22)
        fill_stroke(ctx, linear(0, py, 0, py + ph, [(0, (0.22, 0.10, 0.04)), (1, (0.08, 0.03, 0.0))]),
                    GOLD, 5)
        shadow(ctx, w, h, ribbon, radius=8, dy=6, alpha=0.6)
        ribbon(ctx)
        fill_stroke(ctx, linear(0, 50, 0, 190, [(0, top), (1, bottom)]), INK, 4)
        ctx.save()
        ribbon(ctx)
        ctx.clip()
        ctx.move_to(20, 92)
        ctx.curve_to(180, 52, 380, 52, 540, 92)
        ctx.set_source_rgb(*GOLD)
        ctx.set_line_width(5)
        ctx.stroke()
        ctx.move_to(20, 178)
        ctx.curve_to(180, 138, 380, 138, 540, 178)
        ctx.stroke()
        ctx.restore()
        text(ctx, title, w / 2, 116, 96, fill=gold_text_fill, outline=INK, outline_w=7,
             max_w=470, shadow_a=0.6)
        spots = ((60, 40, 10), (500, 36, 12), (300, 18, 9), (110, 210, 7), (450, 212, 8),
                 (40, 250, 9), (520, 260, 10), (90, 300, 7), (470, 306, 8), (200, 20, 6),
                 (380, 14, 7), (20, 130, 6), (540, 130, 7), (250, 318, 6))
        for (x, y, r) in spots[:sparkles]:
            sparkle(ctx, x, y, r)
        for (x, y) in ((30, 26), (520, 200)):
            c = coin_image(44)()
            ctx.set_source_surface(c, x - 22, y - 22)
            ctx.paint()
        return s
    return draw


def title_plate(w, h):
    """A light parchment plate with a gold rim, behind a title the game writes in a dark colour."""
    def draw():
        s, ctx = surface(w, h)
        parchment(ctx, 3, 3, w - 6, h - 6, 18, 221)
        rounded_rect(ctx, 3, 3, w - 6, h - 6, 18)
        ctx.set_source_rgb(*GOLD)
        ctx.set_line_width(4)
        ctx.stroke()
        return s
    return draw


def moment_panel():
    """The panel of a spin's and the lobby's moments: a dark cloth on which the game writes the
    moment's title, its number and a line, with a button below."""
    return dialog_panel(560, 360, 211, dark=(0.15, 0.05, 0.19))


def shine():
    def draw():
        w = h = 640
        s, ctx = surface(w, h)
        c = w / 2
        for k in range(24):
            a = k * math.pi / 12
            ctx.move_to(c, c)
            ctx.line_to(c + 330 * math.cos(a - 0.07), c + 330 * math.sin(a - 0.07))
            ctx.line_to(c + 330 * math.cos(a + 0.07), c + 330 * math.sin(a + 0.07))
            ctx.close_path()
        ctx.set_source(radial(c, c, 10, 320, [(0, (1, 0.95, 0.6, 0.85)), (0.6, (1, 0.8, 0.3, 0.35)),
                                              (1, (1, 0.8, 0.3, 0.0))]))
        ctx.fill()
        ctx.arc(c, c, 200, 0, 6.3)
        ctx.set_source(radial(c, c, 0, 200, [(0, (1, 1, 0.85, 0.8)), (1, (1, 0.9, 0.5, 0))]))
        ctx.fill()
        return s
    return draw


def reel_glow():
    """The frame of light round a reel that may still bring the feature (anticipation): a strong
    gold halo along the column's edge over a faint warm wash, so the symbols stay in sight."""
    def draw():
        w, h = 168, 448
        s, ctx = surface(w, h)

        def edge(c):
            rounded_rect(c, 14, 14, w - 28, h - 28, 18)

        edge(ctx)
        ctx.set_source(linear(0, 0, w, 0, [(0, (1.0, 0.85, 0.35, 0.22)), (0.3, (1.0, 0.9, 0.5, 0.0)),
                                           (0.7, (1.0, 0.9, 0.5, 0.0)),
                                           (1, (1.0, 0.85, 0.35, 0.22))]))
        ctx.fill()
        glow(ctx, w, h, edge, radius=16, color=(1.0, 0.62, 0.08), alpha=1.0, width=22)
        glow(ctx, w, h, edge, radius=6, color=(1.0, 0.88, 0.35), alpha=1.0, width=10)
        edge(ctx)
        ctx.set_line_width(5)
        ctx.set_source_rgba(1.0, 0.97, 0.78, 1.0)
        ctx.stroke()
        return s
    return draw


# ---------------------------------------------------------------- panels and dialogs

def dialog_panel(w, h, seed, title=None, title_size=40, base=(0.42, 0.24, 0.10), inner=True,
                 title_y=None, dark=None):
    """A framed wooden dialog; its inner area is parchment, or a dark cloth of colour `dark` for
    dialogs on which the game writes white or yellow text."""
    def draw():
        s, ctx = surface(w, h)
        wood_panel(ctx, 6, 6, w - 12, h - 12, 26, seed, base, True, 7)
        if inner:
            ix, iy = 26, 26 + (54 if title else 0)
            iw, ih = w - 52, h - 52 - (54 if title else 0)
            if dark:
                rounded_rect(ctx, ix, iy, iw, ih, 16)
                # Lit at the centre, but not so much that white text on it loses its contrast.
                ctx.set_source(radial(w / 2, h * 0.45, 10, max(w, h) * 0.6,
                                      [(0, shade(dark, 1.22)), (0.6, dark), (1, shade(dark, 0.55))]))
                ctx.fill()
            else:
                parchment(ctx, ix, iy, iw, ih, 16, seed + 1)
            rounded_rect(ctx, ix, iy, iw, ih, 16)
            ctx.set_source_rgb(*WOOD_DARK)
            ctx.set_line_width(3)
            ctx.stroke()
        if title:
            text(ctx, title, w / 2, title_y or 50, title_size, fill=gold_text_fill, outline=INK,
                 max_w=w - 80)
        return s
    return draw


def buy_view_frame():
    """Full-screen frame of the pay table (and, scaled, the settings dialog)."""
    def draw():
        w, h = L.W, L.H
        s, ctx = surface(w, h)
        forest_scene(ctx, w, h, 44, horizon=0.5, lights=False)
        ctx.set_source_rgba(0.05, 0.02, 0.0, 0.35)
        ctx.paint()
        wood_panel(ctx, 8, 8, w - 16, h - 16, 30, 45, (0.40, 0.22, 0.09), True, 8)
        rounded_rect(ctx, 30, 96, w - 60, h - 126, 20)
        ctx.set_source(linear(0, 96, 0, h - 30, [(0, (0.24, 0.13, 0.05, 0.92)),
                                                  (1, (0.14, 0.07, 0.02, 0.92))]))
        ctx.fill()
        rounded_rect(ctx, 30, 96, w - 60, h - 126, 20)
        ctx.set_source_rgb(*GOLD_LO)
        ctx.set_line_width(3)
        ctx.stroke()
        for (x, y) in ((30, 30), (930, 30), (30, 610), (930, 610)):
            ctx.arc(x, y, 9, 0, 6.3)
            fill_stroke(ctx, radial(x - 2, y - 2, 1, 9, [(0, GOLD_HI), (1, GOLD_LO)]), GOLD_DARK, 2)
        return s
    return draw


def arrow_button(direction, gray):
    def draw():
        w, h = 200, 64
        s, ctx = surface(w, h)
        button_body(ctx, 2, 2, w - 4, h - 6, 20, "gold", gray, shadow_canvas=(w, h))
        f = grey_text_fill if gray else cream_text_fill
        d = -1 if direction == "prev" else 1
        cx = w / 2 + d * 62
        ctx.move_to(cx + d * 14, h / 2 - 2)
        ctx.line_to(cx - d * 8, h / 2 - 18)
        ctx.line_to(cx - d * 8, h / 2 + 14)
        ctx.close_path()
        fill_stroke(ctx, GREY_HI if gray else CREAM, INK, 3)
        text(ctx, "PREV" if d < 0 else "NEXT", w / 2 - d * 14, h / 2 - 2, 28, fill=f, outline=INK)
        return s
    return draw


def close_button():
    def draw():
        w = h = 64
        s, ctx = surface(w, h)
        round_button(ctx, 32, 31, 28, "red", False, canvas=(w, h))
        ctx.set_line_cap(1)
        for (a, b, c2, d) in ((22, 21, 42, 41), (42, 21, 22, 41)):
            ctx.move_to(a, b)
            ctx.line_to(c2, d)
        ctx.set_line_width(10)
        ctx.set_source_rgb(*INK)
        ctx.stroke_preserve()
        ctx.set_line_width(6)
        ctx.set_source_rgb(*WHITE)
        ctx.stroke()
        return s
    return draw


def booster_use_view():
    def draw():
        w, h = 844, 496
        s, ctx = surface(w, h)
        base = dialog_panel(w, h, 61, title="BOOSTERS", title_size=40)()
        ctx.set_source_surface(base, 0, 0)
        ctx.paint()
        # four columns: badge, toggle, count well (design positions mapped to the panel)
        ox, top = 58, 546
        cols = [186, 386, 584, 782]
        for k, (mult, cx) in enumerate(zip((2, 3, 5, 10), cols)):
            x = cx - ox
            rounded_rect(ctx, x - 90, 90, 180, 284, 16)
            ctx.set_source_rgba(0.45, 0.28, 0.12, 0.16)
            ctx.fill()
            badge = booster_badge(mult, False, 130, 100)()
            ctx.set_source_surface(badge, x - 65, 98)
            ctx.paint()
            text(ctx, "YOU HAVE", x, top - 250, 18, fill=(0.35, 0.18, 0.05), outline=None,
                 shadow_a=0)
            recess(ctx, x - 90, top - 216, 180, 40, 12)
        text(ctx, "Each booster multiplies one spin's win", w / 2, h - 98, 22,
             fill=(0.35, 0.18, 0.05), outline=None, shadow_a=0)
        return s
    return draw


def booster_badge(mult, dark, w=130, h=100):
    def draw():
        s, ctx = surface(w, h)
        hue = {2: (0.25, 0.70, 0.20), 3: (0.20, 0.50, 0.90), 5: (0.70, 0.30, 0.85),
               10: (0.90, 0.25, 0.15)}[mult]
        if dark:
            hue = shade(hue, 0.45)
        cx, cy = w / 2, h / 2
        def burst(c):
            rounded_star_path(c, cx, cy, min(w, h) * 0.49, min(w, h) * 0.38, 14, 0, 0.3)
        shadow(ctx, w, h, burst, radius=3, dy=3)
        burst(ctx)
        fill_stroke(ctx, radial(cx - 8, cy - 10, 2, min(w, h) * 0.5,
                                [(0, shade(hue, 1.5)), (0.6, hue), (1, shade(hue, 0.55))]), INK, 3)
        ctx.arc(cx, cy, min(w, h) * 0.32, 0, 6.3)
        ctx.set_source_rgba(1, 1, 1, 0.12 if not dark else 0.05)
        ctx.fill()
        f = grey_text_fill if dark else gold_text_fill
        text(ctx, "x%d" % mult, cx, cy, min(w, h) * 0.40, fill=f, outline=INK,
             max_w=min(w, h) * 0.66)
        return s
    return draw


# ---------------------------------------------------------------- bonus game

def bonus_board():
    def draw():
        w, h = L.W, L.H
        s, ctx = surface(w, h)
        ctx.set_source(linear(0, 0, 0, h, [(0, (0.40, 0.25, 0.12)), (1, (0.18, 0.10, 0.04))]))
        ctx.paint()
        rng = random.Random(51)
        for _ in range(260):
            x, y = rng.random() * w, rng.random() * h
            ctx.save()
            ctx.translate(x, y)
            ctx.scale(1.0, 0.6)
            ctx.arc(0, 0, 2 + rng.random() * 9, 0, 6.3)
            ctx.restore()
            ctx.set_source_rgba(*shade((0.5, 0.34, 0.18), 0.6 + rng.random() * 0.6), 0.35)
            ctx.fill()
        # roots hanging from the ceiling
        for k in range(14):
            x = 20 + k * 70 + rng.uniform(-10, 10)
            ctx.move_to(x, 0)
            ctx.curve_to(x + rng.uniform(-30, 30), 40, x + rng.uniform(-30, 30), 60,
                         x + rng.uniform(-20, 20), 70 + rng.random() * 60)
            ctx.set_line_width(3 + rng.random() * 5)
            ctx.set_line_cap(1)
            ctx.set_source_rgba(0.25, 0.14, 0.06, 0.9)
            ctx.stroke()
        # lanterns
        for x in (60, 900):
            ctx.set_source(radial(x, 300, 4, 140, [(0, (1, 0.85, 0.45, 0.55)), (1, (1, 0.8, 0.4, 0))]))
            ctx.paint()
            rounded_rect(ctx, x - 14, 280, 28, 40, 6)
            fill_stroke(ctx, radial(x, 300, 2, 20, [(0, (1, 1, 0.8)), (1, (1, 0.6, 0.1))]), INK, 2.5)
        # title
        wood_panel(ctx, 230, 18, 500, 72, 20, 52, (0.45, 0.25, 0.10), True, 5)
        text(ctx, "PICK A TREASURE!", 480, 54, 40, fill=gold_text_fill, outline=INK, max_w=460)
        # the board under the nine holes
        rounded_rect(ctx, 60, 154, 840, 346, 30)
        ctx.set_source_rgba(0.08, 0.04, 0.01, 0.45)
        ctx.fill()
        rounded_rect(ctx, 60, 154, 840, 346, 30)
        ctx.set_source_rgba(*GOLD_LO, 0.7)
        ctx.set_line_width(3)
        ctx.stroke()
        # read-out wells at the bottom: picks (102, 76), bet (574, 50), score (850, 50)
        for (cx, cy, ww, hh, cap) in ((102, 76, 130, 64, "PICKS"), (574, 50, 170, 60, "BET"),
                                      (850, 50, 190, 60, "SCORE")):
            y = h - cy
            wood_panel(ctx, cx - ww / 2 - 8, y - hh / 2 - 34, ww + 16, hh + 42, 14, cx,
                       (0.42, 0.24, 0.10), True, 4)
            recess(ctx, cx - ww / 2, y - hh / 2, ww, hh, 10)
            text(ctx, cap, cx, y - hh / 2 - 16, 20, fill=gold_text_fill, outline=INK)
        return s
    return draw


def symbol_border():
    def draw():
        w = h = 150
        s, ctx = surface(w, h)
        shadow(ctx, w, h, lambda c: rounded_rect(c, 4, 4, 142, 142, 22), radius=4, dy=3)
        wood_panel(ctx, 2, 2, 146, 146, 24, 150, (0.50, 0.30, 0.12), True, 5)
        rounded_rect(ctx, 12, 12, 126, 126, 16)
        ctx.set_source(radial(75, 70, 6, 90, [(0, (1.0, 0.95, 0.80)), (1, (0.85, 0.70, 0.45))]))
        ctx.fill()
        rounded_rect(ctx, 12, 12, 126, 126, 16)
        ctx.set_source_rgba(0.3, 0.15, 0.05, 0.6)
        ctx.set_line_width(2)
        ctx.stroke()
        return s
    return draw


def you_win_bottom(title="YOU WIN!"):
    def draw():
        w, h = 700, 500
        s, ctx = surface(w, h)
        base = dialog_panel(w, h, 71, title=None, dark=(0.18, 0.03, 0.07))()
        ctx.set_source_surface(base, 0, 0)
        ctx.paint()
        # ribbon header
        def ribbon(c):
            c.move_to(150, 22)
            c.line_to(550, 22)
            c.line_to(580, 60)
            c.line_to(550, 98)
            c.line_to(150, 98)
            c.line_to(120, 60)
            c.close_path()
        shadow(ctx, w, h, ribbon, radius=5, dy=4)
        ribbon(ctx)
        fill_stroke(ctx, linear(0, 22, 0, 98, [(0, (0.95, 0.32, 0.25)), (1, (0.58, 0.05, 0.06))]),
                    INK, 3)
        text(ctx, title, w / 2, 60, 48, fill=gold_text_fill, outline=INK)
        # glow where the amount goes
        ctx.set_source(radial(w / 2, 214, 10, 260, [(0, (1, 0.80, 0.3, 0.35)), (1, (1, 0.7, 0.3, 0))]))
        ctx.rectangle(30, 110, w - 60, 250)
        ctx.fill()
        for (x, y) in ((70, 420), (110, 440), (600, 430), (640, 410)):
            c = coin_image(50)()
            ctx.set_source_surface(c, x - 25, y - 25)
            ctx.paint()
        return s
    return draw


# ---------------------------------------------------------------- lobby

def home_background():
    def draw():
        w, h = L.W, L.H
        s, ctx = surface(w, h)
        forest_scene(ctx, w, h, 7, horizon=0.52)
        burrow_entrance(ctx, 880, 470, 60, 50)
        burrow_entrance(ctx, 70, 500, 40, 34)
        return s
    return draw


def home_top_border():
    def draw():
        w, h = L.W, 80
        s, ctx = surface(w, h)
        wood_band(ctx, w, h, 81, (0.42, 0.24, 0.10))
        gold_strip(ctx, w, h - 10, 10)
        recess(ctx, 66, 12, 170, 52, 12)
        return s
    return draw


def home_bottom_border():
    def draw():
        w, h = L.W, 104
        s, ctx = surface(w, h)
        wood_band(ctx, w, h, 82, (0.36, 0.20, 0.08))
        gold_strip(ctx, w, 0, 9)
        # the game's name on the left
        text(ctx, "LUCK BURROW", 380, 56, 54, fill=gold_text_fill, outline=INK, outline_w=5,
             max_w=520, letter=2)
        for (x, sid) in ((90, 2), (670, 4)):
            ctx.save()
            ctx.translate(x, 56)
            ctx.scale(0.5, 0.5)
            ctx.translate(-70, -70)
            (S.carrot if sid == 2 else S.clover)(ctx)
            ctx.restore()
        return s
    return draw


def slot_mini():
    def draw():
        w, h = 128, 200
        s, ctx = surface(w, h)
        shadow(ctx, w, h, lambda c: rounded_rect(c, 6, 8, 116, 188, 18), radius=5, dy=4)
        wood_panel(ctx, 4, 4, 120, 190, 18, 91, (0.55, 0.10, 0.10), True, 5)
        # marquee
        rounded_rect(ctx, 14, 12, 100, 50, 12)
        ctx.set_source(linear(0, 12, 0, 62, [(0, (0.35, 0.10, 0.45)), (1, (0.15, 0.03, 0.22))]))
        ctx.fill()
        for k in range(9):
            x = 20 + k * 11
            ctx.arc(x, 16, 2.5, 0, 6.3)
            ctx.arc(x, 58, 2.5, 0, 6.3)
            ctx.set_source_rgb(1, 0.95, 0.6)
            ctx.fill()
        rabbit = S.draw_symbol(0)
        ctx.save()
        ctx.translate(64 - 22, 14)
        ctx.scale(0.32, 0.32)
        ctx.set_source_surface(rabbit, 0, 0)
        ctx.paint()
        ctx.restore()
        # bet display window (the game writes the bet digits there)
        recess(ctx, 18, 68, 92, 48, 10)
        # three mini reels
        for k, sid in enumerate((4, 9, 2)):
            x = 16 + k * 33
            rounded_rect(ctx, x, 124, 30, 40, 5)
            ctx.set_source(linear(x, 0, x + 30, 0, [(0, (0.8, 0.7, 0.52)), (0.5, CREAM),
                                                     (1, (0.8, 0.7, 0.52))]))
            ctx.fill()
            sym = S.draw_symbol(sid)
            ctx.save()
            ctx.translate(x + 1, 130)
            ctx.scale(28 / 140.0, 28 / 140.0)
            ctx.set_source_surface(sym, 0, 0)
            ctx.paint()
            ctx.restore()
        text(ctx, "PLAY", 64, 180, 18, fill=gold_text_fill, outline=INK)
        return s
    return draw


def match_button():
    def draw():
        w, h = 104, 52
        s, ctx = surface(w, h)
        button_body(ctx, 1, 1, w - 2, h - 4, 12, "purple")
        text(ctx, "LUCKY", w / 2, 15, 17, fill=gold_text_fill, outline=INK, shadow_a=0.3)
        text(ctx, "MODE", w / 2, 34, 17, fill=gold_text_fill, outline=INK, shadow_a=0.3)
        return s
    return draw


def bet_digit(d):
    def draw():
        w, h = 26, 36
        s, ctx = surface(w, h)
        text(ctx, str(d), w / 2, h / 2, 32, fill=gold_text_fill, outline=INK, outline_w=2.5,
             shadow_a=0.3)
        return s
    return draw


def free_coins_button():
    def draw():
        w, h = 84, 100
        s, ctx = surface(w, h)
        shadow(ctx, w, h, lambda c: rounded_rect(c, 8, 24, 68, 54, 8), radius=4, dy=3)
        # gift box
        rounded_rect(ctx, 10, 34, 64, 44, 6)
        fill_stroke(ctx, linear(0, 34, 0, 78, [(0, (1.0, 0.45, 0.45)), (1, (0.65, 0.06, 0.08))]), INK, 2.5)
        rounded_rect(ctx, 6, 24, 72, 16, 5)
        fill_stroke(ctx, linear(0, 24, 0, 40, [(0, (1.0, 0.55, 0.55)), (1, (0.75, 0.1, 0.1))]), INK, 2.5)
        ctx.rectangle(36, 24, 12, 54)
        fill_stroke(ctx, linear(36, 0, 48, 0, [(0, GOLD_HI), (1, GOLD_LO)]), GOLD_DARK, 1.5)
        for d in (-1, 1):
            ctx.save()
            ctx.translate(42 + d * 11, 16)
            ctx.rotate(d * 0.5)
            ctx.scale(1.4, 0.8)
            ctx.arc(0, 0, 8, 0, 6.3)
            ctx.restore()
            fill_stroke(ctx, GOLD, GOLD_DARK, 2)
        text(ctx, "FREE", w / 2, 84, 20, fill=gold_text_fill, outline=INK)
        text(ctx, "COINS", w / 2, 54, 15, fill=cream_text_fill, outline=INK, outline_w=1.8)
        return s
    return draw


def gear_button():
    def draw():
        w = h = 64
        s, ctx = surface(w, h)
        round_button(ctx, 32, 31, 29, "wood", False, canvas=(w, h))
        ctx.save()
        ctx.translate(32, 31)
        ctx.new_path()
        n = 8
        for k in range(n * 2):
            a = k * math.pi / n
            r = 19 if k % 2 == 0 else 15
            ctx.line_to(r * math.cos(a - 0.2), r * math.sin(a - 0.2))
            ctx.line_to(r * math.cos(a + 0.2), r * math.sin(a + 0.2))
        ctx.close_path()
        fill_stroke(ctx, linear(0, -19, 0, 19, [(0, GOLD_HI), (1, GOLD_LO)]), INK, 2)
        ctx.arc(0, 0, 6, 0, 6.3)
        fill_stroke(ctx, WOOD_DARK, INK, 1.5)
        ctx.restore()
        return s
    return draw


def rank_button():
    def draw():
        w, h = 84, 64
        s, ctx = surface(w, h)
        button_body(ctx, 2, 2, w - 4, h - 6, 14, "wood", False, shadow_canvas=(w, h))
        # trophy
        ctx.move_to(28, 14)
        ctx.line_to(56, 14)
        ctx.curve_to(56, 32, 50, 38, 42, 40)
        ctx.curve_to(34, 38, 28, 32, 28, 14)
        ctx.close_path()
        fill_stroke(ctx, linear(28, 0, 56, 0, [(0, GOLD_HI), (1, GOLD_LO)]), INK, 2)
        for d in (-1, 1):
            ctx.arc(42 + d * 15, 22, 6, 0, 6.3)
            ctx.set_line_width(3)
            ctx.set_source_rgb(*GOLD_DARK)
            ctx.stroke()
        ctx.rectangle(39, 40, 6, 6)
        ctx.rectangle(32, 46, 20, 6)
        fill_stroke(ctx, GOLD, INK, 1.5)
        return s
    return draw


def share_button():
    def draw():
        w, h = 90, 80
        s, ctx = surface(w, h)
        button_body(ctx, 2, 2, w - 4, h - 6, 16, "blue", False, shadow_canvas=(w, h))
        for (x, y) in ((30, 36), (60, 22), (60, 50)):
            ctx.arc(x, y, 7, 0, 6.3)
            fill_stroke(ctx, WHITE, INK, 1.5)
        ctx.move_to(30, 36)
        ctx.line_to(60, 22)
        ctx.move_to(30, 36)
        ctx.line_to(60, 50)
        ctx.set_source_rgb(*WHITE)
        ctx.set_line_width(3)
        ctx.stroke()
        text(ctx, "SHARE", w / 2, 64, 14, fill=cream_text_fill, outline=INK, outline_w=1.6)
        return s
    return draw


def countdown_border():
    def draw():
        w, h = 200, 54
        s, ctx = surface(w, h)
        wood_panel(ctx, 1, 1, w - 2, h - 2, 14, 111, (0.30, 0.16, 0.06), True, 4)
        recess(ctx, 8, 7, w - 16, h - 14, 9, rim=False)
        return s
    return draw


def switch_part(kind):
    def draw():
        if kind == "thumb":
            w = h = 40
            s, ctx = surface(w, h)
            ctx.arc(20, 20, 18, 0, 6.3)
            fill_stroke(ctx, radial(16, 14, 1, 20, [(0, WHITE), (0.6, GREY_HI), (1, GREY)]), INK, 2)
            return s
        w, h = 100, 40
        s, ctx = surface(w, h)
        rounded_rect(ctx, 1, 1, w - 2, h - 2, 19)
        if kind == "mask":
            ctx.set_source_rgb(1, 1, 1)
            ctx.fill()
            return s
        # Dark enough for the white ON and OFF the game writes on them.
        top, bot = ((0.30, 0.62, 0.18), (0.08, 0.36, 0.04)) if kind == "on" else \
                   ((0.50, 0.50, 0.48), (0.26, 0.26, 0.25))
        ctx.set_source(linear(0, 0, 0, h, [(0, bot), (0.5, top), (1, shade(bot, 0.8))]))
        ctx.fill()
        rounded_rect(ctx, 1, 1, w - 2, h - 2, 19)
        ctx.set_source_rgb(*INK)
        ctx.set_line_width(2)
        ctx.stroke()
        return s
    return draw


def slider_part(kind):
    """A volume slider's track ("track", grey like a switch that is off) and its filled share
    ("fill", green like one that is on); the thumb is the switch's."""
    def draw():
        w, h = 300, 16
        s, ctx = surface(w, h)
        rounded_rect(ctx, 1, 1, w - 2, h - 2, 7)
        top, bot = ((0.55, 0.92, 0.35), (0.15, 0.55, 0.08)) if kind == "fill" else \
                   ((0.36, 0.34, 0.32), (0.20, 0.19, 0.18))
        ctx.set_source(linear(0, 0, 0, h, [(0, bot), (0.5, top), (1, shade(bot, 0.8))]))
        ctx.fill()
        rounded_rect(ctx, 1, 1, w - 2, h - 2, 7)
        ctx.set_source_rgb(*INK)
        ctx.set_line_width(2)
        ctx.stroke()
        return s
    return draw


def input_bk():
    def draw():
        w, h = 60, 44
        s, ctx = surface(w, h)
        rounded_rect(ctx, 1, 1, w - 2, h - 2, 10)
        ctx.set_source(linear(0, 0, 0, h, [(0, (0.92, 0.90, 0.86)), (0.25, WHITE), (1, WHITE)]))
        ctx.fill_preserve()
        ctx.set_source_rgb(*GOLD_LO)
        ctx.set_line_width(2)
        ctx.stroke()
        return s
    return draw


# ---------------------------------------------------------------- leaderboard

def left_bg():
    def draw():
        w, h = 262, 480
        s, ctx = surface(w, h)
        wood_panel(ctx, 2, 2, w - 4, h - 4, 22, 121, (0.42, 0.24, 0.10), True, 6)
        # design: panel top-left (10, 632); wells for best score (36..231, 484..528),
        # rank (90..210, 370..410) and prize (-76..224 right-aligned, 222..266)
        ox, top = 10, 632
        for (cap, x0, x1, y0, y1) in (("TODAY'S BEST", 30, 236, 480, 532),
                                      ("YOUR RANK", 70, 216, 366, 414),
                                      ("YOUR PRIZE", 30, 236, 218, 270)):
            if cap == "TODAY'S BEST":   # the game writes this one in dark red
                recess(ctx, x0 - ox, top - y1, x1 - x0, y1 - y0, 12, base=(0.98, 0.92, 0.76))
            else:
                recess(ctx, x0 - ox, top - y1, x1 - x0, y1 - y0, 12)
            text(ctx, cap, (x0 + x1) / 2 - ox, top - y1 - 20, 22, fill=gold_text_fill, outline=INK,
                 max_w=220)
        trophy = rank_button()()
        ctx.set_source_surface(trophy, (w - 84) / 2, top - 185 - 32)
        ctx.paint()
        return s
    return draw


def jackpot():
    def draw():
        w, h = 680, 76
        s, ctx = surface(w, h)
        wood_panel(ctx, 2, 2, w - 4, h - 4, 20, 131, (0.50, 0.10, 0.10), True, 5)
        text(ctx, "JACKPOT", 108, h / 2, 34, fill=gold_text_fill, outline=INK, max_w=176)
        # The prize pool is written from 226 on, left aligned: the recess starts well before it.
        recess(ctx, 204, 12, 458, 52, 12)
        return s
    return draw


def rank_row(fill_body, ticket, rim, rim_width, divider):
    """A leaderboard row bar, 640 x 52: its body (fill_body(ctx, w, h) fills the rounded bar), the
    prize's cream ticket at the right (two gradient stops), the rim and the column dividers."""
    w, h = 640, 52
    s, ctx = surface(w, h)
    fill_body(ctx, w, h)
    rounded_rect(ctx, 506, 6, w - 512, h - 12, 10)
    ctx.set_source(linear(0, 0, 0, h, [(0, ticket[0]), (1, ticket[1])]))
    ctx.fill()
    rounded_rect(ctx, 2, 2, w - 4, h - 4, 14)
    ctx.set_source_rgb(*rim)
    ctx.set_line_width(rim_width)
    ctx.stroke()
    for x in (104, 326):
        ctx.move_to(x, 10)
        ctx.line_to(x, h - 10)
    ctx.set_source_rgba(*divider)
    ctx.set_line_width(1.5)
    ctx.stroke()
    return s


def rank_cell_bar():
    def body(ctx, w, h):
        # rank, name and score are written in white, the prize in dark red on its cream ticket
        rounded_rect(ctx, 2, 2, w - 4, h - 4, 14)
        ctx.save()
        ctx.clip()
        wood_fill(ctx, 2, 2, w - 4, h - 4, 191, (0.36, 0.20, 0.08))
        ctx.restore()

    def draw():
        return rank_row(body, ((1.0, 0.96, 0.86), (0.90, 0.80, 0.60)), GOLD_LO, 2.5,
                        (1.0, 0.85, 0.5, 0.35))
    return draw


def waiting_frame():
    def draw():
        w, h = 608, 448
        return dialog_panel(w, h, 141, dark=(0.20, 0.11, 0.05))()
    return draw


# ---------------------------------------------------------------- shop

def tab(label, w=280, h=60, style="gold"):
    def draw():
        s, ctx = surface(w, h)
        rounded_rect(ctx, 2, 2, w - 4, h + 20, 18)
        ctx.set_source_rgb(*INK)
        ctx.fill()
        ctx.save()
        rounded_rect(ctx, 5, 5, w - 10, h + 20, 16)
        ctx.clip()
        wood_fill(ctx, 5, 5, w - 10, h, w + len(label), (0.55, 0.32, 0.14))
        ctx.restore()
        gold_frame(ctx, 2, 2, w - 4, h + 20, 18, 4)
        text(ctx, label, w / 2, h / 2 + 2, 30, fill=gold_text_fill, outline=INK, max_w=w - 40)
        return s
    return draw


def free_badge(pct):
    def draw():
        w, h = 110, 56
        s, ctx = surface(w, h)
        def ribbon(c):
            c.move_to(4, 8)
            c.line_to(106, 8)
            c.line_to(96, 28)
            c.line_to(106, 48)
            c.line_to(4, 48)
            c.line_to(14, 28)
            c.close_path()
        shadow(ctx, w, h, ribbon, radius=3, dy=2)
        ribbon(ctx)
        fill_stroke(ctx, linear(0, 8, 0, 48, [(0, (1.0, 0.45, 0.35)), (1, (0.65, 0.06, 0.06))]), INK, 2.5)
        text(ctx, "+%d%%" % pct, w / 2, 20, 18, fill=gold_text_fill, outline=INK, outline_w=2)
        text(ctx, "FREE", w / 2, 38, 14, fill=cream_text_fill, outline=INK, outline_w=1.6)
        return s
    return draw


def shop_background(kind):
    def draw():
        w, h = 880, 530
        s, ctx = surface(w, h)
        wood_panel(ctx, 2, 2, w - 4, h - 4, 26, 151 if kind == "coins" else 152,
                   (0.42, 0.24, 0.10), True, 7)
        if kind == "coins":
            # six row plates, matched to the buy buttons at design y 538, 456, 376, 290, 208, 126
            ox, top = 40, 30 + h
            for k, y in enumerate((538, 456, 376, 290, 208, 126)):
                py = top - y
                parchment(ctx, 60 - ox, py, 810, 76, 16, 160 + k)
                rounded_rect(ctx, 60 - ox, py, 810, 76, 16)
                ctx.set_source_rgb(*GOLD_LO)
                ctx.set_line_width(2.5)
                ctx.stroke()
                pile = 1 + (5 - k) // 2
                for j in range(pile):
                    c = coin_image(34)()
                    ctx.set_source_surface(c, 72 - ox + j * 10, py + 36 - j * 6)
                    ctx.paint()
                btn = labelled_button(120, 50, "BUY", "green")()
                ctx.set_source_surface(btn, 730 - ox, py + 13)
                ctx.paint()
        else:
            parchment(ctx, 18, 18, w - 36, h - 36, 18, 170)
        return s
    return draw


def transparent_button():
    def draw():
        w, h = 780, 76
        s, ctx = surface(w, h)
        rounded_rect(ctx, 1, 1, w - 2, h - 2, 16)
        ctx.set_source_rgba(1, 1, 1, 0.04)
        ctx.fill()
        return s
    return draw


def booster_choice():
    def draw():
        w, h = 662, 446
        s, ctx = surface(w, h)
        ox, top = 232, 518
        for (cx, y0, y1) in ((409, 300, 516), (731, 300, 516), (409, 74, 290), (731, 74, 290)):
            x0 = cx - 155 - ox
            rounded_rect(ctx, x0, top - y1, 310, y1 - y0, 18)
            ctx.set_source(linear(0, top - y1, 0, top - y0, [(0, (0.55, 0.32, 0.14)),
                                                             (1, (0.36, 0.20, 0.08))]))
            ctx.fill()
            gold_frame(ctx, x0, top - y1, 310, y1 - y0, 18, 4)
            # price well under "ONLY$ ..." (design 310..540, 40 tall)
            recess(ctx, x0 + 18, top - y1 + 12, 274, 46, 10, rim=False)
        return s
    return draw


# ---------------------------------------------------------------- the table

def images(prefix, scores):
    """Every image: (name, where, draw function). where is ROOT, MACHINE or a sheet name."""
    t = []

    def add(name, where, fn):
        t.append((name, where, fn))

    # machine folder and machine sheet
    add("ThemeBackground%s@2x.png" % prefix, MACHINE, theme_background(prefix))
    add("ThemeForegound%s@2x.png" % prefix, MACHINE, theme_foreground(prefix))
    add("%sbottom.png" % prefix, GAME_SHEET, reel_backdrop())

    # slot screen
    add("TopBorder@2x.png", ROOT, top_border())
    add("BottomBorder@2x.png", ROOT, bottom_border())
    add("SpinButton@2x.png", ROOT, spin_button(False))
    add("SpinButtonGray@2x.png", ROOT, spin_button(True))
    add("HomeButton@2x.png", ROOT, home_button(False))
    add("HomeButtonGray@2x.png", ROOT, home_button(True))
    for base, style, w, h, words, size in (
            ("PayTable", "blue", 104, 96, ["PAY", "TABLE"], 24),
            ("Lines", "gold", 116, 52, "LINES", 24),
            ("Bet", "gold", 116, 52, "BET", 24),
            ("MaxBet", "red", 230, 50, "MAX BET", 26),
            ("Booster", "purple", 230, 50, "BOOSTER", 26)):
        add("%sButton@2x.png" % base, ROOT, text_button_base(w, h, style))
        add("%sButtonGray@2x.png" % base, ROOT, text_button_base(w, h, style, gray=True))
        add("%sWord@2x.png" % base, ROOT, word(w, h, words, size))
    add("LinesBorder@2x.png", ROOT, frame_box(116, 54, well_y=(10, 38)))
    add("TotalBet@2x.png", ROOT, frame_box(230, 52, "TOTAL\nBET", 50, well_y=(8, 38)))
    add("Win@2x.png", ROOT, frame_box(230, 52, None, 46, well_y=(8, 38)))
    add("winlabel@2x.png", ROOT, word(44, 30, "WIN", 17, fill=gold_text_fill, dy=0))
    add("Money@2x.png", ROOT, money_icon())
    add("BuyButton@2x.png", ROOT, buy_button(False))
    add("BuyButtonGray@2x.png", ROOT, buy_button(True))
    add("ExpBottom@2x.png", ROOT, exp_bottom())
    add("ExpProgressBar296@2x.png", ROOT, exp_bar())
    add("LevelIcon@2x.png", ROOT, level_icon())
    add("BoosterBorder@2x.png", ROOT, frame_box(220, 66, None, 70))
    add("Click@2x.png", ROOT, clock_icon())
    add("expstar@2x.png", ROOT, exp_star())
    add("Dialog@2x.png", ROOT, notice_banner(1))
    add("Dialog2@2x.png", ROOT, notice_banner(2))
    add("DialogBoosterX2@2x.png", ROOT, banner_icon("BOOSTER", 2))
    add("DialogBoosterx3@2x.png", ROOT, banner_icon("BOOSTER", 3))
    add("DialogBoosterX5@2x.png", ROOT, banner_icon("BOOSTER", 5))
    add("DialogBoosterX10@2x.png", ROOT, banner_icon("BOOSTER", 10))
    add("DialogDreamTime@2x.png", ROOT, banner_icon("DREAM TIME"))
    add("DialogFreeSpin@2x.png", ROOT, banner_icon("FREE SPINS"))
    for lid in range(1, 21):
        add("NumIcon%d@2x.png" % lid, ROOT, num_icon(lid))
        add("Line%d@2x.png" % lid, ROOT, payline_sprite(lid))
        add("linethumbnail%d.png" % lid, ROOT, line_thumbnail(lid))
    add("Coin@2x.png", ROOT, coin_image(48))
    add("bigwin@2x.png", ROOT, big_win("BIG WIN!"))
    add("megawin@2x.png", ROOT, big_win("MEGA WIN!"))
    add("epicwin@2x.png", ROOT, big_win("EPIC WIN!"))
    add("shine@2x.png", ROOT, shine())
    add("ReelGlow@2x.png", ROOT, reel_glow())

    # pay table
    add("BuyViewFrame@2x.png", ROOT, buy_view_frame())
    add("PayTableTitlePlate@2x.png", ROOT, title_plate(450, 78))
    add("BackToGame@2x.png", ROOT, labelled_button(340, 64, "BACK TO GAME", "green", size=28))
    add("Prev@2x.png", ROOT, arrow_button("prev", False))
    add("PrevGray@2x.png", ROOT, arrow_button("prev", True))
    add("Next@2x.png", ROOT, arrow_button("next", False))
    add("NextGray@2x.png", ROOT, arrow_button("next", True))

    # booster dialog
    add("boosteruseview@2x.png", ROOT, booster_use_view())
    add("close@2x.png", ROOT, close_button())
    add("add booostersbutton@2x.png", ROOT, labelled_button(300, 60, "ADD BOOSTERS", "gold", size=26))
    add("use@2x.png", ROOT, labelled_button(150, 56, "USE", "green", size=28))
    add("cancel@2x.png", ROOT, labelled_button(150, 56, "CANCEL", "red", size=26))

    # bonus game and dialogs (global sheets)
    add("BonusGameBottom.png", BONUS0, bonus_board())
    add("YouWinBottom.png", BONUS0, you_win_bottom())
    add("MatchOverBottom.png", BONUS0, you_win_bottom("MATCH OVER"))
    add("SymbolBorder.png", BONUS1, symbol_border())
    add("BonusGameOKButton.png", BONUS1, labelled_button(180, 64, "OK", "green", size=34))
    for sc in sorted(set(scores)):
        add("BonusGameScore%d.png" % sc, BONUS1, coin_image(128, value=sc))
        add("BonusGameScore%dRed.png" % sc, BONUS1, coin_image(128, red=True, value=sc))

    # lobby
    add("HomeBackground@2x.png", ROOT, home_background())
    add("HomeTopBorder@2x.png", ROOT, home_top_border())
    add("HomeBottomBorder@2x.png", ROOT, home_bottom_border())
    add("slotmini@2x.png", ROOT, slot_mini())
    add("MatchButton@2x.png", ROOT, match_button())
    for d in (0, 1, 2, 5):
        add("betlabel%d@2x.png" % d, ROOT, bet_digit(d))
    add("freecoinsbutton2@2x.png", ROOT, free_coins_button())
    add("Setting.png", ROOT, gear_button())
    add("rankButton@2x.png", ROOT, rank_button())
    add("BonusCoinWord.png", ROOT, word(160, 30, "3-HOUR BONUS", 18, fill=gold_text_fill))
    add("CollectGiftsButton.png", ROOT, text_button_base(200, 64, "green"))
    add("CollectGiftsWord.png", ROOT, word(200, 64, "COLLECT GIFTS", 22))
    add("SendGiftsButton.png", ROOT, text_button_base(200, 64, "blue"))
    add("SendGiftsWord.png", ROOT, word(200, 64, "SEND GIFTS", 22))
    add("Facebook.png", ROOT, share_button())
    add("CollectBonusButton@2x.png", ROOT, text_button_base(184, 50, "green"))
    add("CollectBonusWord@2x.png", ROOT, word(124, 42, "COLLECT", 24))
    add("BonusCountDownBorder.png", ROOT, countdown_border())

    # settings and name dialogs
    add("switch-mask.png", ROOT, switch_part("mask"))
    add("switch-on.png", ROOT, switch_part("on"))
    add("switch-off.png", ROOT, switch_part("off"))
    add("switch-thumb.png", ROOT, switch_part("thumb"))
    add("slider-track.png", ROOT, slider_part("track"))
    add("slider-fill.png", ROOT, slider_part("fill"))
    add("NameBG@2x.png", ROOT, dialog_panel(480, 300, 181, title="YOUR NAME", title_size=34))
    add("inputBk.png", ROOT, input_bk())

    # leaderboard and tournament dialogs
    add("LeftBG@2x.png", ROOT, left_bg())
    add("Jackpot@2x.png", ROOT, jackpot())
    add("HelpButton@2x.png", ROOT, labelled_button(100, 60, "HELP", "blue", size=26))
    add("RankCellBar@2x.png", ROOT, rank_cell_bar())
    add("OKButton@2x.png", ROOT, labelled_button(160, 56, "OK", "green", size=32))
    add("DreamHome@2x.png", ROOT, labelled_button(160, 60, "HOME", "gold", size=30))
    add("ReplayButton@2x.png", ROOT, labelled_button(180, 60, "REPLAY", "green", size=30))
    add("WaitingViewFrame@2x.png", ROOT, waiting_frame())

    # shop
    add("coins.png", ROOT, tab("COINS"))
    add("boosters@2x.png", ROOT, tab("BOOSTERS"))
    add("FREECOINS@2x.png", ROOT, labelled_button(210, 64, "FREE COINS", "orange", size=28))
    add("buycoinbackground.png", ROOT, shop_background("coins"))
    add("buyboosterbackground.png", ROOT, shop_background("boosters"))
    add("transparentBt.png", ROOT, transparent_button())
    for pct in (100, 80, 50, 30, 20, 10):
        add("%dfree@2x.png" % pct, ROOT, free_badge(pct))
    for mult in (2, 3, 5, 10):
        add("x%d@2x.png" % mult, ROOT, booster_badge(mult, False))
        add("x%ddark@2x.png" % mult, ROOT, booster_badge(mult, True))
    add("boosterbuychoice@2x.png", ROOT, booster_choice())
    add("boosterbuybutton@2x.png", ROOT, labelled_button(230, 60, "BUY", "green", size=30))

    # slot screen play aids: autoplay panel, its choices, the turbo switch
    add("AutoplayPanel@2x.png", ROOT,
        dialog_panel(620, 430, 191, title="AUTOPLAY", title_size=36, dark=(0.20, 0.11, 0.05)))
    add("AutoplayChoice@2x.png", ROOT, text_button_base(104, 52, "blue"))
    add("AutoplayChoiceOn@2x.png", ROOT, text_button_base(104, 52, "green"))
    add("AutoplayStart@2x.png", ROOT, labelled_button(180, 60, "START", "green", size=30))
    # A finger's target: 44 points high.
    add("TurboButton@2x.png", ROOT, labelled_button(64, 44, "TURBO", "blue", size=15))
    add("TurboButtonOn@2x.png", ROOT, labelled_button(64, 44, "TURBO", "orange", size=15))
    # the moments: free spins, the bonus game, a level reached, the lobby's bonus and welcome
    add("MomentPanel@2x.png", ROOT, moment_panel())
    add("MomentCollect@2x.png", ROOT, labelled_button(220, 64, "COLLECT", "green", size=30))
    add("MomentStart@2x.png", ROOT, labelled_button(220, 64, "START", "green", size=30))
    add("MomentPlay@2x.png", ROOT, labelled_button(220, 64, "PLAY", "orange", size=30))
    # the spin button's faces while the reels turn and while autoplay runs
    add("StopButton@2x.png", ROOT, round_face("STOP", "red", 30))
    add("AutoplayFace@2x.png", ROOT, round_face("STOP", "blue", 18, dy=24))
    add("FreeSpinsFace@2x.png", ROOT, round_face("FREE", "purple", 18, dy=24))
    # the not-enough-coins notice
    add("CoinsNoticePanel@2x.png", ROOT,
        dialog_panel(560, 300, 193, title="NOT ENOUGH COINS", title_size=34,
                     dark=(0.20, 0.11, 0.05)))
    add("CoinsNoticeBet@2x.png", ROOT, text_button_base(220, 60, "green"))
    add("CoinsNoticeShop@2x.png", ROOT, labelled_button(220, 60, "GET COINS", "orange", size=28))
    # leaving a running tournament match; as tall as the coins notice, so its buttons at the same
    # height sit inside the cloth rather than on its edge
    add("LeaveMatchPanel@2x.png", ROOT,
        dialog_panel(520, 300, 199, title="LEAVE THE MATCH?", title_size=34,
                     dark=(0.20, 0.11, 0.05)))
    # the lobby's question before the game is left
    add("LeaveGamePanel@2x.png", ROOT,
        dialog_panel(520, 300, 203, title="LEAVE THE GAME?", title_size=34,
                     dark=(0.20, 0.11, 0.05)))
    add("LeaveGameLeave@2x.png", ROOT, labelled_button(180, 60, "LEAVE", "red", size=28))
    add("LeaveGameStay@2x.png", ROOT, labelled_button(180, 60, "STAY", "green", size=28))
    # the shop's purchase confirmation
    add("PurchaseDonePanel@2x.png", ROOT,
        dialog_panel(520, 280, 197, title="THANK YOU!", title_size=36, dark=(0.20, 0.11, 0.05)))
    # the tournament's own panels
    import lb_tournament
    t.extend(lb_tournament.images())
    return t
