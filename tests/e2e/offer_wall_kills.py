#!/usr/bin/env python3
"""Kills `luckburrow` at random moments while the offer wall pays and checks every pay's coins.

A returning player's data directory (the starting grant taken) is copied for each run; the game
starts offscreen on the copy, taps the lobby's free-coins button until the offer wall has paid
its three times a day, and is killed with SIGKILL after a random delay. The host's store must
then hold the catalogue's free cash once for each pay it counts: a pay counted without its coins
(or coins without their pay) is a failure. A long run, not part of the test suite (a short one
is):

    python3 tests/e2e/offer_wall_kills.py --luckburrow build/release/hosts/desktop/luckburrow \
        --runs 300 --max-delay 0.12 --seed 1
"""

import argparse
import os
import random
import shutil
import signal
import sys
import tempfile

from kill_runs import read_kv, run_game

START_COINS = 3000  # the starting grant
FREE_CASH = 500  # the catalogue's offer-wall credit (assets/host_catalogue.plist)
PAYS_PER_DAY = 3
FREE_COINS_BUTTON = "70 540"


def pays_and_coins(data):
    host = read_kv(os.path.join(data, "host_store.sqlite"))
    pays = sum(1 for slot in range(PAYS_PER_DAY) if int(host.get("offerWallPay%d" % slot, 0)) > 0)
    return pays, int(host.get("currency_coins", 0) or 0)


def write(path, lines):
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--luckburrow", required=True)
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--max-delay", type=float, default=0.12)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    chance = random.Random(args.seed)
    figures = {"killed": 0, "ended before the kill": 0}
    for pays in range(PAYS_PER_DAY + 1):
        figures["%d pays kept" % pays] = 0
    failures = []
    with tempfile.TemporaryDirectory() as root:
        quit_script = write(os.path.join(root, "quit.txt"), ["wait 0.2", "quit"])
        taps = ["wait 0.2"]
        for _ in range(PAYS_PER_DAY + 1):
            taps += ["tap " + FREE_COINS_BUTTON, "wait 0.1"]
        pay_script = write(os.path.join(root, "pay.txt"), taps + ["wait 0.3", "quit"])
        base = os.path.join(root, "base")
        if run_game(args.luckburrow, base, quit_script) != 0 or pays_and_coins(base) != (
                0, START_COINS):
            print("the returning player's data directory could not be made")
            return 1
        for run in range(args.runs):
            data = os.path.join(root, "run%d" % run)
            shutil.copytree(base, data)
            status = run_game(args.luckburrow, data, pay_script, chance.uniform(0, args.max_delay))
            figures["killed" if status == -signal.SIGKILL else "ended before the kill"] += 1
            pays, coins = pays_and_coins(data)
            figures["%d pays kept" % pays] += 1
            if coins != START_COINS + FREE_CASH * pays:
                failures.append("run %d: %d pays kept with %d coins" % (run, pays, coins))
            shutil.rmtree(data)
    for name, count in figures.items():
        print("%-24s %d" % (name, count))
    print("runs whose kept pays all had their coins: %d of %d" %
          (args.runs - len(failures), args.runs))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
