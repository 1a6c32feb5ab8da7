#!/usr/bin/env python3
"""Kills the first launch of `luckburrow` at random moments and checks the starting grant.

Each run starts the game offscreen on a new data directory, kills it with SIGKILL after a random
delay, records what the kill left behind (launch mark, grant record, balances), then starts the
game twice more to its end and checks that the grant (3000 coins and 5 boosters of each kind) is
whole exactly once. A long run, not part of the test suite:

    python3 tests/e2e/first_launch_kills.py --luckburrow build/release/hosts/desktop/luckburrow \
        --runs 300 --max-delay 0.35 --seed 1
"""

import argparse
import os
import random
import signal
import sys
import tempfile

from kill_runs import read_kv, run_game

GRANT = {"currency_coins": 3000, "currency_booster2x": 5, "currency_booster3x": 5,
         "currency_booster5x": 5, "currency_booster10x": 5}


def state_of(data):
    host = read_kv(os.path.join(data, "host_store.sqlite"))
    saved = read_kv(os.path.join(data, "user_defaults.sqlite"))
    balances = {item: int(host.get(item, 0) or 0) for item in GRANT}
    return saved, balances


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--luckburrow", required=True)
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--max-delay", type=float, default=0.35)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    chance = random.Random(args.seed)
    figures = {"killed": 0, "ended before the kill": 0, "no launch mark yet": 0,
               "grant owed (marked, nothing paid)": 0, "grant partly paid": 0,
               "grant paid, record still there": 0, "grant whole": 0}
    failures = []
    with tempfile.TemporaryDirectory() as root:
        script = os.path.join(root, "quit.txt")
        with open(script, "w") as out:
            out.write("wait 0.2\nquit\n")
        for run in range(args.runs):
            data = os.path.join(root, "run%d" % run)
            status = run_game(args.luckburrow, data, script, chance.uniform(0, args.max_delay))
            figures["killed" if status == -signal.SIGKILL else "ended before the kill"] += 1
            saved, balances = state_of(data)
            paid = sum(1 for item, amount in GRANT.items() if balances[item] >= amount)
            if not saved.get("launchedBefore"):
                figures["no launch mark yet"] += 1
            elif "startGrant" in saved and paid == 0:
                figures["grant owed (marked, nothing paid)"] += 1
            elif "startGrant" in saved and paid < len(GRANT):
                figures["grant partly paid"] += 1
            elif "startGrant" in saved:
                figures["grant paid, record still there"] += 1
            else:
                figures["grant whole"] += 1
            for start in ("restart", "later start"):
                if run_game(args.luckburrow, data, script) != 0:
                    failures.append("run %d: the %s failed" % (run, start))
                saved, balances = state_of(data)
                if balances != GRANT or "startGrant" in saved:
                    failures.append("run %d after the %s: %s" % (run, start, balances))
    for name, count in figures.items():
        print("%-36s %d" % (name, count))
    print("runs whose grant was whole exactly once: %d of %d" %
          (args.runs - len({f.split(":")[0] for f in failures}), args.runs))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
