#!/usr/bin/python3
"""Synthesises every sound of the game: the six effects, the whistle, the
eight battle tracks, the title tune and the two ending tunes.

Everything comes from numpy oscillators and noise with fixed seeds: additive
and FM instruments with envelopes, drums from swept sines and filtered noise,
a convolution reverb from a decaying noise tail. Melodies are seeded random
walks over each track's scale, snapped to chord tones on strong beats and
repeated in phrases, so every track has its own key, tempo, progression and
tune. Each sound is written as a WAV file and encoded to Ogg Vorbis by
oggenc with a fixed stream serial, so a rebuild gives the same bytes.

Usage: gen_audio.py CONTENT_DIR WORK_DIR [name ...]
  WORK_DIR receives the WAV intermediates (keep it out of the repository);
  names (e.g. bgm3 se5) limit the run to those sounds.
"""
import os
import subprocess
import sys
import wave
import zlib

import numpy as np

SR = 32000          # music sample rate: 32 kHz keeps the files small
SR_FX = 44100       # effects are short; they get the full rate
TWO_PI = 2 * np.pi


# ================================================================ building blocks


def seconds(n, sr=SR):
    return np.arange(n) / sr


def adsr(n, a, d, s, r, sr=SR, hold=None):
    """Attack, decay, sustain, release over n samples; the release starts at
    `hold` seconds (default: n minus the release time)."""
    t = seconds(n, sr)
    if hold is None:
        hold = max(0.0, n / sr - r)
    env = np.where(t < a, t / max(a, 1e-6), 1.0 - (1.0 - s) * np.clip((t - a) / max(d, 1e-6), 0, 1))
    rel = np.clip((t - hold) / max(r, 1e-6), 0, 1)
    return env * (1 - rel)


def fft_filter(x, sr, lo=None, hi=None, order=2):
    """Zero-phase band limit through the spectrum: smooth high-pass at lo and
    low-pass at hi (Butterworth-shaped magnitudes)."""
    n = len(x)
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(n, 1 / sr)
    g = np.ones_like(f)
    if lo:
        g *= 1 / np.sqrt(1 + (lo / np.maximum(f, 1e-3)) ** (2 * order))
    if hi:
        g *= 1 / np.sqrt(1 + (f / hi) ** (2 * order))
    return np.fft.irfft(spectrum * g, n)


def vibrato_phase(f, t, rate, depth, delay):
    """Phase of a tone of frequency f with a vibrato that fades in after
    `delay` seconds (depth as a fraction of f)."""
    fade = np.clip((t - delay) / 0.25, 0, 1)
    inst = f * (1 + depth * fade * np.sin(TWO_PI * rate * t))
    return TWO_PI * np.cumsum(inst) / SR


def additive(phase, f, weights, t=None, decays=None, sr=SR):
    out = np.zeros_like(phase)
    for k, w in enumerate(weights, start=1):
        if w == 0 or k * f > sr / 2 - 500:
            continue
        h = w * np.sin(k * phase)
        if decays is not None:
            h *= np.exp(-t * decays[k - 1])
        out += h
    return out


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12)


# ================================================================ instruments
# Each takes a frequency, the held length in seconds, a velocity 0..1 and a
# generator; each returns the whole sound including its release.


def inst_brass(f, dur, vel, rng):
    rel = 0.12
    n = int((dur + rel) * SR)
    t = seconds(n)
    env = adsr(n, 0.04, 0.15, 0.8, rel, hold=dur)
    ph = vibrato_phase(f, t, 5.3, 0.004, 0.25)
    out = np.zeros(n)
    # harmonics open up as the note swells: a dark attack, a bright body
    for k in range(1, 11):
        if k * f > SR / 2 - 500:
            break
        out += (1 / k) * np.sin(k * ph) * env ** (1 + 0.3 * k)
    return out * vel * 0.5


def inst_saw(f, dur, vel, rng):
    rel = 0.08
    n = int((dur + rel) * SR)
    t = seconds(n)
    env = adsr(n, 0.01, 0.2, 0.7, rel, hold=dur)
    ph = vibrato_phase(f, t, 5.8, 0.005, 0.18)
    w = [1 / k / (1 + (k / 6) ** 2) for k in range(1, 16)]
    ph2 = vibrato_phase(f * 1.003, t, 5.8, 0.005, 0.18)
    return (additive(ph, f, w) + 0.6 * additive(ph2, f, w)) * env * vel * 0.32


def inst_flute(f, dur, vel, rng):
    rel = 0.1
    n = int((dur + rel) * SR)
    t = seconds(n)
    env = adsr(n, 0.06, 0.1, 0.85, rel, hold=dur)
    ph = vibrato_phase(f, t, 5.0, 0.006, 0.3)
    tone = additive(ph, f, [1, 0.35, 0.12, 0.05])
    breath = fft_filter(rng.standard_normal(n), SR, lo=f * 2, hi=f * 6) * adsr(n, 0.02, 0.12, 0.15, rel, hold=dur)
    return (tone + 0.15 * breath) * env * vel * 0.55


def inst_pluck(f, dur, vel, rng):
    # every partial decays on its own clock, the high ones first: a harp or
    # a plucked lute rather than an organ
    held = min(dur, 1.6)
    n = int((held + 0.5) * SR)
    t = seconds(n)
    w = [1 / k ** 1.2 for k in range(1, 13)]
    d = [1.6 + 1.1 * k for k in range(1, 13)]
    out = additive(TWO_PI * f * t, f, w, t, d)
    out *= np.clip(t / 0.003, 0, 1)
    tail = np.clip((t - held - 0.1) / 0.4, 0, 1)
    return out * (1 - tail) * vel * 0.55


def inst_bell(f, dur, vel, rng):
    n = int((min(dur, 2.0) + 0.8) * SR)
    t = seconds(n)
    idx = 2.6 * np.exp(-t * 5)
    out = np.sin(TWO_PI * f * t + idx * np.sin(TWO_PI * f * 3.5 * t))
    out += 0.25 * np.sin(TWO_PI * f * 2 * t) * np.exp(-t * 3)
    return out * np.exp(-t * 2.2) * np.clip(t / 0.002, 0, 1) * vel * 0.42


def inst_strings(f, dur, vel, rng):
    rel = 0.5
    n = int((dur + rel) * SR)
    t = seconds(n)
    env = adsr(n, min(0.35, dur * 0.5), 0.3, 0.85, rel, hold=dur)
    w = [1 / k / (1 + (k / 4) ** 2) for k in range(1, 10)]
    out = np.zeros(n)
    for cents in (-7, 0, 7):
        ff = f * 2 ** (cents / 1200)
        out += additive(vibrato_phase(ff, t, 4.5 + cents / 20, 0.003, 0.1) + rng.uniform(0, TWO_PI), ff, w)
    return out * env * vel * 0.17


def inst_bass(f, dur, vel, rng):
    rel = 0.06
    n = int((dur + rel) * SR)
    t = seconds(n)
    env = adsr(n, 0.006, 0.25, 0.65, rel, hold=dur)
    out = additive(TWO_PI * f * t, f, [1, 0.55, 0.3, 0.15, 0.08], t, [0.5, 2, 4, 6, 8])
    return out * env * vel * 0.75


def inst_timpani(f, dur, vel, rng):
    n = int(2.2 * SR)
    t = seconds(n)
    ff = f * (1 + 0.03 * np.exp(-t * 10))
    ph = TWO_PI * np.cumsum(ff) / SR
    out = np.sin(ph) * np.exp(-t * 1.6) + 0.5 * np.sin(1.5 * ph) * np.exp(-t * 2.5) \
        + 0.25 * np.sin(1.99 * ph) * np.exp(-t * 3.5)
    hit = fft_filter(rng.standard_normal(n), SR, lo=80, hi=900) * np.exp(-t * 30)
    return (out + 0.4 * hit) * np.clip(t / 0.004, 0, 1) * vel * 0.7


INSTRUMENTS = {
    'brass': inst_brass, 'saw': inst_saw, 'flute': inst_flute, 'pluck': inst_pluck,
    'bell': inst_bell, 'strings': inst_strings, 'bass': inst_bass, 'timpani': inst_timpani,
}


# ================================================================ drums


def drum_kit(rng, sr=SR):
    def noise(sec):
        return rng.standard_normal(int(sec * sr))

    kit = {}
    t = seconds(int(0.4 * sr), sr)
    f = 44 + 95 * np.exp(-t * 28)
    kick = np.sin(TWO_PI * np.cumsum(f) / sr) * np.exp(-t * 8)
    kick[:int(0.004 * sr)] += fft_filter(noise(0.004), sr, lo=1500) * 0.5
    kit['kick'] = kick * 0.95
    t = seconds(int(0.28 * sr), sr)
    body = np.sin(TWO_PI * 182 * t) * np.exp(-t * 28) * 0.55
    rattle = fft_filter(noise(0.28), sr, lo=1200, hi=7000) * np.exp(-t * 16)
    kit['snare'] = (body + 0.7 * rattle) * 0.75
    t = seconds(int(0.07 * sr), sr)
    kit['hat'] = fft_filter(noise(0.07), sr, lo=7000) * np.exp(-t * 70) * 0.35
    t = seconds(int(0.35 * sr), sr)
    kit['ohat'] = fft_filter(noise(0.35), sr, lo=6000) * np.exp(-t * 10) * 0.25
    t = seconds(int(0.5 * sr), sr)
    f = 105 + 60 * np.exp(-t * 12)
    kit['tom'] = np.sin(TWO_PI * np.cumsum(f) / sr) * np.exp(-t * 7) * 0.7
    f = 150 + 70 * np.exp(-t * 12)
    kit['tomhi'] = np.sin(TWO_PI * np.cumsum(f) / sr) * np.exp(-t * 8) * 0.6
    t = seconds(int(1.8 * sr), sr)
    kit['crash'] = fft_filter(noise(1.8), sr, lo=3500, hi=12000) * np.exp(-t * 2.4) * 0.4
    return kit


# Sixteen steps of a 4/4 bar (or twelve of a 3/4 bar); a letter is a hit:
# X loud, x normal, o soft.
DRUM_STYLES = {
    'rock': dict(kick='x.......x.x.....', snare='....X.......X...', hat='x.o.x.o.x.o.x.o.'),
    'march': dict(kick='x.......x.......', snare='X.oxo.x.X.oxo.xo', hat='................'),
    'drive': dict(kick='x..x..x.x..x..x.', snare='....X.......X...', hat='xoxoxoxoxoxoxoxo'),
    'halftime': dict(kick='x.........x.....', snare='........X.......', hat='x.o.x.o.x.o.x.o.'),
    'tribal': dict(kick='x..x....x..x....', snare='....X.......X...', hat='x.o.x.o.x.o.x.o.',
                   tom='..o...o...x.o.o.'),
    'waltz': dict(kick='x...........', snare='....o...o...', hat='x.o.x.o.x.o.'),
    'waltzdrive': dict(kick='x.....x.....', snare='....x...X...', hat='xoxoxoxoxoxo'),
    'none': dict(),
}
VEL = {'X': 1.0, 'x': 0.75, 'o': 0.4}


# Where each part stands between the speakers (-1 left, +1 right).
BUS_PAN = {'lead': 0.05, 'lead2': 0.35, 'harm': 0.0, 'arp': -0.35, 'bass': 0.0, 'drums': 0.0}
DRUM_PAN = {'hat': 0.3, 'ohat': 0.3, 'tomhi': -0.3, 'tom': 0.25, 'crash': -0.25}


# ================================================================ harmony


MODES = {
    'major': [0, 2, 4, 5, 7, 9, 11],
    'minor': [0, 2, 3, 5, 7, 8, 10],
    'dorian': [0, 2, 3, 5, 7, 9, 10],
    'mixolydian': [0, 2, 4, 5, 7, 9, 10],
}
ROMAN = {'i': 0, 'ii': 1, 'iii': 2, 'iv': 3, 'v': 4, 'vi': 5, 'vii': 6}


class Key:
    def __init__(self, root, mode):
        self.root = root          # MIDI note of the tonic in octave 4 or so
        self.steps = MODES[mode]

    def pitch(self, degree, raise7=False):
        """MIDI pitch of a scale degree counted from the tonic (may be
        negative or beyond 7)."""
        o, d = divmod(degree, 7)
        p = self.root + 12 * o + self.steps[d]
        if raise7 and d == 6 and self.steps[6] == 10:
            p += 1
        return p


def in_octave(p, low):
    """The pitch of p's note name in the octave from `low` up."""
    return low + (p - low) % 12


def parse_chord(sym):
    """'i', 'VI', 'V' ... to a scale degree, with a flag for a dominant
    chord whose third is raised (the leading note of a minor key)."""
    return ROMAN[sym.lower()], sym == 'V'


def chord_degrees(deg):
    return [deg, deg + 2, deg + 4]


# ================================================================ melody


RHYTHMS_4 = [
    [1, 1, 1, 1], [1.5, 0.5, 1, 1], [0.5, 0.5, 1, 2], [1, 0.5, 0.5, 2], [2, 1, 1],
    [0.5, 0.5, 0.5, 0.5, 1, 1], [1.5, 0.5, 2], [0.75, 0.25, 1, 1, 1], [1, 1, 2],
    [-0.5, 0.5, 1, 1, 1], [1, 1, 0.5, 0.5, 1],
    [0.5, 1, 0.5, 1, 1], [1, 0.5, 1, 0.5, 1], [1.5, 1.5, 1],
]
RHYTHMS_4_SLOW = [[2, 2], [3, 1], [1.5, 0.5, 2], [1, 1, 2], [2, 1, 1], [4]]
ENDINGS_4 = [[2, 2], [4], [3, 1], [1, 3]]
RHYTHMS_3 = [[1, 1, 1], [2, 1], [1.5, 0.5, 1], [0.5, 0.5, 1, 1], [1, 0.5, 0.5, 1], [-1, 1, 1]]
ENDINGS_3 = [[3], [2, 1]]


def phrase_rhythm(rng, bpb, bars, fast):
    """Onsets and lengths (in beats) for a phrase; the last bar settles on
    longer notes so the phrase breathes."""
    out = []
    pos = 0.0
    for b in range(bars):
        last = b == bars - 1
        if bpb == 3:
            pool = ENDINGS_3 if last else RHYTHMS_3
        else:
            pool = ENDINGS_4 if last else (RHYTHMS_4_SLOW if fast and rng.random() < 0.6 else RHYTHMS_4)
        pat = pool[int(rng.integers(0, len(pool)))]
        for d in pat:
            if d > 0:
                out.append((pos, d))
            pos += abs(d)
    return out


def phrase_contour(rng, n):
    steps = rng.choice([-2, -1, -1, 0, 1, 1, 2, 3, -3], size=n)
    return list(steps)


def realise(rhythm, contour, chord_at, start_deg, lo, hi, bpb, cadence_root=False):
    """Turns a rhythm and a step contour into scale degrees over the given
    chords: notes on strong beats take the nearest chord tone, the rest walk
    by the contour; the range is kept by reflecting at its edges."""
    notes = []
    cur = start_deg
    strong = (0, 2) if bpb == 4 else (0,)
    for i, ((on, dur), step) in enumerate(zip(rhythm, contour)):
        cand = cur + int(step) if i else cur
        if cand > hi:
            cand = hi - (cand - hi)
        if cand < lo:
            cand = lo + (lo - cand)
        deg, _ = chord_at(on)
        beat = on % bpb
        if abs(beat - round(beat)) < 1e-6 and int(round(beat)) in strong or dur >= 2:
            tones = chord_degrees(deg)
            opts = [c + 7 * o for c in tones for o in range(-3, 4)]
            cand = min(opts, key=lambda p: (abs(p - cand), p))
        if cadence_root and i == len(rhythm) - 1:
            opts = [deg + 7 * o for o in range(-3, 4)]
            cand = min(opts, key=lambda p: abs(p - cand))
        cur = cand
        notes.append((on, dur, cand, chord_at(on)[1]))
    return notes


# ================================================================ the arranger


class Track:
    def __init__(self, plan):
        self.plan = plan
        self.rng = np.random.default_rng(plan['seed'])
        self.key = Key(plan['root'], plan['mode'])
        self.bpb = plan.get('bpb', 4)
        self.beat = 60.0 / plan['tempo']
        self.events = {b: [] for b in ('lead', 'harm', 'bass', 'drums', 'arp', 'lead2')}
        self.kit = drum_kit(np.random.default_rng(plan['seed'] + 7))
        self.chord_spans = []   # (start beat, end beat, pitch classes) as sounded

    def at(self, beat):
        return int(round(beat * self.beat * SR))

    def note(self, bus, inst, beat, dur_beats, midi, vel, pan=None):
        # a few milliseconds of looseness keeps the parts from sounding
        # machine-stamped
        jitter = self.rng.normal(0, 0.004) if bus != 'drums' else 0.0
        if pan is None:
            pan = BUS_PAN[bus]
        self.events[bus].append((max(0, self.at(beat) + int(jitter * SR)), inst,
                                 midi_hz(midi), dur_beats * self.beat, vel, pan))

    def hit(self, name, beat, vel):
        # no two hits alike in strength, as with a drummer's hands
        vel *= 1 + 0.06 * self.rng.standard_normal()
        self.events['drums'].append((self.at(beat), name, 0, 0, vel, DRUM_PAN.get(name, 0.0)))

    # ---------------------------------------------------------- parts

    def chords_for(self, prog, bars, start_beat):
        """Per-bar chord list: a progression of n chords spread over the
        bars (one per bar, or two per bar when it is longer)."""
        per_bar = max(1, len(prog) // bars)
        out = []
        for i, sym in enumerate(prog):
            b = i // per_bar
            off = (i % per_bar) * self.bpb / per_bar
            out.append((start_beat + b * self.bpb + off, self.bpb / per_bar, parse_chord(sym)))
        return out

    def chord_lookup(self, chords, base):
        def f(on):
            beat = base + on
            cur = chords[0][2]
            for s, _, c in chords:
                if s <= beat + 1e-6:
                    cur = c
            return cur
        return f

    def pad(self, chords, inst, vel, octave_root):
        prev = None
        for s, d, (deg, raise7) in chords:
            tones = [self.key.pitch(x, raise7) for x in chord_degrees(deg)]
            # voice-lead: each chord takes the inversion closest to the last
            cands = []
            for inv in range(3):
                v = sorted(in_octave(p, octave_root) + (12 if j < inv else 0)
                           for j, p in enumerate(sorted(tones, key=lambda p: in_octave(p, octave_root))))
                cands.append(v)
            if prev is None:
                voicing = cands[0]
            else:
                voicing = min(cands, key=lambda v: sum(abs(a - b) for a, b in zip(v, prev)))
            prev = voicing
            self.chord_spans.append((s, s + d, {p % 12 for p in tones}))
            # the chord's voices spread across the stereo field
            for p, pan in zip(voicing, (-0.45, 0.1, 0.45)):
                self.note('harm', inst, s, d, p, vel, pan)

    def bass_line(self, chords, style, vel):
        for idx, (s, d, (deg, raise7)) in enumerate(chords):
            low = self.plan.get('bass_oct', 36)
            root = in_octave(self.key.pitch(deg), low)
            if root > low + 7:
                root -= 12
            # the chord's own third and fifth, so a diminished or minor chord
            # gets the right notes under it
            third = root + (self.key.pitch(deg + 2, raise7) - self.key.pitch(deg)) % 12
            fifth = root + (self.key.pitch(deg + 4, raise7) - self.key.pitch(deg)) % 12
            nxt = chords[(idx + 1) % len(chords)][2][0]
            if style == 'root8':
                for k in range(int(d * 2)):
                    self.note('bass', 'bass', s + k * 0.5, 0.45, root + (12 if k % 4 == 3 else 0), vel * (1 if k % 2 == 0 else 0.8))
            elif style == 'rootfifth':
                for k in range(int(d)):
                    self.note('bass', 'bass', s + k, 0.9, root if k % 2 == 0 else fifth, vel)
            elif style == 'march':
                for k in range(int(d)):
                    p = root if k % 2 == 0 else fifth - 12
                    self.note('bass', 'bass', s + k, 0.6, p, vel * (1 if k == 0 else 0.8))
            elif style == 'walk':
                target = in_octave(self.key.pitch(nxt), low)
                if target > low + 7:
                    target -= 12
                seq = [root, third, fifth, target - 1 if target > root else target + 1]
                for k in range(int(d)):
                    self.note('bass', 'bass', s + k, 0.9, seq[k % 4], vel)
            elif style == 'waltz':
                self.note('bass', 'bass', s, 0.9, root, vel)
                for k in range(1, int(d)):
                    self.note('bass', 'bass', s + k, 0.5, fifth if k == 1 else root + 12, vel * 0.6)
            elif style == 'long':
                self.note('bass', 'bass', s, d * 0.95, root, vel)

    def arpeggio(self, chords, inst, step, vel, octave_root, pattern=(0, 1, 2, 3, 2, 1)):
        for s, d, (deg, raise7) in chords:
            tones = [self.key.pitch(x, raise7) for x in chord_degrees(deg)]
            tones = sorted(in_octave(p, octave_root) for p in tones)
            tones = tones + [tones[0] + 12]
            k = 0
            pos = 0.0
            while pos < d - 1e-6:
                self.note('arp', inst, s + pos, step * 1.5, tones[pattern[k % len(pattern)]], vel * (1 if k % 2 == 0 else 0.7))
                pos += step
                k += 1

    def drums(self, start_beat, bars, style, fill_every=4, crash_first=True, intensity=1.0):
        pat = DRUM_STYLES[style]
        steps = 4 * self.bpb
        for b in range(bars):
            bar0 = start_beat + b * self.bpb
            fill = fill_every and (b % fill_every == fill_every - 1)
            for name, line in pat.items():
                for i, ch in enumerate(line[:steps]):
                    if ch == '.':
                        continue
                    if fill and i >= steps // 2 and name in ('snare', 'hat', 'tom'):
                        continue
                    self.hit(name, bar0 + i / 4, VEL[ch] * intensity)
            if fill:
                # a run over the second half of the bar into the next phrase
                for i in range(steps // 2, steps):
                    name = ('tomhi', 'tom')[(i * 2 // steps) % 2] if style in ('tribal', 'drive') else 'snare'
                    if style in ('waltz',) and i % 2:
                        continue
                    self.hit(name, bar0 + i / 4, 0.35 + 0.6 * (i - steps // 2) / (steps // 2))
            if b == 0 and crash_first:
                self.hit('crash', bar0, 0.8 * intensity)

    def melody(self, notes_deg, base_beat, inst, vel, bus='lead', octave=0, harmony_third=None):
        for on, dur, deg, raise7 in notes_deg:
            # over a dominant chord the melody takes the raised leading note
            # too, or it would grind against the harmony
            p = self.key.pitch(deg, raise7) + 12 * octave
            v = vel * (1.0 if (on % self.bpb) == 0 else 0.85)
            self.note(bus, inst, base_beat + on, dur * 0.95, p, v)
            if harmony_third:
                inst2, v2 = harmony_third
                self.note('lead2', inst2, base_beat + on, dur * 0.95, self.key.pitch(deg - 2, raise7) + 12 * octave, v * v2)

    # ---------------------------------------------------------- composition

    def make_section_tune(self, chords, base, bars, lo, hi, seed_rng):
        """Eight bars as four two-bar phrases: a, a' (new ending), a again,
        and a cadence that comes home to the chord's root."""
        fast = self.plan['tempo'] >= 136
        r1 = phrase_rhythm(seed_rng, self.bpb, 2, fast)
        c1 = phrase_contour(seed_rng, len(r1))
        c1b = c1[:max(1, len(c1) - 3)] + phrase_contour(seed_rng, len(c1) - max(1, len(c1) - 3))
        rc = phrase_rhythm(seed_rng, self.bpb, 2, fast)
        cc = phrase_contour(seed_rng, len(rc))
        look = self.chord_lookup(chords, base)
        start = (lo + hi) // 2
        out = []
        plan = [(r1, c1, False), (r1, c1b, False), (r1, c1, False), (rc, cc, True)]
        for p in range(bars // 2):
            r, c, cad = plan[p % 4]
            off = p * 2 * self.bpb
            seg = realise(r, c, lambda on, off=off: look(off + on), start, lo, hi, self.bpb, cad)
            out.extend((off + on, d, g, r7) for on, d, g, r7 in seg)
            start = seg[-1][2] if seg else start
        return out

    def render(self):
        sp = self.plan
        bpb = self.bpb
        sections = sp['form']
        beat = 0.0
        tunes = {}
        for sec in sections:
            kind, bars = sec['part'], sec['bars']
            prog = sp['prog'][sec.get('prog', 'A')]
            # the progression repeats to fill the section
            chords = []
            if len(prog) >= bars:
                chords = self.chords_for(prog, bars, beat)
            else:
                for r in range(bars // len(prog)):
                    chords += self.chords_for(prog, len(prog), beat + r * len(prog) * bpb)
            if kind == 'outro':
                deg = 0
                chords = [(beat, bars * bpb, (deg, False))]
            self.pad(chords, sec.get('pad', sp['pad']), sec.get('pad_vel', 0.5), sp.get('pad_oct', 55))
            if sec.get('bass', True):
                self.bass_line(chords, 'long' if kind == 'outro' else sec.get('bass_style', sp['bass']), 0.8)
            if sec.get('arp'):
                inst, step, vel = sec['arp']
                self.arpeggio(chords, inst, step, vel, sp.get('arp_oct', 64))
            if sec.get('drums', sp['drums']) and kind != 'outro':
                self.drums(beat, bars, sec.get('drums', sp['drums']), intensity=sec.get('dyn', 1.0),
                           crash_first=sec.get('crash', True))
            if kind == 'outro':
                self.hit('crash', beat, 0.8)
                self.hit('kick', beat, 1.0)
                if sp.get('timpani'):
                    self.note('bass', 'timpani', beat, 2, sp['root'] - 24, 0.9)
            tune_name = sec.get('tune')
            if tune_name:
                if tune_name not in tunes:
                    lo, hi = sp['range'] if tune_name == 'A' else (sp['range'][0] + 2, sp['range'][1] + 2)
                    tunes[tune_name] = self.make_section_tune(
                        chords, beat, bars, lo, hi,
                        np.random.default_rng(sp['seed'] * 31 + ord(tune_name)))
                lead = sec.get('lead', sp['lead'])
                self.melody(tunes[tune_name], beat, lead, sec.get('lead_vel', 0.8),
                            octave=sec.get('octave', 0), harmony_third=sec.get('thirds'))
            if sp.get('timpani') and kind in ('A', 'B') and sec.get('timp', True):
                for b in range(0, bars, 2):
                    self.note('bass', 'timpani', beat + b * bpb, 2, sp['root'] - 24 + (7 if b % 4 == 2 else 0), 0.5)
            beat += bars * bpb
        self.check_harmony()
        return self.mix(self.at(beat) + int(2.5 * SR))

    def check_harmony(self):
        """Every note of the chord and arpeggio parts, and the bass note at
        each change of chord, must belong to the chord that sounds then: a
        wrong transposition shows up here, not only to the ear."""
        def chord_at(sample):
            beat = sample / SR / self.beat
            for s, e, pcs in self.chord_spans:
                if s - 0.05 <= beat < e - 0.05:
                    return pcs, abs(beat - s) < 0.05
            return None, False
        for bus in ('harm', 'arp', 'bass'):
            for start, inst, f, dur, vel, pan in self.events[bus]:
                if inst == 'timpani':
                    continue
                pcs, at_change = chord_at(start)
                if pcs is None or (bus == 'bass' and not at_change):
                    continue
                pc = int(round(69 + 12 * np.log2(f / 440))) % 12
                assert pc in pcs, '%s: %s note %d outside chord %s at %.2f s' % (
                    self.plan['seed'], bus, pc, sorted(pcs), start / SR)

    def mix(self, n):
        sp = self.plan
        buses = {}
        rng = np.random.default_rng(sp['seed'] + 99)
        for bus, evs in self.events.items():
            buf = np.zeros((2, n + 4 * SR))
            for start, inst, f, dur, vel, pan in evs:
                if bus == 'drums':
                    snd = taper(self.kit[inst] * vel)
                else:
                    snd = taper(INSTRUMENTS[inst](f, dur, vel, rng))
                end = min(buf.shape[1], start + len(snd))
                # constant-power pan: -1 left, 0 centre, +1 right
                a = (pan + 1) * np.pi / 4
                buf[0, start:end] += np.cos(a) * snd[:end - start]
                buf[1, start:end] += np.sin(a) * snd[:end - start]
            buses[bus] = buf[:, :n]
        g = sp.get('gains', {})
        dry = (buses['lead'] * g.get('lead', 1.0) + buses['lead2'] * g.get('lead2', 0.7)
               + buses['harm'] * g.get('harm', 0.7) + buses['arp'] * g.get('arp', 1.0)
               + buses['bass'] * g.get('bass', 0.5) + buses['drums'] * g.get('drums', 0.8))
        send = (buses['lead'] + buses['lead2'] * 0.6 + buses['harm'] * 0.8 + buses['arp'] * 0.7
                + buses['drums'] * 0.15)
        # a different hall tail for each ear: the room sounds wide
        mono_send = send[0] + send[1]
        wet = np.stack([reverb(mono_send, sp.get('room', 1.6), np.random.default_rng(sp['seed'] + 5 + ch))
                        for ch in (0, 1)])
        out = dry + sp.get('wet', 0.22) * 0.7 * wet
        # fade the last second so the reverb tail ends in silence
        fade = int(1.0 * SR)
        out[:, -fade:] *= np.linspace(1, 0, fade) ** 2
        return out


def taper(x, ms=8):
    # a sound cut off mid-swing clicks; every sound ends on a short fade
    k = min(len(x) // 2, int(ms * SR / 1000))
    if k > 0:
        x = x.copy()
        x[-k:] *= np.linspace(1, 0, k)
    return x


def reverb(x, seconds_long, rng):
    """Convolution with a synthetic hall: decaying noise whose high end dies
    faster than its low end, plus a few early echoes."""
    n = int(seconds_long * SR)
    t = seconds(n)
    bright = rng.standard_normal(n) * np.exp(-t * 6.9 / seconds_long * 1.8)
    dark = fft_filter(rng.standard_normal(n), SR, hi=2500) * np.exp(-t * 6.9 / seconds_long)
    ir = 0.35 * fft_filter(bright, SR, lo=200) + fft_filter(dark, SR, lo=150)
    for d, g in ((0.023, 0.5), (0.041, 0.35), (0.067, 0.25)):
        ir[int(d * SR)] += g * 8
    ir[:int(0.01 * SR)] = 0
    ir /= np.sqrt(np.sum(ir ** 2))
    size = 1 << int(np.ceil(np.log2(len(x) + n)))
    y = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(ir, size), size)[:len(x)]
    return y


def master(x, target_rms=0.12, ceiling=0.93):
    """Equal loudness across tracks: scale to one RMS level, then round off
    the rare peaks above the ceiling instead of clipping them."""
    x = x - np.mean(x, axis=-1, keepdims=True)
    for _ in range(3):
        rms = np.sqrt(np.mean(x ** 2))
        x = x * (target_rms / rms)
        thr = ceiling * 0.8
        a = np.abs(x)
        over = a > thr
        x[over] = np.sign(x[over]) * (thr + (ceiling - thr) * np.tanh((a[over] - thr) / (ceiling - thr)))
    return x


# ================================================================ the tracks
# range: the melody's lowest and highest scale degree (0 = tonic near root).

TRACKS = {
    'bgm0': dict(  # marching to the field: D minor, brass over strings, snare march
        seed=100, root=62, mode='minor', tempo=112, lead='brass', pad='strings', bass='march',
        drums='march', range=(-2, 9), timpani=True,
        prog={'A': ['i', 'VI', 'III', 'VII', 'i', 'VI', 'iv', 'V'], 'B': ['iv', 'i', 'VI', 'V', 'iv', 'i', 'ii', 'V']},
        form=[dict(part='intro', bars=4, drums='march', dyn=0.7, crash=False),
              dict(part='A', bars=8, tune='A'),
              dict(part='A', bars=8, tune='A', thirds=('flute', 0.5), arp=('pluck', 0.5, 0.35)),
              dict(part='B', bars=8, prog='B', tune='B', lead='flute', drums='rock'),
              dict(part='A', bars=8, tune='A', octave=0, thirds=('brass', 0.45)),
              dict(part='outro', bars=2)]),
    'bgm1': dict(  # a bright skirmish: G major, flute and plucked arpeggios
        seed=200, root=67, mode='major', tempo=132, lead='flute', pad='strings', bass='rootfifth',
        drums='rock', range=(-3, 8),
        prog={'A': ['I', 'V', 'vi', 'IV', 'I', 'IV', 'V', 'I'], 'B': ['vi', 'IV', 'I', 'V', 'vi', 'IV', 'ii', 'V']},
        form=[dict(part='intro', bars=4, arp=('pluck', 0.5, 0.45), drums='halftime', crash=False),
              dict(part='A', bars=8, tune='A', arp=('pluck', 0.5, 0.4)),
              dict(part='A', bars=8, tune='A', arp=('bell', 0.5, 0.3), thirds=('flute', 0.5)),
              dict(part='B', bars=8, prog='B', tune='B', lead='brass', arp=('pluck', 0.25, 0.3)),
              dict(part='B', bars=8, prog='B', tune='B', lead='flute', thirds=('pluck', 0.6), arp=('pluck', 0.5, 0.3)),
              dict(part='A', bars=8, tune='A', arp=('pluck', 0.5, 0.4)),
              dict(part='outro', bars=2)]),
    'bgm2': dict(  # the charge: E minor, fast, driving drums and a biting lead
        seed=300, root=64, mode='minor', tempo=148, lead='saw', pad='strings', bass='root8',
        drums='drive', range=(-2, 8), bass_oct=28 + 12,
        prog={'A': ['i', 'VI', 'VII', 'i', 'iv', 'VI', 'V', 'V'], 'B': ['VI', 'VII', 'i', 'i', 'iv', 'V', 'i', 'V']},
        form=[dict(part='intro', bars=4, drums='halftime', crash=False),
              dict(part='A', bars=8, tune='A'),
              dict(part='A', bars=8, tune='A', thirds=('brass', 0.5)),
              dict(part='B', bars=8, prog='B', tune='B', lead='brass', arp=('bell', 0.5, 0.3)),
              dict(part='B', bars=8, prog='B', tune='B', lead='saw', drums='tribal'),
              dict(part='A', bars=8, tune='A', octave=0, thirds=('saw', 0.45)),
              dict(part='outro', bars=2)]),
    'bgm3': dict(  # a wary advance through the woods: A minor in three, harp lead
        seed=400, root=69, mode='minor', tempo=104, bpb=3, lead='pluck', pad='strings', bass='waltz',
        drums='waltz', range=(-3, 7),
        prog={'A': ['i', 'iv', 'VII', 'III', 'VI', 'iv', 'V', 'i'], 'B': ['VI', 'VII', 'III', 'i', 'iv', 'i', 'V', 'V']},
        form=[dict(part='intro', bars=4, arp=('pluck', 1.0, 0.35), crash=False),
              dict(part='A', bars=8, tune='A'),
              dict(part='A', bars=8, tune='A', lead='flute', arp=('pluck', 0.5, 0.35)),
              dict(part='B', bars=8, prog='B', tune='B', lead='flute', drums='waltzdrive'),
              dict(part='A', bars=8, tune='A', thirds=('flute', 0.5), drums='waltzdrive'),
              dict(part='outro', bars=2)]),
    'bgm4': dict(  # hold the line: C dorian, bells and a syncopated groove
        seed=500, root=60, mode='dorian', tempo=124, lead='bell', pad='strings', bass='root8',
        drums='rock', range=(0, 10), arp_oct=67,
        prog={'A': ['i', 'IV', 'i', 'IV', 'VII', 'IV', 'i', 'v'], 'B': ['III', 'VII', 'IV', 'i', 'III', 'VII', 'IV', 'IV']},
        form=[dict(part='intro', bars=4, arp=('bell', 0.25, 0.25), drums='halftime', crash=False),
              dict(part='A', bars=8, tune='A', arp=('pluck', 0.5, 0.3)),
              dict(part='A', bars=8, tune='A', lead='flute', arp=('bell', 0.25, 0.22)),
              dict(part='B', bars=8, prog='B', tune='B', lead='saw'),
              dict(part='A', bars=8, tune='A', thirds=('flute', 0.5), arp=('pluck', 0.5, 0.3)),
              dict(part='outro', bars=2)]),
    'bgm5': dict(  # banners high: F major, heroic brass with timpani
        seed=600, root=65, mode='major', tempo=120, lead='brass', pad='strings', bass='walk',
        drums='march', range=(-2, 9), timpani=True,
        prog={'A': ['I', 'IV', 'V', 'I', 'vi', 'IV', 'V', 'I'], 'B': ['IV', 'V', 'iii', 'vi', 'ii', 'V', 'I', 'V']},
        form=[dict(part='intro', bars=4, drums='march', dyn=0.6, crash=False),
              dict(part='A', bars=8, tune='A', drums='rock'),
              dict(part='A', bars=8, tune='A', thirds=('brass', 0.45), arp=('pluck', 0.5, 0.3)),
              dict(part='B', bars=8, prog='B', tune='B', lead='flute', drums='halftime'),
              dict(part='A', bars=8, tune='A', thirds=('flute', 0.5), drums='march'),
              dict(part='outro', bars=2)]),
    'bgm6': dict(  # outnumbered: B minor, urgent toms and a racing bass
        seed=700, root=59, mode='minor', tempo=156, lead='flute', pad='strings', bass='root8',
        drums='tribal', range=(0, 9), gains={'drums': 0.6},
        prog={'A': ['i', 'VII', 'VI', 'VII', 'i', 'VII', 'VI', 'V'], 'B': ['iv', 'VI', 'VII', 'i', 'iv', 'VI', 'V', 'V']},
        form=[dict(part='intro', bars=4, drums='tribal', dyn=0.7, crash=False),
              dict(part='A', bars=8, tune='A'),
              dict(part='A', bars=8, tune='A', lead='saw', thirds=('flute', 0.5)),
              dict(part='B', bars=8, prog='B', tune='B', lead='brass', drums='drive'),
              dict(part='B', bars=8, prog='B', tune='B', lead='saw', arp=('pluck', 0.25, 0.3), drums='drive'),
              dict(part='A', bars=8, tune='A', thirds=('saw', 0.45)),
              dict(part='outro', bars=2)]),
    'bgm7': dict(  # planning by the fire: Bb mixolydian, relaxed half-time
        seed=800, root=58, mode='mixolydian', tempo=100, lead='pluck', pad='strings', bass='rootfifth',
        drums='halftime', range=(0, 9),
        prog={'A': ['I', 'VII', 'IV', 'I', 'I', 'VII', 'IV', 'v'], 'B': ['IV', 'I', 'VII', 'IV', 'ii', 'IV', 'v', 'v']},
        form=[dict(part='intro', bars=4, arp=('pluck', 0.5, 0.35), drums='none'),
              dict(part='A', bars=8, tune='A', arp=('pluck', 0.5, 0.25)),
              dict(part='A', bars=8, tune='A', lead='flute'),
              dict(part='B', bars=8, prog='B', tune='B', lead='bell', drums='rock'),
              dict(part='A', bars=8, tune='A', thirds=('flute', 0.5)),
              dict(part='outro', bars=2)]),
    'opening': dict(  # the title: D major, stately brass fanfare over strings
        seed=900, root=62, mode='major', tempo=92, lead='brass', pad='strings', bass='long',
        drums='halftime', range=(0, 9), timpani=True,
        prog={'A': ['I', 'V', 'vi', 'IV', 'I', 'IV', 'V', 'V'], 'B': ['IV', 'I', 'V', 'vi', 'IV', 'I', 'V', 'I']},
        form=[dict(part='intro', bars=2, drums='none', timp=False),
              dict(part='A', bars=8, tune='A', bass_style='rootfifth'),
              dict(part='B', bars=8, prog='B', tune='B', thirds=('brass', 0.5), arp=('pluck', 0.5, 0.3),
                   bass_style='walk', drums='march'),
              dict(part='outro', bars=2)]),
    'ending': dict(  # defeat: C minor, slow strings and a lone flute
        seed=1000, root=60, mode='minor', tempo=66, lead='flute', pad='strings', bass='long',
        drums='none', range=(-3, 5), timpani=True, wet=0.32, room=2.4,
        prog={'A': ['i', 'VI', 'iv', 'V', 'i', 'iv', 'V', 'i']},
        form=[dict(part='A', bars=8, tune='A', pad_vel=0.55, timp=True),
              dict(part='outro', bars=2)]),
    'endingvic': dict(  # victory: Bb major fanfare with a snare roll
        seed=1100, root=58, mode='major', tempo=120, lead='brass', pad='strings', bass='march',
        drums='march', range=(2, 11), timpani=True,
        prog={'A': ['I', 'IV', 'V', 'I', 'IV', 'I', 'V', 'I']},
        form=[dict(part='A', bars=8, tune='A', thirds=('brass', 0.55)),
              dict(part='outro', bars=3)]),
}


# ================================================================ effects


def fx_time(sec):
    return seconds(int(sec * SR_FX), SR_FX)


def fx_destruction(rng):
    # a heavy thud, a crumbling noise tail and a falling groan
    t = fx_time(0.9)
    f = 110 * np.exp(-t * 2.5) + 35
    thud = np.sin(TWO_PI * np.cumsum(f) / SR_FX) * np.exp(-t * 5)
    crumble = fft_filter(rng.standard_normal(len(t)), SR_FX, lo=150, hi=2500) * np.exp(-t * 4)
    grit = fft_filter(rng.standard_normal(len(t)), SR_FX, lo=2000, hi=8000) * (rng.random(len(t)) < 0.02) * np.exp(-t * 3)
    return thud * 0.9 + crumble * 0.6 + grit * 2.0


def fx_move(rng):
    # three boot steps on earth with a rattle of kit
    t = fx_time(0.5)
    out = np.zeros(len(t))
    for k, at in enumerate((0.0, 0.15, 0.3)):
        s = int(at * SR_FX)
        tt = t[:len(t) - s]
        step = fft_filter(rng.standard_normal(len(tt)), SR_FX, lo=80, hi=900) * np.exp(-tt * 45)
        step += np.sin(TWO_PI * 90 * tt) * np.exp(-tt * 40) * 0.8
        jingle = fft_filter(rng.standard_normal(len(tt)), SR_FX, lo=5000) * np.exp(-tt * 35) * 0.25
        out[s:] += (step + jingle) * (0.8 + 0.2 * k)
    return out


def fx_end_turn(rng):
    # two soft horn notes, a fifth apart, then the tonic: the turn passes
    out = np.zeros(int(0.95 * SR_FX))
    for at, m, d in ((0.0, 67, 0.25), (0.22, 72, 0.6)):
        f = midi_hz(m)
        t = fx_time(d + 0.15)
        env = adsr(len(t), 0.03, 0.1, 0.8, 0.15, SR_FX, hold=d)
        tone = sum((1 / k) * np.sin(TWO_PI * k * f * t) * env ** (1 + 0.3 * k) for k in range(1, 8))
        s = int(at * SR_FX)
        out[s:s + len(tone)] += tone[:len(out) - s]
    return out


def fx_reinforce(rng):
    # a quick rising bugle call; short, since the game waits for it
    out = np.zeros(int(1.15 * SR_FX))
    seq = ((0.0, 60, 0.11), (0.12, 64, 0.11), (0.24, 67, 0.11), (0.36, 72, 0.55))
    for at, m, d in seq:
        f = midi_hz(m)
        t = fx_time(d + 0.18)
        env = adsr(len(t), 0.015, 0.08, 0.85, 0.18, SR_FX, hold=d)
        tone = sum((1 / k) * np.sin(TWO_PI * k * f * t) * env ** (1 + 0.25 * k) for k in range(1, 10))
        s = int(at * SR_FX)
        out[s:s + len(tone)] += tone[:len(out) - s]
    t = fx_time(0.3)
    roll = fft_filter(rng.standard_normal(len(t)), SR_FX, lo=1500, hi=7000) * (0.5 + 0.5 * np.sin(TWO_PI * 30 * t) ** 2) * np.exp(-t * 6)
    out[:len(roll)] += roll * 0.25
    return out


def fx_click(rng):
    t = fx_time(0.06)
    return (np.sin(TWO_PI * 1800 * t) * np.exp(-t * 120) + 0.5 * np.sin(TWO_PI * 3100 * t) * np.exp(-t * 200)
            + 0.3 * fft_filter(rng.standard_normal(len(t)), SR_FX, lo=3000) * np.exp(-t * 300))


def fx_hit(rng):
    # steel on steel: inharmonic ringing partials over a sharp noise burst
    t = fx_time(0.6)
    ring = sum(a * np.sin(TWO_PI * f * t) * np.exp(-t * d)
               for f, a, d in ((1230, 0.5, 9), (1870, 0.4, 11), (2790, 0.35, 13), (3650, 0.25, 16), (5210, 0.2, 20)))
    burst = fft_filter(rng.standard_normal(len(t)), SR_FX, lo=1500, hi=9000) * np.exp(-t * 40)
    thump = np.sin(TWO_PI * 140 * t) * np.exp(-t * 30)
    return ring * 0.8 + burst * 0.9 + thump * 0.6


def fx_whistle(rng):
    # a referee's whistle: a short blast and a long one, the pea rattling
    out = np.zeros(int(1.3 * SR_FX))
    for at, d in ((0.0, 0.22), (0.35, 0.8)):
        t = fx_time(d)
        rattle = 1 + 0.035 * np.sin(TWO_PI * 38 * t + rng.uniform(0, 6))
        f = 2850 * rattle * (1 + 0.01 * np.exp(-t * 20))
        ph = TWO_PI * np.cumsum(f) / SR_FX
        am = 0.75 + 0.25 * np.sin(TWO_PI * 38 * t)
        env = adsr(len(t), 0.015, 0.05, 0.9, 0.05, SR_FX)
        tone = (np.sin(ph) + 0.15 * np.sin(2 * ph)) * am * env
        air = fft_filter(rng.standard_normal(len(t)), SR_FX, lo=2000, hi=6000) * env * 0.12
        s = int(at * SR_FX)
        out[s:s + len(t)] += tone + air
    return out


EFFECTS = {
    'se0': fx_destruction, 'se1': fx_move, 'se2': fx_end_turn, 'se3': fx_reinforce,
    'se4': fx_click, 'se5': fx_hit, 'tm2_whistle000': fx_whistle,
}


# ================================================================ output


def write_wav(path, x, sr):
    """x: samples, or two rows (left, right) for stereo."""
    channels = 1 if x.ndim == 1 else x.shape[0]
    frames = x if x.ndim == 1 else x.T.reshape(-1)
    pcm = np.clip(np.round(frames * 32767), -32768, 32767).astype('<i2')
    with wave.open(path, 'wb') as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(pcm.tobytes())


def encode(wav, out, quality, name):
    # the stream serial is derived from the name, so a rebuild reproduces
    # the file byte for byte
    serial = zlib.crc32(name.encode()) & 0x7fffffff
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subprocess.run(['oggenc', '-Q', '-q', str(quality), '-s', str(serial), '-o', out, wav], check=True)


def main():
    content, work = sys.argv[1], sys.argv[2]
    only = set(sys.argv[3:])
    os.makedirs(work, exist_ok=True)
    for name, fn in EFFECTS.items():
        if only and name not in only:
            continue
        rng = np.random.default_rng(zlib.crc32(name.encode()))
        x = fn(rng)
        x = x / np.max(np.abs(x)) * 0.89
        wav = os.path.join(work, name + '.wav')
        write_wav(wav, x, SR_FX)
        encode(wav, os.path.join(content, 'data', 'se', name + '.dat'), 5, name)
        print('%-16s %5.2f s' % (name, len(x) / SR_FX))
    for name, plan in TRACKS.items():
        if only and name not in only:
            continue
        x = master(Track(plan).render())
        wav = os.path.join(work, name + '.wav')
        write_wav(wav, x, SR)
        encode(wav, os.path.join(content, 'data', 'music', name + '.dat'), 2, name)
        print('%-16s %5.1f s' % (name, x.shape[-1] / SR))


if __name__ == '__main__':
    main()
