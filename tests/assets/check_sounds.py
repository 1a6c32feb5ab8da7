#!/usr/bin/env python3
"""Checks the mastering of every sound and music loop the manifest lists: all at one loudness
(the RMS of the loudest 0.4 s after a high-pass at 150 Hz, which hears a low hum as the ear does,
within 1.5 dB of each other), none with a sample above -5.5 dBFS
(the generator's -6 dBFS plus what MP3 encoding may add), the lobby's loop at least 60 s before
it repeats and the slot screen's a loop of its own. MP3s are decoded with lame.

    check_sounds.py ASSETS_DIR
"""
import array
import json
import math
import os
import subprocess
import sys
import tempfile
import wave

PEAK_LIMIT_DBFS = -5.5
LOUDNESS_SPREAD_DB = 1.5
WINDOW_SECONDS = 0.4
LOOPS = {"GameHallMusic.mp3": 60.0, "SlotMusic.mp3": 30.0}


def samples_of(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError("expected 16-bit samples")
        channels, rate = w.getnchannels(), w.getframerate()
        pcm = array.array("h")
        pcm.frombytes(w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        pcm.byteswap()
    mono = pcm[::channels] if channels > 1 else pcm
    return [v / 32768.0 for v in mono], rate


def decoded(path, tmp):
    if not path.endswith(".mp3"):
        return samples_of(path)
    wav = os.path.join(tmp, "decoded.wav")
    subprocess.run(["lame", "--quiet", "--decode", path, wav], check=True)
    return samples_of(wav)


def high_passed(samples, rate, hz=150.0):
    a = 1.0 / (1.0 + 2 * math.pi * hz / rate)
    out, prev_in, prev_out = [], 0.0, 0.0
    for x in samples:
        prev_out = a * (prev_out + x - prev_in)
        prev_in = x
        out.append(prev_out)
    return out


def loudest_window_rms(samples, rate):
    n = max(1, min(len(samples), int(WINDOW_SECONDS * rate)))
    squares = [v * v for v in high_passed(samples, rate)]
    acc = best = sum(squares[:n])
    for k in range(n, len(squares)):
        acc += squares[k] - squares[k - n]
        best = max(best, acc)
    return math.sqrt(max(best, 1e-20) / n)


def db(gain):
    return 20 * math.log10(max(gain, 1e-10))


def main():
    root = sys.argv[1]
    with open(os.path.join(root, "manifest.json")) as f:
        entries = [e for e in json.load(f)["entries"] if e["kind"] in ("sound", "music")]
    problems, loudness = [], {}
    with tempfile.TemporaryDirectory() as tmp:
        for e in entries:
            samples, rate = decoded(os.path.join(root, e["path"]), tmp)
            peak = db(max(abs(v) for v in samples))
            if peak > PEAK_LIMIT_DBFS:
                problems.append("%s: peak %.1f dBFS, above %.1f" % (e["name"], peak,
                                                                    PEAK_LIMIT_DBFS))
            loudness[e["name"]] = db(loudest_window_rms(samples, rate))
            least = LOOPS.get(e["name"])
            if least and len(samples) / rate < least:
                problems.append("%s: %.1f s, shorter than %.0f s" % (e["name"],
                                                                      len(samples) / rate, least))
    for name in LOOPS:
        if name not in loudness:
            problems.append("%s: not in the manifest" % name)
    if loudness:
        quietest = min(loudness, key=loudness.get)
        loudest = max(loudness, key=loudness.get)
        if loudness[loudest] - loudness[quietest] > LOUDNESS_SPREAD_DB:
            problems.append("loudness from %.1f dBFS (%s) to %.1f dBFS (%s): more than %.0f dB"
                            % (loudness[quietest], quietest, loudness[loudest], loudest,
                               LOUDNESS_SPREAD_DB))
    for p in problems:
        print(p)
    spread = max(loudness.values()) - min(loudness.values()) if loudness else 0
    print("%d sounds checked (loudness within %.1f dB), %d problems" % (len(entries), spread,
                                                                       len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
