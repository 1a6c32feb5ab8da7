#!/usr/bin/env python3
"""Tunes the reel strips of a machine in tools/assetgen/machine_math.json with luckburrow-par.

The pay table, bonus scores and free spins stay as they are; the search changes how many of each
symbol every strip holds, lays each strip out evenly (bonus and scatter symbols at least three
stops apart, so a reel never shows two of them), and keeps the strips whose exact figures come
closest to the targets. Without --write it only prints what it found.

  python3 tools/par/tune_strips.py --par build/release/tools/luckburrow-par [--write]
"""

import argparse
import json
import math
import os
import plistlib
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
MATH_JSON = os.path.join(ROOT, "tools", "assetgen", "machine_math.json")

WILD, BONUS, SCATTER = 0, 100, 200
SPECIAL = (BONUS, SCATTER)


def write_plist(machine, root_key, path):
    """The machine as an XML plist, keys sorted, without plistlib's DOCTYPE line (the game's
    reader, and so luckburrow-par, refuses one)."""
    data = plistlib.dumps({root_key: machine}, fmt=plistlib.FMT_XML, sort_keys=True)
    start = data.find(b"<!DOCTYPE")
    if start >= 0:
        data = data[:start] + data[data.index(b"\n", start) + 1:]
    with open(path, "wb") as f:
        f.write(data)


def layout(counts, length):
    """A strip of `length` stops holding counts[symbol] of each symbol, spread evenly."""
    strip = [None] * length
    order = sorted(counts, key=lambda s: (s not in SPECIAL, -counts[s], s))
    for rank, symbol in enumerate(order):
        n = counts[symbol]
        for i in range(n):
            want = int((i + 0.37 * rank) * length / n) % length
            for step in range(length):
                pos = (want + step) % length
                if strip[pos] is not None:
                    continue
                if symbol in SPECIAL and any(strip[(pos + d) % length] in SPECIAL for d in (-2, -1, 1, 2)):
                    continue
                strip[pos] = symbol
                break
            else:
                raise ValueError("no room for symbol %d" % symbol)
    # Ordinary neighbours that repeat make vertical stacks; split them where a swap allows.
    for pos in range(length):
        a, b = strip[pos], strip[(pos + 1) % length]
        if a == b and a not in SPECIAL:
            for other in range(length):
                c = strip[other]
                if c in SPECIAL or c == a:
                    continue
                if strip[(other - 1) % length] != a and strip[(other + 1) % length] != a \
                        and strip[pos] != c and strip[(pos + 2) % length] != c:
                    strip[(pos + 1) % length], strip[other] = c, a
                    break
    return strip


def fresh_counts(symbols, length, reel):
    """A starting point: two bonus and one or two scatter symbols, one or two wilds, and the
    ordinary symbols weighted from the cheapest (most) to the dearest (fewest)."""
    c = {s: 0 for s in symbols}
    c[BONUS] = 2
    c[SCATTER] = 2 if reel % 2 == 0 else 1
    c[WILD] = 1 if reel == 0 else 2
    ordinary = [s for s in symbols if s not in (WILD, BONUS, SCATTER)]
    weights = {s: max(1.0, 8.0 - 0.6 * i) for i, s in enumerate(ordinary)}
    room = length - sum(c.values())
    total = sum(weights.values())
    for s in ordinary:
        c[s] = int(room * weights[s] / total)
    c[ordinary[0]] += length - sum(c.values())
    return c


def minimum(symbol, reel):
    """Fewest of a symbol a strip may hold: every symbol can land on every reel, so every line of
    the pay table (the wilds' own runs start on reel 1) and five scatters can happen."""
    if symbol in SPECIAL or symbol == WILD:
        return 1
    return 2


def figures(par, machine, root_key):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "machine.plist")
        write_plist(machine, root_key, path)
        out = subprocess.run([par, path, "--json"], capture_output=True, text=True)
    if out.returncode != 0:
        return None
    return json.loads(out.stdout)


def score(f, targets):
    if f is None:
        return float("inf")
    return (((f["rtp"] - targets.rtp) / 0.004) ** 2 + ((f["hit_frequency"] - targets.hit) / 0.03) ** 2
            + (math.log(max(f["free_spins_rate"], 1e-9) * targets.every) / 0.15) ** 2
            + (math.log(max(f["bonus_rate"], 1e-9) * targets.every) / 0.15) ** 2)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--par", required=True, help="the luckburrow-par program")
    ap.add_argument("--section", default="slot18", help="machine_math.json section (slot18, matchmode)")
    ap.add_argument("--length", type=int, default=0, help="stops per strip (default: as now)")
    ap.add_argument("--iterations", type=int, default=600)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--rtp", type=float, default=0.955)
    ap.add_argument("--hit", type=float, default=0.33)
    ap.add_argument("--every", type=float, default=150, help="aimed spins per feature trigger")
    ap.add_argument("--fresh", action="store_true",
                    help="start from an even design instead of the strips in the file")
    ap.add_argument("--write", action="store_true", help="store the best strips in machine_math.json")
    args = ap.parse_args()

    with open(MATH_JSON) as f:
        math_ = json.load(f)
    machine = dict(math_[args.section])
    if "FreeSpin3" not in machine:  # the tournament plays with the machine's own free spins
        for k in ("FreeSpin3", "FreeSpin4", "FreeSpin5"):
            machine[k] = math_["slot18"][k]
    root_key = "LEVEL"
    symbols = sorted({int(s) for s in machine["PAYTABLE"]} | {WILD, BONUS, SCATTER})
    counts = []
    for k in range(1, 6):
        if args.fresh:
            counts.append(fresh_counts(symbols, args.length or 48, k - 1))
            continue
        strip = machine["REELS"]["reel%d" % k]
        c = {s: 0 for s in symbols}
        for s in strip:
            c[int(s)] += 1
        if args.length and args.length != len(strip):
            scale = args.length / len(strip)
            c = {s: int(round(v * scale)) for s, v in c.items()}
            c[1] += args.length - sum(c.values())
        counts.append(c)

    def build(cs):
        m = dict(machine)
        m["REELS"] = {"reel%d" % (k + 1): layout(cs[k], sum(cs[k].values())) for k in range(5)}
        return m

    rng = random.Random(args.seed)
    best = counts
    best_f = figures(args.par, build(best), root_key)
    best_s = score(best_f, args)
    for it in range(args.iterations):
        trial = [dict(c) for c in best]
        for _ in range(rng.choice((1, 1, 2))):
            reel = rng.randrange(5)
            takers = [s for s in symbols if trial[reel][s] > minimum(s, reel)]
            give = rng.choice(takers)
            take = rng.choice([s for s in symbols if s != give])
            trial[reel][give] -= 1
            trial[reel][take] += 1
        try:
            f = figures(args.par, build(trial), root_key)
        except ValueError:
            continue
        s = score(f, args)
        if s < best_s:
            best, best_f, best_s = trial, f, s
            print("%4d score %8.3f rtp %.4f hit %.4f free spins 1/%.0f bonus 1/%.0f" % (
                it, s, f["rtp"], f["hit_frequency"], 1 / max(f["free_spins_rate"], 1e-9),
                1 / max(f["bonus_rate"], 1e-9)), flush=True)

    final = build(best)
    for k in range(5):
        print("reel%d:" % (k + 1), " ".join("%d:%d" % (s, n) for s, n in best[k].items() if n))
    print(json.dumps(best_f, indent=1))
    if args.write:
        math_[args.section]["REELS"] = final["REELS"]
        with open(MATH_JSON, "w") as f:
            json.dump(math_, f, indent=1, sort_keys=True)
            f.write("\n")
        print("written to", MATH_JSON)


if __name__ == "__main__":
    sys.exit(main())
