"""Reads the payline table and the reel window's coordinates from the game's own headers
(game/spin/Paylines.h and game/slot/SlotGeometry.h), so the art, the review pictures and the
asset check use the numbers the game is built with. Standard library only."""

import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
HEADERS = ("game/spin/Paylines.h", "game/slot/SlotGeometry.h")

_CONSTANT = re.compile(r"inline\s+constexpr\s+int\s+(\w+)\s*((?:\[\w+\])*)\s*=\s*(\{.*?\};|[^;{]*;)",
                       re.S)


def _strip_comments(text):
    return re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)


def read_constants(root=ROOT):
    """Every `inline constexpr int` of the headers: a name maps to an int, or to a flat list of
    ints for an array. Raises ValueError on an initialiser that is not plain integer literals."""
    out = {}
    for rel in HEADERS:
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            text = _strip_comments(f.read())
        for name, dims, init in _CONSTANT.findall(text):
            body = init.rstrip(";").strip()
            if not re.fullmatch(r"[\s{},0-9-]*", body):
                raise ValueError("%s: %s is not a table of integer literals" % (rel, name))
            values = [int(v) for v in re.findall(r"-?\d+", body)]
            if dims:
                out[name] = values
            elif len(values) == 1:
                out[name] = values[0]
            else:
                raise ValueError("%s: %s has no single value" % (rel, name))
    return out


def read_layout(root=ROOT):
    """REEL_X, ROW_Y, PAYLINES ({line id: rows on reels 1..5}) and ICON_CENTRES_Y, checked for
    shape so a header edit the reader cannot follow fails loudly instead of drawing wrong art."""
    c = read_constants(root)
    reels, rows, lines = c["kReelCount"], c["kRowCount"], c["kMaxLineCount"]
    flat = c["kPaylinePositions"]
    if len(flat) != lines * reels or any(not 1 <= r <= rows for r in flat):
        raise ValueError("kPaylinePositions is not %d lines of %d rows 1..%d" % (lines, reels, rows))
    if len(c["kRowCentreY"]) != rows:
        raise ValueError("kRowCentreY does not hold %d rows" % rows)
    return {
        "REEL_X": [c["kFirstReelCentreX"] + c["kReelCentrePitch"] * i for i in range(reels)],
        "ROW_Y": list(c["kRowCentreY"]),
        "PAYLINES": {i + 1: tuple(flat[i * reels:(i + 1) * reels]) for i in range(lines)},
        "ICON_CENTRES_Y": [c["kPaylineIconFirstCentreY"] - c["kPaylineIconPitch"] * k
                           for k in range(lines // 2)],
    }
