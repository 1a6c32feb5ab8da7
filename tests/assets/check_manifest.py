#!/usr/bin/python3
"""Checks the shipped assets against assets/manifest.json.

    python3 tests/assets/check_manifest.py [ASSET_ROOT] [--source-dir DIR]

Every manifest entry must exist and load: PNGs decode to the listed size, plists parse, sprite
frames sit inside their sheet's texture, sounds have valid headers. The data files must hold
what the game reads, the families of images must be complete for the data (symbol and animation
frames, payline icons and sprites, bonus score coins), the payline sprites must run through
their cells, the sill must hide the reels outside the window, and every asset name written in
the game's sources must be in the manifest. Exits 1 with one line per fault.
"""
import os
import sys

try:
    import cairo
except ImportError:
    cairo = None
    # Debian's python3-cairo lives with /usr/bin/python3; use it for the pixel checks.
    if os.path.exists("/usr/bin/python3") and \
            os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3") and \
            not os.environ.get("LB_CHECK_NO_REEXEC"):
        os.environ["LB_CHECK_NO_REEXEC"] = "1"
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)

import json
import plistlib
import re
import struct
import wave
import zlib

MAX_SIDE = 2048
MAX_FILE = 2 * 1024 * 1024
# A font is opened only when a text needs one of its glyphs; the fallback faces hold the
# scripts of the names a leaderboard shows.
MAX_FONT_FILE = 8 * 1024 * 1024
MAX_TOTAL = 25 * 1024 * 1024
DESIGN_H = 640
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                                "assetgen"))
import lb_source  # noqa: E402  (the game's payline table and reel window, read from its headers)

_GAME = lb_source.read_layout()
REEL_X = _GAME["REEL_X"]
ROW_Y = _GAME["ROW_Y"]
PAYLINES = _GAME["PAYLINES"]
SYMBOL_IDS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 200]
RUNS = ["2inaR", "3inaR", "4inaR", "5inaR"]


class Checker:
    def __init__(self, root):
        self.root = root
        self.faults = []
        self.checked = 0

    def fail(self, msg):
        self.faults.append(msg)

    def path(self, rel):
        return os.path.join(self.root, rel)


# ---------------------------------------------------------------- file formats

def png_size(data):
    """Validates a PNG's chunks (CRC, IHDR, complete image data) and returns (w, h)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG signature")
    pos, ihdr, idat, ended = 8, None, [], False
    while pos < len(data):
        if pos + 8 > len(data):
            raise ValueError("truncated chunk header")
        length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = data[pos + 8 + length:pos + 12 + length]
        if len(body) != length or len(crc) != 4:
            raise ValueError("truncated %r chunk" % ctype)
        if zlib.crc32(ctype + body) & 0xFFFFFFFF != struct.unpack(">I", crc)[0]:
            raise ValueError("bad CRC in %r chunk" % ctype)
        if ctype == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif ctype == b"IDAT":
            idat.append(body)
        elif ctype == b"IEND":
            ended = True
            break
        pos += 12 + length
    if not ihdr or not idat or not ended:
        raise ValueError("missing IHDR, IDAT or IEND")
    w, h, depth, colour, _, _, interlace = ihdr
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour)
    if channels is None or interlace != 0:
        raise ValueError("unsupported colour type %d / interlace %d" % (colour, interlace))
    raw = zlib.decompress(b"".join(idat))
    expect = h * (1 + (w * channels * depth + 7) // 8)
    if len(raw) != expect:
        raise ValueError("image data is %d bytes, expected %d" % (len(raw), expect))
    if any(raw[r * (expect // h)] > 4 for r in range(h)):
        raise ValueError("bad scanline filter")
    return w, h


class Pixels:
    """Alpha lookup through cairo (None when pycairo is missing)."""

    def __init__(self, path):
        self.s = cairo.ImageSurface.create_from_png(path)
        self.w, self.h = self.s.get_width(), self.s.get_height()
        self.stride = self.s.get_stride()
        self.data = self.s.get_data()

    def alpha(self, x, y):
        if not (0 <= x < self.w and 0 <= y < self.h):
            return 0
        return self.data[y * self.stride + x * 4 + 3]  # ARGB32, little-endian: alpha last


def check_wav(data_path):
    with wave.open(data_path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() not in (1, 2) or w.getnframes() <= 0:
            raise ValueError("expected 16-bit PCM with samples")
        return w.getframerate(), w.getnchannels(), w.getnframes() / float(w.getframerate())


def check_mp3(data):
    pos = 0
    if data[:3] == b"ID3":
        size = data[6:10]
        pos = 10 + ((size[0] << 21) | (size[1] << 14) | (size[2] << 7) | size[3])
    frames = 0
    while pos + 4 <= len(data) and frames < 50:
        b1, b2, b3 = data[pos + 1], data[pos + 2], data[pos + 3]
        if data[pos] != 0xFF or (b1 & 0xE0) != 0xE0:
            raise ValueError("no MPEG frame sync at byte %d" % pos)
        version = (b1 >> 3) & 3
        layer = (b1 >> 1) & 3
        bri = b2 >> 4
        sri = (b2 >> 2) & 3
        if version == 1 or layer != 1 or bri in (0, 15) or sri == 3:
            raise ValueError("not an MPEG layer III frame")
        v1 = version == 3
        rates = ([0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320] if v1 else
                 [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160])
        srate = {3: (44100, 48000, 32000), 2: (22050, 24000, 16000),
                 0: (11025, 12000, 8000)}[version][sri]
        pad = (b2 >> 1) & 1
        size = (144 if v1 else 72) * rates[bri] * 1000 // srate + pad
        pos += size
        frames += 1
        _ = b3
    if frames == 0:
        raise ValueError("no MPEG frames")


# ---------------------------------------------------------------- entries

def check_entries(c, doc):
    entries = doc["entries"]
    sheets = {}
    seen = set()
    for e in entries:
        key = (e["where"], e["name"])
        if key in seen:
            c.fail("%s: listed twice in %s" % (e["name"], e["where"]))
        seen.add(key)
    for e in [e for e in entries if e["kind"] == "sheet"]:
        c.checked += 1
        rel = e["path"]
        try:
            with open(c.path(rel), "rb") as f:
                pl = plistlib.load(f)
            meta = pl["metadata"]
            if int(meta["format"]) != 2:
                raise ValueError("format %s, expected 2" % meta["format"])
            tex = os.path.join(os.path.dirname(rel), meta["textureFileName"])
            with open(c.path(tex), "rb") as f:
                tw, th = png_size(f.read())
            if meta["size"] != "{%d,%d}" % (tw, th):
                raise ValueError("metadata size %s but texture is %dx%d" % (meta["size"], tw, th))
            rects = {}
            for name, fr in pl["frames"].items():
                if fr.get("rotated"):
                    raise ValueError("%s is rotated" % name)
                m = re.fullmatch(r"\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}", fr["frame"])
                if not m:
                    raise ValueError("%s: bad frame %r" % (name, fr["frame"]))
                x, y, w, h = map(int, m.groups())
                if x + w > tw or y + h > th:
                    raise ValueError("%s lies outside the texture" % name)
                if fr["sourceSize"] != "{%d,%d}" % (w, h) or fr["offset"] != "{0,0}" or \
                        fr["sourceColorRect"] != "{{0,0},{%d,%d}}" % (w, h):
                    raise ValueError("%s: source size, offset or colour rect disagree" % name)
                rects[name] = (x, y, w, h)
            items = sorted(rects.items(), key=lambda kv: (kv[1][1], kv[1][0]))
            for i, (n1, a) in enumerate(items):
                for n2, b in items[i + 1:]:
                    if b[1] >= a[1] + a[3]:
                        break
                    if a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3]:
                        raise ValueError("frames %s and %s overlap" % (n1, n2))
            sheets[e["name"]] = rects
        except (OSError, ValueError, KeyError, plistlib.InvalidFileException) as ex:
            c.fail("%s: %s" % (rel, ex))

    for e in entries:
        kind, rel = e["kind"], e.get("path")
        if kind == "sheet":
            continue
        c.checked += 1
        try:
            if kind == "frame":
                rects = sheets.get(e["where"])
                if rects is None:
                    raise ValueError("sheet %s not loaded" % e["where"])
                if e["name"] not in rects:
                    raise ValueError("not in %s" % e["where"])
                if list(rects[e["name"]][2:]) != e["size"]:
                    raise ValueError("size %s, manifest says %s" % (rects[e["name"]][2:], e["size"]))
                continue
            if not os.path.isfile(c.path(rel)):
                raise ValueError("missing file")
            with open(c.path(rel), "rb") as f:
                data = f.read()
            if kind in ("image", "texture"):
                w, h = png_size(data)
                if [w, h] != e["size"]:
                    raise ValueError("%dx%d, manifest says %s" % (w, h, e["size"]))
                if w > MAX_SIDE or h > MAX_SIDE:
                    raise ValueError("larger than %d pixels" % MAX_SIDE)
            elif kind == "data":
                plistlib.loads(data)
                if b"<!DOCTYPE" in data:
                    raise ValueError("holds a DOCTYPE, which the game's reader refuses")
            elif kind in ("sound", "music"):
                if rel.endswith(".wav"):
                    check_wav(c.path(rel))
                elif rel.endswith(".mp3"):
                    check_mp3(data)
                else:
                    raise ValueError("unknown sound format")
            elif kind == "font":
                if data[:4] not in (b"\x00\x01\x00\x00", b"true", b"OTTO"):
                    raise ValueError("not a TrueType/OpenType font")
            else:
                raise ValueError("unknown kind %r" % kind)
        except (OSError, ValueError, EOFError, wave.Error, zlib.error,
                plistlib.InvalidFileException, struct.error) as ex:
            c.fail("%s (%s): %s" % (e["name"], e["where"], ex))


def check_files_listed(c, doc):
    listed = {e["path"] for e in doc["entries"] if e.get("path")}
    listed |= {e["texture"] for e in doc["entries"] if e.get("texture")}
    listed.add("manifest.json")
    total = 0
    for dirpath, _, files in os.walk(c.root):
        for fn in files:
            full = os.path.join(dirpath, fn)
            rel = os.path.relpath(full, c.root).replace(os.sep, "/")
            size = os.path.getsize(full)
            total += size
            limit = MAX_FONT_FILE if rel.endswith(".ttf") else MAX_FILE
            if size > limit:
                c.fail("%s: %d bytes, over the %d limit" % (rel, size, limit))
            if rel not in listed and not fn.startswith("LICENSE"):
                c.fail("%s: shipped but not in the manifest" % rel)
    if total > MAX_TOTAL:
        c.fail("assets total %d bytes, over %d" % (total, MAX_TOTAL))


# ---------------------------------------------------------------- data and families

def load_plist(c, rel):
    try:
        with open(c.path(rel), "rb") as f:
            return plistlib.load(f)
    except (OSError, plistlib.InvalidFileException, ValueError) as ex:
        c.fail("%s: %s" % (rel, ex))
        return None


def check_rules(c, name, d, machine):
    reels = d.get("REELS", {})
    for k in range(1, 6):
        strip = reels.get("reel%d" % k)
        if not isinstance(strip, list) or len(strip) < 2:
            c.fail("%s: reel%d missing or shorter than 2" % (name, k))
            continue
        bad = [s for s in strip if int(s) < 0]
        if bad:
            c.fail("%s: reel%d holds negative ids %s" % (name, k, bad))
    pay = d.get("PAYTABLE", {})
    for sid in SYMBOL_IDS:
        row = pay.get(str(sid))
        if not isinstance(row, dict) or any(r not in row for r in RUNS):
            c.fail("%s: PAYTABLE %d lacks one of %s" % (name, sid, RUNS))
    bonus = d.get("BonusGame", {})
    for k in range(1, 10):
        if str(k) not in bonus:
            c.fail("%s: BonusGame lacks \"%d\"" % (name, k))
    lines = int(d.get("line", 0))
    if not 1 <= lines <= 20:
        c.fail("%s: line %s outside 1..20" % (name, d.get("line")))
    if not machine and len(d.get("bet", [])) < 3:
        c.fail("%s: the bet list needs at least 3 entries" % name)


def check_data(c, doc):
    folder = doc["machine_folder"]
    slot = load_plist(c, folder + "Slot18Data.plist")
    match = load_plist(c, "MatchModeData.plist")
    glob = load_plist(c, "GlobalGameData.plist")
    level = (slot or {}).get("LEVEL")
    if slot is not None and not isinstance(level, dict):
        c.fail("Slot18Data.plist: no LEVEL dictionary")
        level = None
    if level:
        check_rules(c, "Slot18Data.plist", level, True)
        for key in ("FilePrefix", "wildFrame", "bonusFrame", "scatterFrame", "wildFrameTime",
                    "bonusFrameTime", "scatterFrameTime", "FreeSpin3", "FreeSpin4", "FreeSpin5",
                    "ReelLength", "bet"):
            if key not in level:
                c.fail("Slot18Data.plist: %s missing" % key)
        if int(level.get("ReelLength", 0)) < 8:
            c.fail("Slot18Data.plist: ReelLength below 8")
        spins = (level.get("FreeSpin3"), level.get("FreeSpin4"), level.get("FreeSpin5"))
        if tuple(int(s or 0) for s in spins) != (5, 10, 20):
            c.fail("Slot18Data.plist: FreeSpin3/4/5 are %s; the pay table page promises 5, 10, 20"
                   % (spins,))
    mm = (match or {}).get("MatchMode")
    if match is not None and not isinstance(mm, dict):
        c.fail("MatchModeData.plist: no MatchMode dictionary")
        mm = None
    if mm:
        check_rules(c, "MatchModeData.plist", mm, False)
        if int(mm.get("MatchModeTime", 0)) != 180:
            c.fail("MatchModeData.plist: MatchModeTime is not 180")
    lp = (glob or {}).get("LinesPositionData", {})
    for key in ("20", "20Line"):
        ids = sorted(int(e["ID"]) for e in lp.get(key, []))
        if ids != list(range(1, 21)):
            c.fail("GlobalGameData.plist: %s holds ids %s, expected 1..20 once each" % (key, ids))
    return level, mm, lp


def check_families(c, doc, level, mm):
    have = {(e["where"], e["name"]) for e in doc["entries"]}
    names = {e["name"] for e in doc["entries"]}

    def need(where, name):
        if (where, name) not in have:
            c.fail("missing %s in %s" % (name, where))

    sheet = "Game17-hd.plist"
    if level:
        p = level.get("FilePrefix", "")
        for sid in SYMBOL_IDS:
            need(sheet, "%s%d.png" % (p, sid))
        need(sheet, "%sbottom.png" % p)
        for key, word in (("wildFrame", "Wild"), ("bonusFrame", "Bonus"), ("scatterFrame", "Scatter")):
            n = int(level.get(key, 0))
            if n < 1:
                c.fail("Slot18Data.plist: %s is %d" % (key, n))
            for i in range(1, n + 1):
                need(sheet, "%s%s%d.png" % (p, word, i))
        for snd in ("Spin", "SpinEnd", "Bonus", "Wild", "Scatter"):
            need("machine", "%s%s.wav" % (p, snd))
        need("machine", "ThemeBackground%s@2x.png" % p)
        need("machine", "ThemeForegound%s@2x.png" % p)
    for lid in range(1, 21):
        for n in ("NumIcon%d@2x.png", "Line%d@2x.png", "linethumbnail%d.png"):
            need("root", n % lid)
    scores = set()
    for d in (level, mm):
        if d:
            scores |= {int(v) for v in d.get("BonusGame", {}).values()}
    for s in sorted(scores):
        if "BonusGameScore%d.png" % s not in names or "BonusGameScore%dRed.png" % s not in names:
            c.fail("bonus score %d lacks its BonusGameScore coin or its Red twin" % s)
    for n in ("GameHallMusic.mp3", "HomeBonusLoop.wav", "ButtonNormal.wav", "BonusGame_0-hd.plist",
              "BonusGame_1-hd.plist", "GlobalGameData.plist", "MatchModeData.plist"):
        if n not in names:
            c.fail("missing %s" % n)


# ---------------------------------------------------------------- geometry

def check_geometry(c, doc, level, lp):
    if cairo is None:
        print("note: pycairo not available, pixel checks skipped")
        return
    by_name = {(e["where"], e["name"]): e for e in doc["entries"]}
    for e in lp.get("20Line", []):
        lid = int(e["ID"])
        ent = by_name.get(("root", "Line%d@2x.png" % lid))
        if not ent or lid not in PAYLINES:
            continue
        px = Pixels(c.path(ent["path"]))
        left, top = 2 * float(e["X"]), DESIGN_H - 2 * float(e["Y"])
        for k, row in enumerate(PAYLINES[lid]):
            x, y = REEL_X[k], ROW_Y[row - 1]
            ix, iy = int(round(x - left)), int(round(top - y))
            if px.alpha(ix, iy) < 200:
                c.fail("Line%d@2x.png does not cover reel %d row %d at (%d, %d)"
                       % (lid, k + 1, row, x, y))
        # a wrong row on any reel would light a cell centre the line does not visit
        for k in range(5):
            for row in (1, 2, 3):
                if row == PAYLINES[lid][k]:
                    continue
                x, y = REEL_X[k], ROW_Y[row - 1]
                if px.alpha(int(round(x - left)), int(round(top - y))) > 40:
                    c.fail("Line%d@2x.png crosses the centre of reel %d row %d" % (lid, k + 1, row))
    icons = {int(e["ID"]): e for e in lp.get("20", [])}
    for lid, e in icons.items():
        ent = by_name.get(("root", "NumIcon%d@2x.png" % lid))
        if not ent:
            continue
        x0, top = 2 * float(e["X"]), DESIGN_H - 2 * float(e["Y"])
        x1 = x0 + ent["size"][0]
        if not (x1 <= REEL_X[0] - 70 or x0 >= REEL_X[4] + 70):
            c.fail("NumIcon%d@2x.png at x %d..%d overlaps the reels" % (lid, x0, x1))
        if not (140 <= top - ent["size"][1] and top <= 560):
            c.fail("NumIcon%d@2x.png lies outside the height of the reel window" % lid)
    if level:
        p = level.get("FilePrefix", "")
        ent = by_name.get(("machine", "ThemeForegound%s@2x.png" % p))
        if ent:
            px = Pixels(c.path(ent["path"]))
            # placed centred at (480, 137): image row = (137 + h/2) - design y
            cy = 137 + px.h / 2.0
            left = 480 - px.w / 2.0
            xs = range(REEL_X[0] - 70, REEL_X[4] + 71, 7)
            holes = [(x, y) for x in xs for y in (2, 60, 120, 139)
                     if px.alpha(int(x - left), int(cy - y)) < 250]
            if holes:
                c.fail("the foreground lets the reels show below the window, e.g. at %s" % (holes[0],))
            covers = [(x, y) for x in xs for y in (141, 200, 270)
                      if y < cy and px.alpha(int(x - left), int(cy - y)) > 0]
            if covers:
                c.fail("the foreground covers the bottom row, e.g. at %s" % (covers[0],))
    ent = by_name.get(("root", "TopBorder@2x.png"))
    if ent:
        px = Pixels(c.path(ent["path"]))
        if px.h < 80:
            c.fail("TopBorder@2x.png is %d high; it must hide the reels above y 560" % px.h)
        for x in range(0, px.w, 9):
            if px.alpha(x, min(px.h, 80) - 1) < 250:
                c.fail("TopBorder@2x.png is not opaque at x %d above the reel window" % x)
                break


# ---------------------------------------------------------------- game sources

NAME_RE = re.compile(r'"([^"\n]*\.(?:png|wav|mp3|plist))"')
# Files the game names that are no assets: the installation's settings, in the player's data folder.
NOT_ASSETS = {"settings.plist"}


def pattern_regex(s):
    out = ""
    i = 0
    while i < len(s):
        m = re.match(r"%[-0-9]*(d|s|i|u)", s[i:])
        if m:
            out += r"[A-Za-z0-9_]*" if m.group(1) == "s" else r"-?\d+"
            i += len(m.group(0))
        else:
            out += re.escape(s[i])
            i += 1
    return re.compile(out)


def check_game_requests(c, doc, source_dir):
    """Every asset name written in the game's sources matches a manifest entry."""
    known = {e["name"] for e in doc["entries"]} | {e.get("path", "") for e in doc["entries"]}
    known |= {doc["machine_folder"] + e["name"] for e in doc["entries"]}
    for sub in ("game", "hosts"):
        top = os.path.join(source_dir, sub)
        for dirpath, _, files in os.walk(top):
            for fn in sorted(files):
                if not fn.endswith((".cpp", ".h")):
                    continue
                full = os.path.join(dirpath, fn)
                with open(full, encoding="utf-8", errors="replace") as f:
                    src = f.read()
                for lit in sorted(set(NAME_RE.findall(src))):
                    if "<" in lit or lit.startswith(".") or lit in NOT_ASSETS:
                        continue  # a placeholder in a comment, a bare extension, or no asset
                    name = lit.split("/")[-1] if lit.startswith("Slot%d") else lit
                    # names may be built from a prefix and a literal tail ("Spin.wav")
                    rx = re.compile(".*" + pattern_regex(name).pattern)
                    if not any(rx.fullmatch(k) for k in known):
                        c.fail("%s asks for \"%s\", which no manifest entry matches"
                               % (os.path.relpath(full, source_dir), lit))


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    here = os.path.dirname(os.path.abspath(__file__))
    source_dir = os.path.dirname(os.path.dirname(here))
    for i, a in enumerate(argv):
        if a == "--source-dir" and i + 1 < len(argv):
            source_dir = argv[i + 1]
            args = [x for x in args if x != argv[i + 1]]
    root = args[0] if args else os.path.join(source_dir, "assets")
    c = Checker(root)
    try:
        with open(os.path.join(root, "manifest.json")) as f:
            doc = json.load(f)
    except (OSError, ValueError) as ex:
        print("cannot read the manifest: %s" % ex)
        return 1
    check_entries(c, doc)
    check_files_listed(c, doc)
    level, mm, lp = check_data(c, doc)
    check_families(c, doc, level, mm)
    check_geometry(c, doc, level, lp)
    check_game_requests(c, doc, source_dir)
    for msg in c.faults:
        print("FAIL " + msg)
    print("%d manifest entries checked, %d faults" % (c.checked, len(c.faults)))
    return 1 if c.faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
