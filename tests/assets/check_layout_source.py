#!/usr/bin/python3
"""Fails when the art tools' reading of the game's headers (tools/assetgen/lb_source.py) and the
compiled values differ, so the generator and the asset check can never draw from other numbers.

    python3 tests/assets/check_layout_source.py PATH/TO/slot_geometry_dump
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                                "assetgen"))
import lb_source  # noqa: E402


def main():
    compiled = {}
    out = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        name, *values = line.split()
        compiled[name] = [int(v) for v in values]
    read = lb_source.read_layout()
    expected = {"REEL_X": read["REEL_X"], "ROW_Y": read["ROW_Y"],
                "ICON_CENTRES_Y": read["ICON_CENTRES_Y"]}
    for lid, rows in read["PAYLINES"].items():
        expected["PAYLINE_%d" % lid] = list(rows)
    faults = ["%s: compiled %s, tools read %s" % (k, compiled.get(k), expected.get(k))
              for k in sorted(set(compiled) | set(expected)) if compiled.get(k) != expected.get(k)]
    for f in faults:
        print(f)
    print("%d values compared, %d differ" % (len(expected), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
