#!/usr/bin/python3
"""Regenerates every Luck Burrow asset into assets/ (images, sprite sheets, sounds, music, data
files, the font and the manifest), and review pictures into tools/assetgen/out/.

    python3 tools/assetgen/generate.py [--out DIR] [--review-dir DIR] [--no-review]

The output depends only on these sources, machine_math.json and the installed fonts and
tools: two runs give identical files.
"""
import os
import sys

try:
    import cairo  # noqa: F401
except ImportError:
    # pycairo comes from Debian's python3-cairo; another python3 first on PATH lacks it.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != \
            os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

import argparse
import json
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import lb_data as D  # noqa: E402
import lb_fonts as FONTS_FALLBACK  # noqa: E402
import lb_icon as ICON  # noqa: E402
import lb_sound as SND  # noqa: E402
import lb_symbols as SYM  # noqa: E402
import lb_ui as UI  # noqa: E402

PREFIX = "Burrow"
SLOT_ID = 18
MACHINE_DIR = "Slot%d_iPhoneRetina3.5" % SLOT_ID
SHEETS = {
    UI.GAME_SHEET: MACHINE_DIR + "/" + UI.GAME_SHEET,
    UI.BONUS0: UI.BONUS0,
    UI.BONUS1: UI.BONUS1,
}
FONT_DIR = "/usr/share/fonts/truetype/liberation2/"
# Label fonts: "Arial" and its bold names map to these metric-compatible faces.
FONTS = [("Arial", "LiberationSans-Regular.ttf"), ("Arial Bold", "LiberationSans-Bold.ttf")]
FONT_LICENSE_SRC = "/usr/share/doc/fonts-liberation2/copyright"
SYMBOL_IDS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 200]


def file_path(name, where):
    return name if where == UI.ROOT else MACHINE_DIR + "/" + name


def symbol_table():
    """(frame name, draw function) of the reel symbols and their animation frames."""
    t = []
    for sid in SYMBOL_IDS:
        t.append(("%s%d.png" % (PREFIX, sid), (lambda s=sid: SYM.draw_symbol(s))))
    for key, word, fn in (("wildFrame", "Wild", SYM.wild_frame),
                          ("bonusFrame", "Bonus", SYM.bonus_frame),
                          ("scatterFrame", "Scatter", SYM.scatter_frame)):
        n = D.ANIMATION[key]
        for i in range(n):
            t.append(("%s%s%d.png" % (PREFIX, word, i + 1), (lambda i=i, n=n, fn=fn: fn(i, n))))
    return t


class Output:
    """Writes files under the asset root and remembers what it wrote."""

    def __init__(self, root):
        self.root = root
        self.written = []

    def path(self, rel):
        p = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        return p

    def png(self, rel, surf):
        surf.write_to_png(self.path(rel))
        self.written.append(rel)

    def data(self, rel, data):
        with open(self.path(rel), "wb") as f:
            f.write(data)
        self.written.append(rel)

    def copy(self, rel, src):
        with open(src, "rb") as f:
            self.data(rel, f.read())


def render_images(math_):
    scores = D.bonus_scores(math_)
    table = UI.images(PREFIX, scores)
    for name, fn in symbol_table():
        table.append((name, UI.GAME_SHEET, fn))
    names = [n for n, _, _ in table]
    dup = {n for n in names if names.count(n) > 1}
    if dup:
        raise SystemExit("duplicate image names: %s" % sorted(dup))
    return [(name, where, fn()) for name, where, fn in table]


def write_sheets(out, rendered, manifest):
    for sheet, rel in sorted(SHEETS.items()):
        frames = {n: s for n, w, s in rendered if w == sheet}
        pos, size = D.pack({n: (s.get_width(), s.get_height()) for n, s in frames.items()})
        atlas, ctx = UI.surface(*size)
        for n, s in frames.items():
            ctx.set_source_surface(s, *pos[n])
            ctx.paint()
        texture = sheet.replace(".plist", ".png")
        tex_rel = os.path.join(os.path.dirname(rel), texture) if "/" in rel else texture
        out.png(tex_rel, atlas)
        desc = {n: (pos[n], (s.get_width(), s.get_height())) for n, s in frames.items()}
        out.data(rel, D.plist_bytes(D.sheet_plist(texture, desc, size)))
        where = "machine" if "/" in rel else "root"
        manifest.append({"name": sheet, "kind": "sheet", "where": where, "path": rel,
                         "texture": tex_rel, "size": list(size)})
        manifest.append({"name": texture, "kind": "texture", "where": where, "path": tex_rel,
                         "size": list(size)})
        for n, s in sorted(frames.items()):
            manifest.append({"name": n, "kind": "frame", "where": sheet, "path": rel,
                             "size": [s.get_width(), s.get_height()]})


def write_images(out, rendered, manifest):
    for name, where, s in rendered:
        if where in SHEETS:
            continue
        rel = file_path(name, where)
        out.png(rel, s)
        manifest.append({"name": name, "kind": "image", "where": where, "path": rel,
                         "size": [s.get_width(), s.get_height()]})


def write_sounds(out, manifest):
    for name, where, fn in SND.effects(PREFIX):
        rel = file_path(name, where)
        buf = fn()
        SND.write_wav(out.path(rel), buf)
        out.written.append(rel)
        manifest.append({"name": name, "kind": "music" if "Loop" in name else "sound",
                         "where": where, "path": rel,
                         "seconds": round(len(buf) / float(SND.RATE), 3)})
    for rel, fn in SND.music():
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, "music.wav")
            buf = fn()
            SND.write_wav(wav, buf)
            subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "96", wav,
                            out.path(rel)], check=True)
        out.written.append(rel)
        manifest.append({"name": rel, "kind": "music", "where": "root", "path": rel,
                         "seconds": round(len(buf) / float(SND.RATE), 3)})


def write_data(out, math_, manifest):
    files = [
        (MACHINE_DIR + "/Slot%dData.plist" % SLOT_ID, "machine", D.slot_data(PREFIX, math_)),
        ("MatchModeData.plist", "root", D.match_mode_data(math_)),
        ("GlobalGameData.plist", "root", D.global_game_data()),
    ]
    for rel, where, root in files:
        out.data(rel, D.plist_bytes(root))
        manifest.append({"name": os.path.basename(rel), "kind": "data", "where": where,
                         "path": rel})


def write_font(out, manifest):
    for name, file in FONTS:
        out.copy("fonts/" + file, FONT_DIR + file)
        manifest.append({"name": name, "kind": "font", "where": "root", "path": "fonts/" + file})
    if os.path.exists(FONT_LICENSE_SRC):
        out.copy("fonts/LICENSE-LiberationSans.txt", FONT_LICENSE_SRC)
    # The faces for characters the label fonts lack (other scripts, emoji).
    for face, (family, _) in FONTS_FALLBACK.FACES.items():
        out.data(face, FONTS_FALLBACK.face_bytes(face, os.path.join(HERE, "cache")))
        manifest.append({"name": family, "kind": "font", "where": "root", "path": face})
    for rel, src in FONTS_FALLBACK.LICENSES:
        out.copy(rel, src)


def write_icons(out, manifest):
    """The program's icon at the desktop's sizes: the window's icon, and what installation puts
    into the hicolor icon theme."""
    for size in ICON.DESKTOP_SIZES:
        rel = "icons/luckburrow-%d.png" % size
        out.png(rel, ICON.draw_icon(size))
        manifest.append({"name": rel, "kind": "image", "where": "root", "path": rel,
                         "size": [size, size]})


# Files in assets/ that other parts of the project write; listed so the manifest stays complete.
FOREIGN = [("host_catalogue.plist", "data", "root",
            "product catalogue of the desktop host store (hosts/desktop)")]


def list_foreign(root, manifest):
    for rel, kind, where, about in FOREIGN:
        if os.path.exists(os.path.join(root, rel)):
            manifest.append({"name": os.path.basename(rel), "kind": kind, "where": where,
                             "path": rel, "about": about})


def remove_stale(root, old_manifest_path, written):
    """Deletes files an earlier run wrote that this run no longer makes."""
    if not os.path.exists(old_manifest_path):
        return
    with open(old_manifest_path) as f:
        old = json.load(f)
    keep = set(written)
    for rel in sorted(set(old.get("files", []))):
        if rel not in keep and os.path.exists(os.path.join(root, rel)):
            os.remove(os.path.join(root, rel))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    repo = os.path.dirname(os.path.dirname(HERE))
    ap.add_argument("--out", default=os.path.join(repo, "assets"))
    ap.add_argument("--review-dir", default=os.path.join(HERE, "out"))
    ap.add_argument("--no-review", action="store_true", help="skip the contact sheet and mocks")
    args = ap.parse_args()

    with open(os.path.join(HERE, "machine_math.json")) as f:
        math_ = json.load(f)

    out = Output(args.out)
    manifest = []
    rendered = render_images(math_)
    write_sheets(out, rendered, manifest)
    write_images(out, rendered, manifest)
    write_sounds(out, manifest)
    write_data(out, math_, manifest)
    write_font(out, manifest)
    write_icons(out, manifest)
    list_foreign(args.out, manifest)

    manifest.sort(key=lambda e: (e["where"], e["kind"], e["name"]))
    man_path = os.path.join(args.out, "manifest.json")
    remove_stale(args.out, man_path, out.written + ["manifest.json"])
    doc = {
        "about": "Every file and sprite frame the game loads. where: root (asset root), "
                 "machine (%s/) or the sprite sheet that holds a frame." % MACHINE_DIR,
        "machine_folder": MACHINE_DIR + "/",
        "theme_prefix": PREFIX,
        "entries": manifest,
        "files": sorted(out.written + ["manifest.json"]),
    }
    with open(man_path, "w") as f:
        json.dump(doc, f, indent=1, sort_keys=True)
        f.write("\n")

    if not args.no_review:
        import lb_review
        os.makedirs(args.review_dir, exist_ok=True)
        lb_review.write_all(args.review_dir, rendered, args.out, MACHINE_DIR, PREFIX)
    print("wrote %d files to %s" % (len(out.written) + 1, args.out))


if __name__ == "__main__":
    main()
