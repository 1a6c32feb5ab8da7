"""What the kill tests share: reading a data folder's SQLite stores and running the real game,
killed after a delay or to its end."""
import contextlib
import os
import signal
import sqlite3
import subprocess
import time


def read_kv(path):
    """The key-value table of a store, {} when the file is missing or unreadable."""
    if not os.path.exists(path):
        return {}
    # Closed at once: a connection left open keeps files of its own beside the store, which the
    # next run's copy of the folder would take along.
    with contextlib.closing(sqlite3.connect(path)) as db:
        try:
            return {key: value for key, _, value in db.execute("select * from kv")}
        except sqlite3.Error:
            return {}


def run_game(binary, data, script, kill_after=None, extra=(), timeout=60):
    """Plays script offscreen on the data folder; with kill_after, SIGKILL after that many seconds
    unless it ended. Returns the exit status."""
    process = subprocess.Popen([binary, "--offscreen", "--data-dir", data, *extra,
                                "--script", script],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if kill_after is None:
        return process.wait(timeout=timeout)
    time.sleep(kill_after)
    if process.poll() is None:
        process.send_signal(signal.SIGKILL)
    return process.wait(timeout=timeout)
