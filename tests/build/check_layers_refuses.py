#!/usr/bin/env python3
"""Runs check_layers.py over a tree of planted includes (one of each kind it must refuse, and a
few it must allow) and compares its report with the tree's expected.txt, line for line.

Usage: check_layers_refuses.py FIXTURE
"""

import pathlib
import subprocess
import sys


def main():
    fixture = pathlib.Path(sys.argv[1])
    checker = pathlib.Path(__file__).with_name("check_layers.py")
    run = subprocess.run([sys.executable, str(checker), "--sources", str(fixture)],
                         capture_output=True, text=True)
    got = run.stdout.splitlines()
    want = (fixture / "expected.txt").read_text().splitlines()
    for line in sorted(set(want) - set(got)):
        print(f"not refused: {line}")
    for line in sorted(set(got) - set(want)):
        print(f"refused but allowed: {line}")
    if run.returncode != 1:
        print(f"the checker exited {run.returncode}, not 1:\n{run.stderr}")
    return 0 if got == want and run.returncode == 1 else 1


if __name__ == "__main__":
    sys.exit(main())
