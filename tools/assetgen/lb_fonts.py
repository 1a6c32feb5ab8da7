"""The fallback faces: what the game draws a text in when the label font lacks one of its
characters (names in other scripts, emoji), each merged from Debian's fonts into one TrueType
file so a line of mixed scripts is drawn in one face. A text goes to the first face that has all
of its characters (the game's font files list them in this order):

- "Fallback Sans": Liberation Sans's Latin with Droid Sans Fallback (kana, CJK punctuation and
  full-width forms, the ideographs of the common sets of simplified Chinese and Japanese), Symbola
  (symbols and emoji, drawn as outlines: the text renderers tint white glyphs, so colour emoji
  could not keep their colours), Nanum Gothic (Hangul syllables and jamo) and DejaVu Sans
  (Armenian, Georgian) merged in: nearly every name.
- "Fallback Ideographs": Liberation Sans's Latin, Droid Sans Fallback's kana and every ideograph
  it has (the unified ideographs, extension A, the compatibility ideographs: traditional Chinese
  and the rarer Japanese ones) and Hanazono Mincho A's extension B (the ideographs of that plane
  its "A" face holds are the ones names use, such as U+20BB7). A font holds at most 65,535
  glyphs, so these could not join the first face.

A face is made in a process of its own with a fixed hash seed, so every run writes the same
bytes; the result is kept next to its sources' digest and made again only when a source changes.
"""
import hashlib
import os
import subprocess
import sys
import tempfile

LIBERATION = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
DROID = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"
SYMBOLA = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"
NANUM = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"
HANAZONO = "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf"
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
LICENSES = [("fonts/LICENSE-DroidSansFallback.txt", "/usr/share/doc/fonts-droid-fallback/copyright"),
            ("fonts/LICENSE-Symbola.txt", "/usr/share/doc/fonts-symbola/copyright"),
            ("fonts/LICENSE-NanumGothic.txt", "/usr/share/doc/fonts-nanum/copyright"),
            ("fonts/LICENSE-Hanazono.txt", "/usr/share/doc/fonts-hanazono/copyright"),
            ("fonts/LICENSE-DejaVuSans.txt", "/usr/share/doc/fonts-dejavu-core/copyright")]
FALLBACK = "fonts/FallbackSans-Regular.ttf"
IDEOGRAPHS = "fonts/FallbackIdeographs-Regular.ttf"
UNITS_PER_EM = 2048
# Layout and hinting tables of one face mean nothing to the others' glyphs.
DROPPED_TABLES = ("GSUB", "GPOS", "GDEF", "vhea", "vmtx", "fpgm", "prep", "cvt ", "gasp", "kern",
                  "FFTM", "MATH")
VERSION = "7"


def common_ideographs():
    """The ideographs of the level-1 sets of GB 2312 (simplified Chinese) and JIS X 0208
    (Japanese)."""
    found = set()
    for codec, leads, trails in (("gb2312", range(0xB0, 0xD8), range(0xA1, 0xFF)),
                                 ("shift_jis", range(0x88, 0x99), range(0x40, 0xFD))):
        for lead in leads:
            for trail in trails:
                try:
                    c = bytes([lead, trail]).decode(codec)
                except UnicodeDecodeError:
                    continue
                if len(c) == 1 and 0x4E00 <= ord(c) <= 0x9FFF:
                    found.add(ord(c))
    return found


def ranges(*spans):
    out = set()
    for first, last in spans:
        out.update(range(first, last + 1))
    return out


LATIN = ranges((0x20, 0x24F), (0x2000, 0x206F), (0x20A0, 0x20CF))
KANA = ranges((0x3000, 0x303F), (0x3040, 0x30FF), (0x31F0, 0x31FF), (0xFF00, 0xFFEF))


def fallback_parts():
    """The fallback face's sources, each with the characters taken from it and whether its
    glyphs keep their hinting instructions (as they were first merged)."""
    return [(LIBERATION, LATIN, True),
            (DROID, KANA | common_ideographs(), True),
            # symbols, emoji, and the replacement character of bad text; not the skin tones,
            # whose swatches would stand beside an outline that cannot take their colour
            (SYMBOLA, ranges((0x2600, 0x27BF), (0x2B00, 0x2BFF), (0x1F300, 0x1F3FA),
                             (0x1F400, 0x1F64F), (0x1F680, 0x1F6FF), (0x1F900, 0x1F9FF),
                             (0xFFFD, 0xFFFD)), True),
            (NANUM, ranges((0x1100, 0x11FF), (0x3130, 0x318F), (0xA960, 0xA97F),
                           (0xAC00, 0xD7FF)), False),
            # Armenian and Georgian, which need no shaping
            (DEJAVU, ranges((0x530, 0x58F), (0x10A0, 0x10FF), (0x2D00, 0x2D2F)), False)]


def ideograph_parts():
    """The second face's sources, as fallback_parts."""
    return [(LIBERATION, LATIN, False),
            (DROID, KANA | ranges((0x2E80, 0x2FDF), (0x3100, 0x312F), (0x31A0, 0x31EF),
                                  (0x3200, 0x33FF), (0x3400, 0x4DBF), (0x4E00, 0x9FFF),
                                  (0xF900, 0xFAFF), (0xFE30, 0xFE4F)), False),
            (HANAZONO, ranges((0x20000, 0x2A6DF)), False)]


FACES = {FALLBACK: ("Fallback Sans", fallback_parts),
         IDEOGRAPHS: ("Fallback Ideographs", ideograph_parts)}


def sources_of(face):
    paths = []
    for path, _, _ in FACES[face][1]():
        if path not in paths:
            paths.append(path)
    return paths


def digest(face):
    h = hashlib.sha256((VERSION + face).encode())
    for path in sources_of(face):
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def build(face, dest):
    """Writes the merged face to dest."""
    from fontTools import merge, subset
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.scaleUpem import scale_upem
    family, parts_of = FACES[face]
    with tempfile.TemporaryDirectory() as tmp:
        parts = []
        for i, (path, keep, hinted) in enumerate(parts_of()):
            font = TTFont(path)
            for table in DROPPED_TABLES:
                if table in font:
                    del font[table]
            options = subset.Options()
            options.layout_features = []
            options.name_IDs = ["*"]
            options.notdef_outline = True
            options.hinting = hinted
            subsetter = subset.Subsetter(options)
            subsetter.populate(unicodes=sorted(keep & set(font.getBestCmap())))
            subsetter.subset(font)
            if font["head"].unitsPerEm != UNITS_PER_EM:
                scale_upem(font, UNITS_PER_EM)
            part = os.path.join(tmp, "%d.ttf" % i)
            font.save(part)
            parts.append(part)
        merged = merge.Merger().merge(parts)   # the first face that has a character draws it
        # The same bytes every run: the dates are the label font's, not the clock's.
        stamp = TTFont(LIBERATION)["head"].modified
        merged["head"].created = merged["head"].modified = stamp
        merged.recalcTimestamp = False
        name = merged["name"]
        for record in list(name.names):
            if record.nameID in (1, 3, 4, 6, 16):
                name.removeNames(nameID=record.nameID)
        postscript = family.replace(" ", "")
        name.setName(family, 1, 3, 1, 0x409)
        name.setName(family + " Regular", 4, 3, 1, 0x409)
        name.setName(postscript + "-Regular", 6, 3, 1, 0x409)
        merged.save(dest, reorderTables=True)


def face_bytes(face, cache_dir):
    """The merged face, from the cache when its sources have not changed."""
    missing = [p for p in sources_of(face) if not os.path.exists(p)]
    if missing:
        raise SystemExit("the fallback fonts need %s (scripts/packages.txt)" % ", ".join(missing))
    os.makedirs(cache_dir, exist_ok=True)
    key = digest(face)
    cached = os.path.join(cache_dir, "%s-%s.ttf" % (FACES[face][0].replace(" ", ""), key[:16]))
    if not os.path.exists(cached):
        env = dict(os.environ, PYTHONHASHSEED="0")
        subprocess.run([sys.executable, os.path.abspath(__file__), face, cached + ".tmp"], env=env,
                       check=True)
        os.replace(cached + ".tmp", cached)
    with open(cached, "rb") as f:
        return f.read()


if __name__ == "__main__":
    build(sys.argv[1], sys.argv[2])
