#!/usr/bin/env python3
"""Kills `luckburrow` at random moments of a run of paid spins and checks every spin is paid once.

Each run starts the game offscreen on a new data directory at the machine (1 coin a line, 20
lines: 20 coins a spin) with every spin's stops set to a line win of 145 coins and nothing else,
taps spin again and again, and kills the game with SIGKILL after a random delay. It records what
the kill left (a spin in flight kept in the host's store, or none), starts the game again (which
pays a spin left unfinished) and checks that the coins are the starting 3000 plus 125 for every
spin played: a win lost, paid twice, or a bet taken without its spin would leave another figure.
A long run, not part of the test suite:

    python3 tests/e2e/spin_kills.py --luckburrow build/release/hosts/desktop/luckburrow \
        --runs 300 --max-delay 1.5 --seed 1
"""

import argparse
import os
import random
import signal
import sys
import tempfile

import kill_runs
from kill_runs import read_kv

START_COINS = 3000
BET = 20
WIN = 145
SPINS = 40
STOPS = "stops 15 37 34 8 23"
RECORD = "record-slot-spin"


def run_game(binary, data, script, kill_after=None):
    return kill_runs.run_game(binary, data, script, kill_after, ("--start", "machine:0"),
                              timeout=120)


def write(path, lines):
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--luckburrow", required=True)
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--max-delay", type=float, default=1.5)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    chance = random.Random(args.seed)
    figures = {"killed": 0, "ended before the kill": 0, "killed with a spin in flight": 0,
               "spins played in all": 0}
    failures = []
    with tempfile.TemporaryDirectory() as root:
        spins = os.path.join(root, "spins.txt")
        write(spins, ["wait 1"] + [STOPS] * SPINS + ["tap 885 68", "wait 2.6"] * SPINS + ["quit"])
        settle = os.path.join(root, "settle.txt")
        write(settle, ["wait 0.5", "quit"])
        for run in range(args.runs):
            data = os.path.join(root, "run%d" % run)
            status = run_game(args.luckburrow, data, spins, chance.uniform(0.1, args.max_delay))
            figures["killed" if status == -signal.SIGKILL else "ended before the kill"] += 1
            host = os.path.join(data, "host_store.sqlite")
            if RECORD in read_kv(host):
                figures["killed with a spin in flight"] += 1
            if run_game(args.luckburrow, data, settle) != 0:
                failures.append("run %d: the restart failed" % run)
                continue
            kept = read_kv(host)
            coins = int(kept.get("currency_coins", 0) or 0)
            played, rest = divmod(coins - START_COINS, WIN - BET)
            if RECORD in kept or rest != 0 or played < 0 or played > SPINS:
                failures.append("run %d: %d coins after the restart%s" %
                                (run, coins, ", the record still kept" if RECORD in kept else ""))
            else:
                figures["spins played in all"] += played
    for name, count in figures.items():
        print("%-32s %d" % (name, count))
    print("runs whose spins were each paid once: %d of %d" % (args.runs - len(failures), args.runs))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
