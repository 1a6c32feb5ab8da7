"""The tournament's own images: the leaderboard's backdrop and the player's row, the match's start
card and its result panel. `images()` returns their (name, where, draw function) rows for
lb_ui.images().
"""
from lb_draw import (GOLD_HI, GOLD_LO, INK, gold_text_fill, linear, radial, recess, rounded_rect,
                     shade, surface, text, wood_fill, wood_panel)
from lb_ui import rank_row

ROOT = "root"
DARK_CLOTH = (0.20, 0.11, 0.05)


def leaderboard_backdrop():
    """Full screen and opaque, so nothing of the screen below shows through the list: wood all
    over, a dark board behind the list (design x 282..942, y 130..560)."""
    def draw():
        w, h = 960, 640
        s, ctx = surface(w, h)
        ctx.rectangle(0, 0, w, h)
        ctx.save()
        ctx.clip()
        wood_fill(ctx, 0, 0, w, h, 211, (0.30, 0.16, 0.06))
        ctx.restore()
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(radial(w / 2, h / 2, 40, w * 0.7,
                              [(0, (0, 0, 0, 0.0)), (1, (0, 0, 0, 0.45))]))
        ctx.fill()
        x0, x1, top, bottom = 282, 942, 640 - 560, 640 - 130
        recess(ctx, x0, top, x1 - x0, bottom - top, 18, base=shade(DARK_CLOTH, 0.8))
        # the column heads' strip above the list
        rounded_rect(ctx, x0 + 8, top + 8, x1 - x0 - 16, 34, 10)
        ctx.set_source(linear(0, top + 8, 0, top + 42,
                              [(0, (0.55, 0.33, 0.12)), (1, (0.36, 0.20, 0.08))]))
        ctx.fill()
        return s
    return draw


def rank_cell_bar_mine():
    """The player's own row: the row bar in gold with a bright rim."""
    def body(ctx, w, h):
        rounded_rect(ctx, 2, 2, w - 4, h - 4, 14)
        ctx.set_source(linear(0, 0, 0, h, [(0, (0.93, 0.70, 0.22)), (0.5, (0.78, 0.52, 0.12)),
                                           (1, (0.58, 0.36, 0.08))]))
        ctx.fill()

    def draw():
        return rank_row(body, ((1.0, 0.97, 0.88), (0.92, 0.84, 0.64)), GOLD_HI, 3.5,
                        (0.35, 0.18, 0.04, 0.55))
    return draw


def tournament_card(w, h, seed, title, wells):
    """A wooden card with a title and dark wells (x, y, w, h in the card, y down, and the caption
    above the well) for what the game writes."""
    def draw():
        s, ctx = surface(w, h)
        wood_panel(ctx, 6, 6, w - 12, h - 12, 26, seed, (0.42, 0.24, 0.10), True, 7)
        ix, iy, iw, ih = 26, 80, w - 52, h - 106
        rounded_rect(ctx, ix, iy, iw, ih, 16)
        ctx.set_source(radial(w / 2, h * 0.5, 10, max(w, h) * 0.6,
                              [(0, shade(DARK_CLOTH, 1.6)), (0.6, DARK_CLOTH),
                               (1, shade(DARK_CLOTH, 0.55))]))
        ctx.fill()
        rounded_rect(ctx, ix, iy, iw, ih, 16)
        ctx.set_source_rgb(*GOLD_LO)
        ctx.set_line_width(3)
        ctx.stroke()
        for (x, y, ww, hh, caption) in wells:
            recess(ctx, x, y, ww, hh, 12)
            text(ctx, caption, x + ww / 2, y - 14, 20, fill=gold_text_fill, outline=INK,
                 max_w=ww)
        text(ctx, title, w / 2, 48, 38, fill=gold_text_fill, outline=INK, max_w=w - 80)
        return s
    return draw


def images():
    return [
        ("LeaderboardBackdrop@2x.png", ROOT, leaderboard_backdrop()),
        ("RankCellBarMine@2x.png", ROOT, rank_cell_bar_mine()),
        # the match's start card: best today and rank, centred on the reels
        ("MatchStartCard@2x.png", ROOT,
         tournament_card(480, 260, 223, "LUCKY MODE",
                         [(40, 122, 190, 64, "BEST TODAY"), (250, 122, 190, 64, "YOUR RANK")])),
        # the match's result: its score, then best today and rank
        ("MatchResultPanel@2x.png", ROOT,
         tournament_card(640, 460, 227, "MATCH OVER",
                         [(60, 118, 520, 140, "YOUR SCORE"), (60, 306, 250, 80, "BEST TODAY"),
                          (330, 306, 250, 80, "YOUR RANK")])),
    ]
