"""Screen geometry the art has to agree with (960 x 640 design space, origin bottom-left).

The reel window, the payline shapes and the positions of the payline icons and sprites live
here, so the backdrop, the frames, the payline sprites, the thumbnails and
"GlobalGameData.plist" are all drawn from the same numbers. The reel and row centres, the
payline shapes and the icon rows come from the game's headers (see lb_source.py).
"""

import lb_source

_GAME = lb_source.read_layout()

W, H = 960, 640
REEL_X = _GAME["REEL_X"]                        # centre lines of the five reels
ROW_Y = _GAME["ROW_Y"]                          # top, middle, bottom row centres
CELL = 140
WINDOW_LEFT = REEL_X[0] - CELL // 2             # 87
WINDOW_RIGHT = REEL_X[4] + CELL // 2            # 875
WINDOW_BOTTOM = ROW_Y[2] - CELL // 2            # 140
WINDOW_TOP = ROW_Y[0] + CELL // 2               # 560

TOP_BAR_H = 80          # TopBorder covers 560..640
BOTTOM_BAR_H = 126      # BottomBorder covers 0..126
FOREGROUND_CENTRE_Y = 137
FOREGROUND_H = 274      # ThemeForegound spans 0..274, opaque below the window

BOTTOM_FRAME_CENTRE = (W // 2 + 3, H // 2)      # "%sbottom.png"
BOTTOM_FRAME_SIZE = (806, 492)

# Rows of each payline on reels 1..5 (1 top, 2 middle, 3 bottom).
PAYLINES = _GAME["PAYLINES"]

# One hue per payline, shared by its number icon, its sprite and its thumbnail.
LINE_COLOURS = {
    1: (0.98, 0.22, 0.20), 2: (0.20, 0.55, 1.00), 3: (0.20, 0.85, 0.25), 4: (1.00, 0.80, 0.10),
    5: (0.85, 0.30, 0.95), 6: (0.10, 0.85, 0.85), 7: (1.00, 0.50, 0.10), 8: (1.00, 0.40, 0.70),
    9: (0.55, 0.95, 0.20), 10: (0.45, 0.45, 1.00), 11: (0.92, 0.84, 0.10), 12: (0.95, 0.25, 0.50),
    13: (0.30, 0.75, 1.00), 14: (0.75, 0.55, 0.25), 15: (0.00, 0.66, 0.46), 16: (1.00, 0.65, 0.45),
    17: (0.70, 0.40, 1.00), 18: (0.16, 0.34, 0.78), 19: (0.25, 0.95, 0.60), 20: (1.00, 0.30, 0.30),
}

ICON_W, ICON_H = 42, 40
ICON_LEFT_X = 40                 # left column of number icons: 40..82
ICON_RIGHT_X = 880               # right column: 880..922
ICON_CENTRES_Y = _GAME["ICON_CENTRES_Y"]   # 540 .. 162, ten per side
LINE_W = 7                       # stroke of a payline sprite
LINE_MARGIN = 8                  # transparent border around the stroke


def row_y(row):
    return ROW_Y[row - 1]


def icon_slots():
    """(line id, side, centre y) of every number icon. Lines 1-10 stand on the left, ordered by
    their row on reel 1; lines 11-20 on the right, ordered by their row on reel 5, so every
    line starts or ends level with its icon's row."""
    left = sorted(range(1, 11), key=lambda i: (PAYLINES[i][0], i))
    right = sorted(range(11, 21), key=lambda i: (PAYLINES[i][4], i))
    out = []
    for k, lid in enumerate(left):
        out.append((lid, "left", ICON_CENTRES_Y[k]))
    for k, lid in enumerate(right):
        out.append((lid, "right", ICON_CENTRES_Y[k]))
    return sorted(out)


def icon_top_left(lid):
    for (i, side, cy) in icon_slots():
        if i == lid:
            x = ICON_LEFT_X if side == "left" else ICON_RIGHT_X
            return x, cy + ICON_H // 2
    raise KeyError(lid)


def line_points(lid):
    """Screen points (design space, y up) of a payline's path from its left end to its right."""
    rows = PAYLINES[lid]
    pts = [(REEL_X[k], row_y(rows[k])) for k in range(5)]
    side = "left" if lid <= 10 else "right"
    x, top = icon_top_left(lid)
    cy = top - ICON_H // 2
    if side == "left":
        start = (ICON_LEFT_X + ICON_W, cy)
        end = (ICON_RIGHT_X, pts[-1][1])
    else:
        start = (ICON_LEFT_X + ICON_W, pts[0][1])
        end = (ICON_RIGHT_X, cy)
    return [start] + pts + [end]


def line_sprite_box(lid):
    """Top-left corner (even numbers, so the half-scale data stays whole) and size of a payline
    sprite that holds the whole stroke."""
    pts = line_points(lid)
    pad = LINE_W + LINE_MARGIN
    x0 = min(p[0] for p in pts) - pad
    x1 = max(p[0] for p in pts) + pad
    y0 = min(p[1] for p in pts) - pad
    y1 = max(p[1] for p in pts) + pad
    x0 -= x0 % 2
    y1 += y1 % 2
    return (x0, y1), (x1 - x0, y1 - y0)


def half_scale(x, y_top):
    """Design point (x, y up) to the half-scale top-left data of "GlobalGameData.plist"."""
    return x // 2, (H - y_top) // 2
