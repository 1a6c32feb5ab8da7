"""Property-list writing (data files and sprite-sheet descriptions) and the sheet packer.

Plists are written with plistlib, without its DOCTYPE line (the game's reader refuses one), with
sorted keys (numeric keys in numeric order), so the same input always gives the same bytes.
"""
import plistlib

import lb_layout as L


class Real(float):
    """A value written as <real>."""


def _key_order(k):
    """Numeric keys in numeric order ("2" before "10"), then the others by text."""
    s = str(k)
    return (0, int(s), "") if s.isdigit() else (1, 0, s)


def _ordered(v):
    """v with every dictionary's keys in _key_order and tuples as lists, for plistlib."""
    if isinstance(v, dict):
        return {str(k): _ordered(v[k]) for k in sorted(v, key=_key_order)}
    if isinstance(v, (list, tuple)):
        return [_ordered(item) for item in v]
    if isinstance(v, (bool, int, float, str)):
        return v
    raise TypeError("cannot write %r to a plist" % (v,))


_DOCTYPE = (b'<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            b'"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n')


def plist_bytes(root):
    data = plistlib.dumps(_ordered(root), fmt=plistlib.FMT_XML, sort_keys=False)
    if _DOCTYPE not in data:
        raise ValueError("plistlib wrote an unexpected header")
    return data.replace(_DOCTYPE, b"", 1)


# ---------------------------------------------------------------- data files

ANIMATION = {
    "wildFrame": 12, "wildFrameTime": Real(0.08),
    "bonusFrame": 10, "bonusFrameTime": Real(0.1),
    "scatterFrame": 12, "scatterFrameTime": Real(0.08),
}
REEL_LENGTH = 14


def _pays(paytable):
    return {str(sid): {"%dinaR" % n: int(row["%dinaR" % n]) for n in (2, 3, 4, 5)}
            for sid, row in paytable.items()}


def _reels(reels):
    return {"reel%d" % k: [int(s) for s in reels["reel%d" % k]] for k in range(1, 6)}


def slot_data(prefix, math_):
    m = math_["slot18"]
    level = {
        "FilePrefix": prefix,
        "REELS": _reels(m["REELS"]),
        "PAYTABLE": _pays(m["PAYTABLE"]),
        "BonusGame": {str(k): int(m["BonusGame"][str(k)]) for k in range(1, 10)},
        "line": int(m["line"]),
        "bet": [int(b) for b in m["bet"]],
        "FreeSpin3": int(m["FreeSpin3"]), "FreeSpin4": int(m["FreeSpin4"]),
        "FreeSpin5": int(m["FreeSpin5"]),
        "ReelLength": REEL_LENGTH,
    }
    level.update(ANIMATION)
    return {"LEVEL": level}


def match_mode_data(math_):
    m = math_["matchmode"]
    return {"MatchMode": {
        "REELS": _reels(m["REELS"]),
        "PAYTABLE": _pays(m["PAYTABLE"]),
        "BonusGame": {str(k): int(m["BonusGame"][str(k)]) for k in range(1, 10)},
        "line": int(m["line"]),
        "bet": [int(b) for b in m["bet"]],
        "MatchModeTime": int(m["MatchModeTime"]),
    }}


def global_game_data():
    icons, sprites = [], []
    for lid in range(1, 21):
        x, top = L.icon_top_left(lid)
        hx, hy = L.half_scale(x, top)
        icons.append({"ID": lid, "X": hx, "Y": hy})
        (sx, stop), _ = L.line_sprite_box(lid)
        hx, hy = L.half_scale(sx, stop)
        sprites.append({"ID": lid, "X": hx, "Y": hy})
    return {"LinesPositionData": {"20": icons, "20Line": sprites},
            "LevelUpReward": [{"FromLevel": lv, "Coins": coins} for lv, coins in LEVEL_UP_REWARD]}


# The coins each level reached pays, from its level on (the game's level-up moment).
LEVEL_UP_REWARD = ((2, 500), (5, 1000), (10, 2000), (20, 5000), (50, 10000), (100, 25000))


def bonus_scores(math_):
    vals = set()
    for key in ("slot18", "matchmode"):
        vals.update(int(v) for v in math_[key]["BonusGame"].values())
    return sorted(vals)


# ---------------------------------------------------------------- sheets

PAD = 2
MAX_SIDE = 2048


def pack(sizes):
    """Shelf packing of {name: (w, h)} into pages of at most 2048 x 2048. Returns
    ({name: (x, y)}, (W, H)). Tallest first, then by name, so the layout never changes."""
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    pos = {}
    x = y = shelf_h = 0
    used_w = 0
    for n in order:
        w, h = sizes[n]
        if x + w > MAX_SIDE:
            x = 0
            y += shelf_h + PAD
            shelf_h = 0
        pos[n] = (x, y)
        x += w + PAD
        used_w = max(used_w, x - PAD)
        shelf_h = max(shelf_h, h)
    total_h = y + shelf_h
    if used_w > MAX_SIDE or total_h > MAX_SIDE:
        raise ValueError("sheet larger than %d x %d" % (MAX_SIDE, MAX_SIDE))
    return pos, (used_w, total_h)


def sheet_plist(texture, frames, size):
    """The frames/metadata description (format 2, no rotation, no trimming)."""
    fr = {}
    for name, ((x, y), (w, h)) in frames.items():
        fr[name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    return {"frames": fr, "metadata": {"format": 2, "size": "{%d,%d}" % size,
                                       "textureFileName": texture}}
