#!/usr/bin/env python3
"""Legibility of the game's screens, from their scene dumps (and, where a shot of the same name
lies beside a dump, from its pixels):

- every visible text fits its frame (a fixed box: its measured width on one line, or the lines it
  wraps to) and the screen;
- no two visible texts overlap;
- every button a touch can reach (an enabled menu item shown in front of the last dialog
  backdrop) is at least 44 x 44 design points, a finger's target;
- with a shot: the contrast of each text's colour against the pixels around it is at least 3:1
  (WCAG's ratio of relative luminances).

A text is visible when it and its parents are shown, not fully transparent, not empty, and not
covered: a dialog's colour layer drawn after it shades it (it is not meant to be read then), so
does a sprite drawn after it whose box holds the whole text, and the same text drawn over it a
few points off makes it a shadow.

  legibility.py [--contrast-table] DIR_OR_DUMP ...
"""

import argparse
import glob
import json
import math
import os
import statistics
import sys

SCREEN_W, SCREEN_H = 960, 640
LINE = 1.0          # the ink of a line of text, in font sizes
SLACK = 1.5         # design points a text may pass its frame by (rounding, the renderer's edges)
MIN_CONTRAST = 3.0
MIN_SHADE_OPACITY = 100
MIN_TARGET = 44
GLYPH_TOLERANCE = 24  # summed channel difference still counted as the text's own colour


def flatten(node, out, parent_visible=True, depth=0):
    """Nodes in drawing order: children below z 0, the node, then the rest (stable by z)."""
    visible = parent_visible and node.get("visible", True) and node.get("displayedOpacity", 255) > 0
    children = sorted(enumerate(node.get("children", [])), key=lambda c: (c[1].get("z", 0), c[0]))
    for _, child in children:
        if child.get("z", 0) < 0:
            flatten(child, out, visible, depth + 1)
    out.append((node, visible))
    for _, child in children:
        if child.get("z", 0) >= 0:
            flatten(child, out, visible, depth + 1)
    return out


def text_rect(node):
    """The text's own rectangle (x, y, w, h) in design points, origin bottom left."""
    x, y, w, h = node["box"]
    size = node.get("fontSize", 0) or h
    tw = node.get("textWidth", w)
    if tw <= 0:
        return None
    if w <= 0 or h <= 0:
        return (x, y, tw, size * LINE)
    lines = 1 if tw <= w + SLACK else math.ceil(tw / w)
    width = min(tw, w) if lines > 1 else tw
    height = lines * size * LINE
    align = node.get("hAlign", "center")
    left = x if align == "left" else x + w - width if align == "right" else x + (w - width) / 2
    valign = node.get("vAlign", "center")
    bottom = (y + h - height if valign == "top" else y if valign == "bottom"
              else y + (h - height) / 2)
    return (left, bottom, width, height)


def contains(outer, inner):
    ox, oy, ow, oh = outer
    ix, iy, iw, ih = inner
    return ox <= ix and oy <= iy and ix + iw <= ox + ow and iy + ih <= oy + oh


def visible_texts(dump):
    # A game's dump holds its scene under "scene"; a golden dump is the scene itself.
    nodes = flatten(dump.get("scene", dump), [])
    texts = []
    for index, (node, visible) in enumerate(nodes):
        if not visible or node.get("type") not in ("Label", "CountingLabel"):
            continue
        if not node.get("text", "").strip():
            continue
        rect = text_rect(node)
        if rect is None:
            continue
        covered = False
        for later, later_visible in nodes[index + 1:]:
            if not later_visible:
                continue
            if later.get("type") in ("Label", "CountingLabel") and \
                    later.get("text") == node.get("text") and \
                    abs(later["box"][0] - node["box"][0]) < 8 and \
                    abs(later["box"][1] - node["box"][1]) < 8:
                covered = True  # a shadow (or an outline) under the same text: not to be read
                break
            if later.get("shade") and later.get("displayedOpacity", 0) >= MIN_SHADE_OPACITY and \
                    later.get("box", [0, 0, 0, 0])[2] >= SCREEN_W:
                covered = True
                break
            if later.get("type") == "Sprite" and later.get("displayedOpacity", 0) == 255 and \
                    contains(later["box"], rect) and not later.get("empty", False):
                covered = True
                break
        if not covered:
            texts.append((node, rect))
    return texts


def name_of(node):
    return "%s %r" % (node.get("name") or node.get("type"), node.get("text"))


def layout_faults(texts):
    faults = []
    for node, rect in texts:
        x, y, w, h = rect
        bx, by, bw, bh = node["box"]
        if bw > 0 and bh > 0 and (rect[2] > bw + SLACK or rect[3] > bh + SLACK + node.get("fontSize", 0) * 0.25):
            faults.append("%s: its text (%.0f x %.0f) does not fit its frame (%.0f x %.0f)"
                          % (name_of(node), rect[2], rect[3], bw, bh))
        if x < -SLACK or y < -SLACK or x + w > SCREEN_W + SLACK or y + h > SCREEN_H + SLACK:
            faults.append("%s: outside the screen" % name_of(node))
    for i in range(len(texts)):
        for j in range(i + 1, len(texts)):
            (a, ra), (b, rb) = texts[i], texts[j]
            if a.get("text") == b.get("text") and abs(ra[0] - rb[0]) < 8 and abs(ra[1] - rb[1]) < 8:
                continue  # a shadow or an outline of the same text
            dx = min(ra[0] + ra[2], rb[0] + rb[2]) - max(ra[0], rb[0])
            dy = min(ra[1] + ra[3], rb[1] + rb[3]) - max(ra[1], rb[1])
            if dx > SLACK and dy > SLACK:
                faults.append("%s and %s overlap" % (name_of(a), name_of(b)))
    return faults


def target_faults(dump):
    nodes = flatten(dump.get("scene", dump), [])
    front = 0
    for index, (node, visible) in enumerate(nodes):
        if visible and node.get("shade") and node.get("box", [0, 0, 0, 0])[2] >= SCREEN_W:
            front = index
    faults = []
    for node, visible in nodes[front:]:
        if not visible or not node.get("type", "").startswith("MenuItem"):
            continue
        if not node.get("enabled", True):
            continue
        w, h = node["box"][2], node["box"][3]
        if w + 0.5 < MIN_TARGET or h + 0.5 < MIN_TARGET:
            faults.append("%s %s: a touch target of %.0f x %.0f" %
                          (node.get("type"), node.get("name") or node.get("tag"), w, h))
    return faults


def luminance(rgb):
    def channel(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def ratio(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


class Shot:
    def __init__(self, path):
        import cairo  # python3-cairo reads the PNG
        surface = cairo.ImageSurface.create_from_png(path)
        self.w, self.h = surface.get_width(), surface.get_height()
        self.stride = surface.get_stride()
        self.data = bytes(surface.get_data())

    def pixel(self, x, y):
        o = y * self.stride + x * 4
        b, g, r = self.data[o], self.data[o + 1], self.data[o + 2]
        return (r, g, b)


def contrast_of(shot, node, rect):
    """The ratio of the text's colour to the median of the pixels under its rectangle that are
    not the text's own (its glyphs are drawn in exactly its colour; their blended edges count as
    what is behind, which only lowers the ratio)."""
    colour = tuple(node.get("color", (255, 255, 255)))
    sx, sy = shot.w / SCREEN_W, shot.h / SCREEN_H
    x, y, w, h = rect
    x0, x1 = max(0, int(x * sx)), min(shot.w, int(math.ceil((x + w) * sx)))
    y0, y1 = max(0, int((SCREEN_H - y - h) * sy)), min(shot.h, int(math.ceil((SCREEN_H - y) * sy)))
    behind = []
    step = max(1, int((x1 - x0) * (y1 - y0) / 4000))
    for k, (px, py) in enumerate((px, py) for py in range(y0, y1) for px in range(x0, x1)):
        if k % step:
            continue
        p = shot.pixel(px, py)
        if sum(abs(p[i] - colour[i]) for i in range(3)) > GLYPH_TOLERANCE:
            behind.append(luminance(p))
    if not behind:
        return None
    lb = statistics.median(behind)
    lt = luminance(colour)
    return (max(lt, lb) + 0.05) / (min(lt, lb) + 0.05)


def dumps_in(paths):
    for path in paths:
        if os.path.isdir(path):
            yield from sorted(glob.glob(os.path.join(path, "*.json")))
        else:
            yield path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--contrast-table", action="store_true",
                        help="print every text's contrast, not only the faults")
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args()
    faults = 0
    for path in dumps_in(args.paths):
        with open(path) as f:
            dump = json.load(f)
        if "scene" not in dump and dump.get("type") != "Scene":
            continue
        texts = visible_texts(dump)
        found = layout_faults(texts) + target_faults(dump)
        shot_path = os.path.splitext(path)[0] + ".png"
        if os.path.exists(shot_path):
            shot = Shot(shot_path)
            for node, rect in texts:
                c = contrast_of(shot, node, rect)
                if args.contrast_table and c is not None:
                    print("%s\t%s\t%.2f" % (os.path.basename(path), name_of(node), c))
                if c is not None and c < MIN_CONTRAST:
                    found.append("%s: contrast %.2f:1 against what is behind it" % (name_of(node), c))
        for fault in found:
            print("%s: %s" % (os.path.basename(path), fault))
        faults += len(found)
    if faults:
        print("legibility: %d faults" % faults, file=sys.stderr)
        return 1
    print("legibility: no faults")
    return 0


if __name__ == "__main__":
    sys.exit(main())
