#!/usr/bin/python3
"""Lays a folder of screenshots out as one captioned contact sheet.

    python3 tools/contactsheet/contact_sheet.py SHOTS_DIR OUT.png [--columns N] [--width W]

Every PNG of SHOTS_DIR, in name order, becomes one cell scaled to W pixels wide (default 480);
its caption is the file name without the extension, a leading "tour-NN-" (NN may end in a letter,
a shot between two numbered ones) and dashes ("tour-05-autoplay-panel.png" reads "5 autoplay
panel"). Needs Debian's python3-cairo.
"""
import argparse
import os
import re
import sys

try:
    import cairo
except ImportError:
    if os.path.exists("/usr/bin/python3") and \
            os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

CAPTION_H = 34
GAP = 12
BACKGROUND = (0.12, 0.10, 0.09)
TEXT = (0.96, 0.90, 0.78)


def caption_of(name):
    stem = os.path.splitext(name)[0]
    match = re.match(r"^[a-z]+-0*(\d+[a-z]?)-(.*)$", stem)
    if match:
        return "%s  %s" % (match.group(1), match.group(2).replace("-", " "))
    return stem.replace("-", " ")


def build(shots_dir, out, columns, width):
    names = sorted(n for n in os.listdir(shots_dir) if n.lower().endswith(".png"))
    if not names:
        sys.exit("contact sheet: no PNG in %s" % shots_dir)
    images = [cairo.ImageSurface.create_from_png(os.path.join(shots_dir, n)) for n in names]
    scale = width / float(images[0].get_width())
    cell_h = int(round(images[0].get_height() * scale))
    rows = (len(images) + columns - 1) // columns
    sheet_w = GAP + columns * (width + GAP)
    sheet_h = GAP + rows * (cell_h + CAPTION_H + GAP)
    sheet = cairo.ImageSurface(cairo.FORMAT_RGB24, sheet_w, sheet_h)
    ctx = cairo.Context(sheet)
    ctx.set_source_rgb(*BACKGROUND)
    ctx.paint()
    ctx.select_font_face("Liberation Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(18)
    for i, (name, image) in enumerate(zip(names, images)):
        x = GAP + (i % columns) * (width + GAP)
        y = GAP + (i // columns) * (cell_h + CAPTION_H + GAP)
        ctx.save()
        ctx.translate(x, y)
        s = width / float(image.get_width())
        ctx.scale(s, s)
        ctx.set_source_surface(image, 0, 0)
        ctx.get_source().set_filter(cairo.FILTER_GOOD)
        ctx.paint()
        ctx.restore()
        ctx.set_source_rgb(*TEXT)
        ctx.move_to(x + 4, y + cell_h + 24)
        ctx.show_text(caption_of(name))
    sheet.write_to_png(out)
    print("contact sheet: %d shots -> %s" % (len(images), out))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("shots_dir")
    parser.add_argument("out")
    parser.add_argument("--columns", type=int, default=3)
    parser.add_argument("--width", type=int, default=480)
    args = parser.parse_args()
    build(args.shots_dir, args.out, max(1, args.columns), max(64, args.width))


if __name__ == "__main__":
    main()
