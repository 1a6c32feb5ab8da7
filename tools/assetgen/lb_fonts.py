"""The fallback face: what the game draws a text in when the label font lacks one of its
characters (names in other scripts, emoji). It is Liberation Sans's Latin with Droid Sans
Fallback (kana, CJK punctuation and full-width forms, and the ideographs of the common sets of
simplified Chinese and Japanese) and Symbola (symbols and emoji, drawn as outlines) merged in, all
from Debian packages, in one TrueType file so a line of mixed scripts is drawn in one face, and
small enough to ship (the asset check's 2 MB).

The merge runs in a process of its own with a fixed hash seed, so every run writes the same bytes;
the result is kept next to its sources' digest and made again only when a source changes.
"""
import hashlib
import os
import subprocess
import sys
import tempfile

LIBERATION = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
DROID = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"
SYMBOLA = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"
SOURCES = [LIBERATION, DROID, SYMBOLA]
LICENSES = [("fonts/LICENSE-DroidSansFallback.txt", "/usr/share/doc/fonts-droid-fallback/copyright"),
            ("fonts/LICENSE-Symbola.txt", "/usr/share/doc/fonts-symbola/copyright")]
FALLBACK = "fonts/FallbackSans-Regular.ttf"
UNITS_PER_EM = 2048
# Layout and hinting tables of one face mean nothing to the others' glyphs.
DROPPED_TABLES = ("GSUB", "GPOS", "GDEF", "vhea", "vmtx", "fpgm", "prep", "cvt ", "gasp", "kern",
                  "FFTM")
VERSION = "4"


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


def keep_of(path):
    """The characters taken from each source."""
    if path == LIBERATION:   # Latin, its punctuation and currency signs
        return ranges((0x20, 0x24F), (0x2000, 0x206F), (0x20A0, 0x20CF))
    if path == SYMBOLA:      # symbols, emoji, and the replacement character of bad text
        return ranges((0x2600, 0x27BF), (0x2B00, 0x2BFF), (0x1F300, 0x1F64F), (0x1F680, 0x1F6FF),
                      (0x1F900, 0x1F9FF), (0xFFFD, 0xFFFD))
    if path == DROID:        # kana, CJK punctuation, full-width forms, common ideographs
        return ranges((0x3000, 0x303F), (0x3040, 0x30FF), (0x31F0, 0x31FF),
                      (0xFF00, 0xFFEF)) | common_ideographs()
    return set()


def digest():
    h = hashlib.sha256(VERSION.encode())
    for path in SOURCES:
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def build(dest):
    """Writes the merged face to dest."""
    from fontTools import merge, subset
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.scaleUpem import scale_upem
    with tempfile.TemporaryDirectory() as tmp:
        parts = []
        for i, path in enumerate(SOURCES):
            font = TTFont(path)
            for table in DROPPED_TABLES:
                if table in font:
                    del font[table]
            options = subset.Options()
            options.layout_features = []
            options.name_IDs = ["*"]
            options.notdef_outline = True
            subsetter = subset.Subsetter(options)
            subsetter.populate(unicodes=sorted(keep_of(path) & set(font.getBestCmap())))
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
        name.setName("Fallback Sans", 1, 3, 1, 0x409)
        name.setName("Fallback Sans Regular", 4, 3, 1, 0x409)
        name.setName("FallbackSans-Regular", 6, 3, 1, 0x409)
        merged.save(dest, reorderTables=True)


def fallback_bytes(cache_dir):
    """The merged face, from the cache when its sources have not changed."""
    missing = [p for p in SOURCES if not os.path.exists(p)]
    if missing:
        raise SystemExit("the fallback font needs %s (scripts/packages.txt)" % ", ".join(missing))
    os.makedirs(cache_dir, exist_ok=True)
    key = digest()
    cached = os.path.join(cache_dir, "FallbackSans-%s.ttf" % key[:16])
    if not os.path.exists(cached):
        env = dict(os.environ, PYTHONHASHSEED="0")
        subprocess.run([sys.executable, os.path.abspath(__file__), cached + ".tmp"], env=env,
                       check=True)
        os.replace(cached + ".tmp", cached)
    with open(cached, "rb") as f:
        return f.read()


if __name__ == "__main__":
    build(sys.argv[1])
