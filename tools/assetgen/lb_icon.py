"""The program's icon: the golden-rabbit wild in a gold-framed burrow tile, drawn at any size.

    python3 tools/assetgen/lb_icon.py OUT_DIR [SIZE ...]

writes OUT_DIR/luckburrow-SIZE.png for each size (by default the desktop's hicolor sizes).
generate.py calls draw_icon for the window icon in assets/ and the launcher icons.
"""
import math
import os
import sys

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import lb_draw as G  # noqa: E402
import lb_symbols as SYM  # noqa: E402

DESKTOP_SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
# The tile is drawn once at this size and scaled down, so every size shows the same picture.
MASTER = 512


def _master():
    s, ctx = G.surface(MASTER, MASTER)
    inset, r = 24, 96
    # The burrow: dusk sky over a round opening in the hill.
    G.rounded_rect(ctx, inset, inset, MASTER - 2 * inset, MASTER - 2 * inset, r)
    ctx.set_source(G.linear(0, inset, 0, MASTER - inset,
                            [(0, G.SKY_TOP), (0.62, G.SKY_LOW), (0.63, G.LEAF), (1, G.LEAF_LO)]))
    ctx.fill_preserve()
    ctx.set_source_rgb(*G.GOLD_LO)
    ctx.set_line_width(18)
    ctx.stroke()
    ctx.arc(MASTER / 2, MASTER * 0.64, MASTER * 0.30, math.pi, 2 * math.pi)
    ctx.close_path()
    ctx.set_source_rgb(*G.WOOD_DARK)
    ctx.fill()
    # The golden rabbit of the wild, without its tile, peeking out of the burrow.
    scale = MASTER * 0.86 / SYM.CELL
    ctx.save()
    ctx.translate((MASTER - SYM.CELL * scale) / 2, MASTER * 0.06)
    ctx.scale(scale, scale)
    SYM.rabbit(ctx, 0.6, 0.0, None)
    ctx.restore()
    for (x, y, r) in ((110, 120, 16), (400, 96, 12), (420, 210, 9)):
        G.sparkle(ctx, x, y, r)
    G.gold_frame(ctx, inset, inset, MASTER - 2 * inset, MASTER - 2 * inset, r, width=12)
    return s


def draw_icon(size):
    """The icon as a size × size ARGB surface."""
    master = _master()
    s, ctx = G.surface(size, size)
    ctx.scale(size / MASTER, size / MASTER)
    ctx.set_source_surface(master, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_BEST)
    ctx.paint()
    return s


def main(argv):
    out = argv[1]
    sizes = [int(a) for a in argv[2:]] or DESKTOP_SIZES
    os.makedirs(out, exist_ok=True)
    for size in sizes:
        draw_icon(size).write_to_png(os.path.join(out, "luckburrow-%d.png" % size))


if __name__ == "__main__":
    main(sys.argv)
