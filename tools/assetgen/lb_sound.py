"""Synthesised sounds: button clicks, chimes, coin clinks, reel whirr, whooshes and three music loops.

Pure Python (math, random with fixed seeds, wave); every effect is 22050 Hz mono 16-bit PCM.
"""
import array
import math
import random
import wave

RATE = 22050
TAU = 2 * math.pi


def buffer(seconds):
    return [0.0] * int(seconds * RATE)


def note_freq(n):
    """MIDI note number to Hz."""
    return 440.0 * 2 ** ((n - 69) / 12.0)


def add_tone(buf, start, dur, freq, amp, partials=((1, 1.0),), attack=0.005, decay=None,
             vibrato=0.0, sweep=0.0, wrap=False):
    """Adds a sum of sine partials with an attack and exponential (or linear) decay.
    sweep: relative frequency change over the note; wrap: tails past the end go round to the
    start (for seamless loops)."""
    n = len(buf)
    i0 = int(start * RATE)
    count = int(dur * RATE)
    tau = decay if decay else dur / 5.0
    # partials above the Nyquist limit would fold back as harsh off-key tones
    top = freq * (1.0 + max(0.0, sweep)) * (1.0 + vibrato)
    partials = [(m, a) for (m, a) in partials if top * m < 0.45 * RATE]
    phases = [0.0] * len(partials)
    for k in range(count):
        t = k / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= math.exp(-t / tau)
        if k > count - 200:
            env *= (count - k) / 200.0
        f = freq * (1.0 + sweep * t / dur)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * 5.5 * t)
        v = 0.0
        for j, (mult, a) in enumerate(partials):
            phases[j] += TAU * f * mult / RATE
            v += a * math.sin(phases[j])
        idx = i0 + k
        if idx >= n:
            if not wrap:
                break
            idx %= n
        buf[idx] += amp * env * v


BELL = ((1, 1.0), (2.76, 0.45), (5.40, 0.22), (8.93, 0.10))
MARIMBA = ((1, 1.0), (3.9, 0.25), (9.2, 0.06))
COIN = ((1, 1.0), (1.52, 0.7), (2.31, 0.45), (3.37, 0.25))
SOFT = ((1, 1.0), (2, 0.3), (3, 0.12))
BRASS = ((1, 1.0), (2, 0.6), (3, 0.45), (4, 0.3), (5, 0.18), (6, 0.1))


def add_noise(buf, start, dur, amp, seed, lowpass=0.2, highpass=0.0, attack=0.002, decay=None,
              sweep_to=None):
    """Filtered white noise burst; lowpass/highpass are one-pole coefficients (0..1). sweep_to
    moves the lowpass coefficient linearly to another value over the burst (a whoosh)."""
    rng = random.Random(seed)
    i0 = int(start * RATE)
    count = int(dur * RATE)
    tau = decay if decay else dur / 4.0
    lp = hp_prev_in = hp_out = 0.0
    for k in range(count):
        t = k / RATE
        a = lowpass if sweep_to is None else lowpass + (sweep_to - lowpass) * k / count
        x = rng.uniform(-1.0, 1.0)
        lp += a * (x - lp)
        y = lp
        if highpass:
            hp_out = highpass * (hp_out + y - hp_prev_in)
            hp_prev_in = y
            y = hp_out
        env = min(1.0, t / attack) * math.exp(-t / tau)
        if k > count - 100:
            env *= (count - k) / 100.0
        idx = i0 + k
        if idx >= len(buf):
            break
        buf[idx] += amp * env * y


# Mastering: every effect and loop leaves here at one loudness with the same headroom, so no
# sound is louder than another by accident and the game's mix has room for several at once.
LOUDNESS_DBFS = -20.0   # RMS of the loudest LOUDNESS_WINDOW, low end weighted down (see below)
PEAK_DBFS = -6.0        # no sample above this
LOUDNESS_WINDOW = 0.4   # seconds; shorter sounds are measured whole
KNEE_DBFS = -9.0        # peaks above this are rounded off softly towards PEAK_DBFS


def db_to_gain(db):
    return 10 ** (db / 20.0)


def weighted(buf):
    """A first-order high-pass at about 150 Hz: the ear hears little of a low hum, so a reel's
    rumble should not count as loud as a bell."""
    a = 1.0 / (1.0 + TAU * 150.0 / RATE)
    out, prev_in, prev_out = [], 0.0, 0.0
    for x in buf:
        prev_out = a * (prev_out + x - prev_in)
        prev_in = x
        out.append(prev_out)
    return out


def loudness(buf):
    """RMS of the loudest window of the weighted sound, as a gain (1.0 = full scale)."""
    w = weighted(buf)
    n = max(1, min(len(w), int(LOUDNESS_WINDOW * RATE)))
    squares = [v * v for v in w]
    acc = sum(squares[:n])
    best = acc
    for k in range(n, len(squares)):
        acc += squares[k] - squares[k - n]
        best = max(best, acc)
    return math.sqrt(max(best, 0.0) / n)


def soft_peaks(v):
    """Leaves a sample below the knee alone and bends larger ones towards the peak limit, which
    no sample reaches."""
    knee, top = db_to_gain(KNEE_DBFS), db_to_gain(PEAK_DBFS)
    m = abs(v)
    if m <= knee:
        return v
    bent = knee + (top - knee) * math.tanh((m - knee) / (top - knee))
    return math.copysign(bent, v)


def finish(buf, fade_out=0.0):
    """Fades the tail, brings the sound to LOUDNESS_DBFS and rounds its peaks off under
    PEAK_DBFS. A loop's tails wrap round, so its end meets its start."""
    if fade_out:
        n = int(fade_out * RATE)
        for k in range(n):
            buf[len(buf) - n + k] *= 1.0 - k / n
    gain = db_to_gain(LOUDNESS_DBFS) / max(1e-9, loudness(buf))
    return [soft_peaks(v * gain) for v in buf]


def write_wav(path, buf):
    pcm = array.array("h", (int(round(max(-1.0, min(1.0, v)) * 32767)) for v in buf))
    if pcm.itemsize != 2:
        raise RuntimeError("16-bit samples expected")
    if array.array("h", [1]).tobytes()[0] != 1:
        pcm.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


# ---------------------------------------------------------------- effects

def button_normal():
    b = buffer(0.12)
    add_tone(b, 0, 0.12, 880, 0.6, SOFT, attack=0.001, decay=0.018)
    add_tone(b, 0, 0.1, 1320, 0.25, ((1, 1.0),), attack=0.001, decay=0.012)
    add_noise(b, 0, 0.02, 0.25, 1, lowpass=0.6, decay=0.004)
    return finish(b)


def button_lines_bet():
    b = buffer(0.18)
    add_tone(b, 0, 0.08, 1180, 0.5, SOFT, attack=0.001, decay=0.02)
    add_tone(b, 0.05, 0.13, 1770, 0.5, BELL, attack=0.001, decay=0.04)
    return finish(b)


def get_coin():
    b = buffer(0.35)
    add_tone(b, 0, 0.35, 2093, 0.5, COIN, attack=0.001, decay=0.07)
    add_tone(b, 0.045, 0.3, 2637, 0.45, COIN, attack=0.001, decay=0.06)
    return finish(b)


def small_win():
    b = buffer(0.9)
    for i, n in enumerate((84, 88, 91, 96)):
        add_tone(b, i * 0.09, 0.6, note_freq(n), 0.5, BELL, attack=0.002, decay=0.16)
    for i in range(3):
        add_tone(b, 0.3 + i * 0.07, 0.3, 2000 + i * 300, 0.15, COIN, attack=0.001, decay=0.05)
    return finish(b)


def big_win():
    b = buffer(2.4)
    for i, n in enumerate((60, 64, 67, 72)):
        add_tone(b, i * 0.14, 0.5, note_freq(n), 0.35, BRASS, attack=0.02, decay=0.25)
    for n in (72, 76, 79, 84):
        add_tone(b, 0.62, 1.6, note_freq(n), 0.22, BRASS, attack=0.03, decay=0.7, vibrato=0.004)
    rng = random.Random(7)
    for i in range(22):
        t = 0.6 + i * 0.07
        add_tone(b, t, 0.3, 1500 + rng.random() * 1000, 0.08, COIN, attack=0.001, decay=0.05)
    return finish(b, fade_out=0.3)


def tier_win(root, seconds, seed):
    """A win tier's fanfare: a rising brass run on root, a held chord and a longer coin rain."""
    b = buffer(seconds)
    for i, n in enumerate((0, 4, 7, 12, 16)):
        add_tone(b, i * 0.11, 0.5, note_freq(root + n), 0.32, BRASS, attack=0.02, decay=0.25)
    for n in (12, 16, 19, 24):
        add_tone(b, 0.6, seconds - 0.9, note_freq(root + n), 0.2, BRASS, attack=0.03,
                 decay=seconds * 0.35, vibrato=0.005)
    rng = random.Random(seed)
    for i in range(int(seconds * 14)):
        t = 0.5 + i * 0.06
        add_tone(b, t, 0.3, 1400 + rng.random() * 1300, 0.08, COIN, attack=0.001, decay=0.05)
    return finish(b, fade_out=0.4)


def mega_win():
    return tier_win(62, 2.8, 11)


def epic_win():
    return tier_win(65, 3.4, 13)


def announce():
    """A short rising sweep for a feature's announcement."""
    b = buffer(0.9)
    for i, n in enumerate((67, 71, 74, 79)):
        add_tone(b, i * 0.06, 0.5, note_freq(n), 0.3, BRASS, attack=0.01, decay=0.2)
    add_noise(b, 0.0, 0.5, 0.1, 5, lowpass=0.08, highpass=0.7, attack=0.25, decay=0.2)
    return finish(b, fade_out=0.2)


def anticipation():
    """The reels that may still bring a feature: a rising swell, pitch and brightness climbing
    over four seconds with a quick tremolo, cut off when the last reel stops."""
    dur = 4.0
    b = buffer(dur)
    for n, amp in ((55, 0.22), (62, 0.14), (67, 0.1)):
        add_tone(b, 0, dur, note_freq(n), amp, BRASS, attack=1.5, decay=40.0, vibrato=0.004,
                 sweep=1.0)
    add_noise(b, 0, dur, 0.12, 41, lowpass=0.03, highpass=0.6, attack=2.5, decay=30.0,
              sweep_to=0.35)
    for k in range(len(b)):
        b[k] *= 0.75 + 0.25 * math.sin(TAU * 9.0 * k / RATE)
    return finish(b, fade_out=0.1)


def normal_line():
    b = buffer(0.6)
    add_tone(b, 0, 0.6, note_freq(88), 0.5, BELL, attack=0.002, decay=0.18)
    add_tone(b, 0.06, 0.5, note_freq(95), 0.35, BELL, attack=0.002, decay=0.15)
    return finish(b)


def level_up():
    b = buffer(1.5)
    for i, n in enumerate((72, 76, 79, 84, 88, 91)):
        add_tone(b, i * 0.07, 0.9, note_freq(n), 0.35, BELL, attack=0.002, decay=0.3)
    add_tone(b, 0.45, 1.0, note_freq(96), 0.3, BELL, attack=0.01, decay=0.4, vibrato=0.006)
    add_noise(b, 0.0, 0.6, 0.08, 3, lowpass=0.05, highpass=0.9, attack=0.2, decay=0.3)
    return finish(b, fade_out=0.2)


def reel_spin():
    """The reels' whirr: a low hum and a run of soft ratchet ticks, about as long as a spin."""
    dur = 2.3
    b = buffer(dur)
    add_tone(b, 0, dur, 110, 0.18, SOFT, attack=0.1, decay=6.0)
    add_tone(b, 0, dur, 165, 0.08, SOFT, attack=0.1, decay=6.0, vibrato=0.01)
    t, k = 0.0, 0
    while t < dur - 0.05:
        add_noise(b, t, 0.03, 0.35, 100 + k, lowpass=0.5, highpass=0.7, decay=0.006)
        add_tone(b, t, 0.03, 1400, 0.12, ((1, 1.0),), attack=0.0005, decay=0.006)
        t += 1 / 18.0
        k += 1
    return finish(b, fade_out=0.25)


def reel_stop():
    b = buffer(0.25)
    add_tone(b, 0, 0.25, 130, 0.8, SOFT, attack=0.002, decay=0.05, sweep=-0.3)
    add_noise(b, 0, 0.05, 0.5, 11, lowpass=0.3, decay=0.01)
    add_tone(b, 0.01, 0.1, 900, 0.15, SOFT, attack=0.001, decay=0.015)
    return finish(b)


def feature_bonus():
    b = buffer(1.2)
    add_tone(b, 0, 0.5, 220, 0.35, SOFT, attack=0.05, decay=0.3, sweep=0.5)   # the lid creaks
    rng = random.Random(21)
    for i in range(12):
        add_tone(b, 0.3 + i * 0.05, 0.3, 1600 + rng.random() * 900, 0.18, COIN, attack=0.001,
                 decay=0.05)
    for i, n in enumerate((79, 83, 86, 91)):
        add_tone(b, 0.35 + i * 0.08, 0.6, note_freq(n), 0.25, BELL, attack=0.002, decay=0.2)
    return finish(b, fade_out=0.15)


def feature_wild():
    b = buffer(1.0)
    add_tone(b, 0, 0.6, 300, 0.5, SOFT, attack=0.01, decay=0.3, sweep=1.6, vibrato=0.02)
    for i, n in enumerate((84, 88, 91, 96, 100)):
        add_tone(b, 0.25 + i * 0.06, 0.5, note_freq(n), 0.22, BELL, attack=0.002, decay=0.15)
    return finish(b, fade_out=0.15)


def feature_scatter():
    b = buffer(1.2)
    add_noise(b, 0, 0.9, 0.6, 31, lowpass=0.02, attack=0.25, decay=0.5, sweep_to=0.5)
    rng = random.Random(32)
    for i in range(9):
        add_tone(b, 0.3 + i * 0.08, 0.4, note_freq(86 + rng.choice((0, 3, 5, 7, 10, 12))), 0.2,
                 BELL, attack=0.002, decay=0.12)
    return finish(b, fade_out=0.2)


# ---------------------------------------------------------------- music

def bonus_loop():
    """About 10 s, seamless: 5 bars of 4 beats at 120 bpm of a bouncy marimba tune over bass."""
    beat = 0.5
    bars = 5
    b = buffer(bars * 4 * beat)
    melody = [76, 79, 81, 79, 76, 74, 72, 74, 76, 79, 84, 83, 81, 79, 76, 74, 72, 76, 79, 72]
    prog = [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62), (60, 64, 67)]
    for i, n in enumerate(melody):
        add_tone(b, i * beat, 0.45, note_freq(n), 0.32, MARIMBA, attack=0.002, decay=0.12, wrap=True)
        add_tone(b, i * beat + beat / 2, 0.3, note_freq(n + 12), 0.12, MARIMBA, attack=0.002,
                 decay=0.06, wrap=True)
    for bar, chord in enumerate(prog):
        root = chord[0] - 24
        for k in range(4):
            add_tone(b, (bar * 4 + k) * beat, 0.4, note_freq(root + (7 if k % 2 else 0)), 0.35,
                     SOFT, attack=0.005, decay=0.15, wrap=True)
        for n in chord:
            add_tone(b, bar * 4 * beat, 4 * beat, note_freq(n), 0.06, SOFT, attack=0.3,
                     decay=1.5, wrap=True)
    for k in range(bars * 8):
        add_noise(b, k * beat / 2, 0.05, 0.1 if k % 2 else 0.16, 500 + k, lowpass=0.9,
                  highpass=0.85, decay=0.012)
    return finish(b)


# Chords as MIDI notes of one octave from middle C; the tunes below are built on them.
C, AM, F, G, DM, EM, E7 = (60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62), (62, 65, 69), \
    (64, 67, 71), (64, 68, 71)
BB, GM, CF = (58, 62, 65), (55, 58, 62), (60, 64, 67)
C_SCALE = (0, 2, 4, 5, 7, 9, 11)
F_SCALE = (5, 7, 9, 10, 0, 2, 4)


def in_scale(note, scale):
    return note % 12 in scale


def melody_bar(rng, chord, scale, low, high, prev, busy):
    """One bar of a tune: (beat offset, length in beats, note) triples. The bar starts on a tone
    of its chord near the last note, then walks the scale in quarters and eighths (busy: how
    often an eighth pair replaces a quarter), with a rest now and then."""
    tones = [n + 12 * k for n in chord for k in range(-1, 3) if low <= n + 12 * k <= high]
    note = min(tones, key=lambda n: (abs(n - prev), n))
    notes = [(0.0, 1.0, note)]
    t = 1.0
    while t < 4.0:
        if rng.random() < 0.12 and t < 3.5:
            t += 1.0  # a rest
            continue
        steps = 2 if rng.random() < busy and t <= 3.0 else 1
        for k in range(steps):
            move = rng.choice((-2, -1, -1, 1, 1, 2))
            n = note + move
            while not in_scale(n, scale):
                n += 1 if move > 0 else -1
            if not low <= n <= high:
                n = note - move
                while not in_scale(n, scale):
                    n += -1 if move > 0 else 1
            note = n
            length = 1.0 / steps
            notes.append((t + k * length, length, note))
        t += 1.0
    return notes, note


def add_hat(b, t, amp, seed):
    add_noise(b, t, 0.04, amp, seed, lowpass=0.9, highpass=0.85, decay=0.01)


def add_kick(b, t, amp):
    add_tone(b, t, 0.25, 95, amp, SOFT, attack=0.002, decay=0.06, sweep=-0.5, wrap=True)


def add_clap(b, t, amp, seed):
    add_noise(b, t, 0.12, amp, seed, lowpass=0.45, highpass=0.5, attack=0.001, decay=0.03)


def hall_music():
    """The lobby's loop, 64 s before it repeats: 32 bars at 120 bpm in four sections of eight (a
    theme, a brighter second tune, the theme again with a counter-melody, a bridge that leads
    back), each tune its own, over a pad, a bass that changes its step with the section and a
    soft kit. Seamless: tails wrap round to the start."""
    beat = 0.5
    sections = [
        ("theme", [C, AM, F, G, C, AM, F, G], 91),
        ("bright", [F, G, EM, AM, F, G, C, C], 92),
        ("again", [C, AM, F, G, C, AM, DM, G], 93),
        ("bridge", [DM, G, C, AM, DM, G, E7, G], 94),
    ]
    bars = sum(len(chords) for _, chords, _ in sections)
    b = buffer(bars * 4 * beat)
    bar = 0
    prev = 76
    for name, chords, seed in sections:
        rng = random.Random(seed)
        for chord in chords:
            t0 = bar * 4 * beat
            for n in chord:
                add_tone(b, t0, 4 * beat, note_freq(n), 0.07, SOFT, attack=0.4, decay=2.0,
                         vibrato=0.003, wrap=True)
            root = chord[0] - 24
            bass_steps = (0, 7, 12, 7) if name in ("theme", "again") else (0, 12, 7, 12)
            for k, step in enumerate(bass_steps):
                add_tone(b, t0 + k * beat, 0.45, note_freq(root + step), 0.3, SOFT,
                         attack=0.005, decay=0.2, wrap=True)
            scale = C_SCALE if chord != E7 else C_SCALE + (8,)
            notes, prev = melody_bar(rng, chord, scale, 67, 86, prev,
                                     0.45 if name == "bright" else 0.25)
            voice = MARIMBA if name == "bright" else BELL
            for off, length, n in notes:
                add_tone(b, t0 + off * beat, max(0.35, length * beat * 1.6), note_freq(n), 0.2,
                         voice, attack=0.003, decay=0.3 if voice is BELL else 0.15, wrap=True)
            if name == "again":  # a counter-melody, slow and low, answering the theme
                add_tone(b, t0 + 2 * beat, 2 * beat, note_freq(chord[1] + 12), 0.09, SOFT,
                         attack=0.08, decay=0.8, vibrato=0.006, wrap=True)
            for k in range(8):
                add_hat(b, t0 + k * beat / 2, 0.08 if k % 2 else 0.12, 700 + bar * 8 + k)
            if name != "theme":
                add_kick(b, t0, 0.25)
                add_kick(b, t0 + 2 * beat, 0.2)
            bar += 1
    return finish(b)


def slot_music():
    """The slot screen's loop, 60 s before it repeats: 32 bars at 128 bpm in F, livelier than the
    lobby's (a plucked arpeggio in eighths, claps on two and four) and kept light, since the
    reels and wins play over it: four sections of eight bars, a tune of its own in each but the
    first, which leaves the arpeggio alone."""
    beat = 60.0 / 128
    sections = [
        ("groove", [CF, DM, BB, CF, CF, DM, GM, CF], 61, 0.0),
        ("tune", [CF, DM, BB, CF, GM, BB, CF, CF], 62, 0.3),
        ("lift", [BB, CF, AM, DM, GM, BB, CF, CF], 63, 0.45),
        ("tune again", [CF, DM, BB, CF, GM, BB, GM, CF], 64, 0.3),
    ]
    bars = sum(len(chords) for _, chords, _, _ in sections)
    b = buffer(bars * 4 * beat)
    bar = 0
    prev = 77
    for name, chords, seed, busy in sections:
        rng = random.Random(seed)
        for chord in chords:
            t0 = bar * 4 * beat
            shape = (0, 1, 2, 1, 0, 2, 1, 2) if name != "lift" else (0, 2, 1, 2, 0, 2, 1, 0)
            for k, i in enumerate(shape):
                add_tone(b, t0 + k * beat / 2, 0.3, note_freq(chord[i] + 12), 0.14, MARIMBA,
                         attack=0.002, decay=0.09, wrap=True)
            root = chord[0] - 24
            for k, step in enumerate((0, 0, 12, 7)):
                add_tone(b, t0 + k * beat, 0.35, note_freq(root + step), 0.3, SOFT,
                         attack=0.004, decay=0.14, wrap=True)
            for n in chord:
                add_tone(b, t0, 4 * beat, note_freq(n), 0.04, SOFT, attack=0.3, decay=1.5,
                         wrap=True)
            if busy:
                notes, prev = melody_bar(rng, chord, F_SCALE, 69, 89, prev, busy)
                for off, length, n in notes:
                    add_tone(b, t0 + off * beat, max(0.3, length * beat * 1.5), note_freq(n),
                             0.16, BELL, attack=0.003, decay=0.22, wrap=True)
            add_kick(b, t0, 0.28)
            add_kick(b, t0 + 2 * beat, 0.22)
            add_clap(b, t0 + beat, 0.1, 900 + bar)
            add_clap(b, t0 + 3 * beat, 0.1, 950 + bar)
            for k in range(8):
                add_hat(b, t0 + k * beat / 2, 0.06 if k % 2 else 0.09, 1000 + bar * 8 + k)
            bar += 1
    return finish(b)


def music():
    """(file name, synthesis function) of the music loops encoded as MP3 at the resource root."""
    return [("GameHallMusic.mp3", hall_music), ("SlotMusic.mp3", slot_music)]


def effects(prefix):
    """(file name, where, synthesis function) of every sound effect and loop."""
    return [
        ("ButtonNormal.wav", "root", button_normal),
        ("ButtonLinesBet.wav", "root", button_lines_bet),
        ("getcoin.wav", "root", get_coin),
        ("SmallWin.wav", "root", small_win),
        ("BigWin.wav", "root", big_win),
        ("NormalLine.wav", "root", normal_line),
        ("Levelup.wav", "root", level_up),
        ("MegaWin.wav", "root", mega_win),
        ("EpicWin.wav", "root", epic_win),
        ("FeatureAnnounce.wav", "root", announce),
        ("ReelAnticipation.wav", "root", anticipation),
        ("HomeBonusLoop.wav", "root", bonus_loop),
        ("%sSpin.wav" % prefix, "machine", reel_spin),
        ("%sSpinEnd.wav" % prefix, "machine", reel_stop),
        ("%sBonus.wav" % prefix, "machine", feature_bonus),
        ("%sWild.wav" % prefix, "machine", feature_wild),
        ("%sScatter.wav" % prefix, "machine", feature_scatter),
    ]
