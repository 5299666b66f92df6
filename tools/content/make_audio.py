#!/usr/bin/env python3
"""Synthesises the game's music loop and sound effects.

Run from anywhere:  python3 tools/content/make_audio.py
It writes resources/Audio/*.ogg (mono, 22050 Hz, Ogg Vorbis through the
`oggenc` command of Debian's vorbis-tools). With --wav it keeps 16-bit WAV
files instead, for machines without oggenc.

Everything is made from sine partials, decaying envelopes and a little
seeded noise, so the output is the same on every run.
"""

import argparse
import math
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
AUDIO_DIR = ROOT / "resources" / "Audio"
RATE = 22050


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(buf, sound, start, gain=1.0, wrap=False):
    """Adds `sound` into `buf` from sample `start`; with wrap the tail that
    passes the end continues at the beginning (for seamless loops)."""
    n = len(buf)
    for i, s in enumerate(sound):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += s * gain


def tone(freq, seconds, partials=((1, 1.0),), decay=6.0, attack=0.004):
    """A struck tone: harmonic partials, each decaying faster the higher it is."""
    out = []
    count = int(seconds * RATE)
    for i in range(count):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-decay * t)
        v = 0.0
        for mult, amp in partials:
            v += amp * math.exp(-decay * (mult - 1) * 0.35 * t) * math.sin(2 * math.pi * freq * mult * t)
        out.append(v * env)
    return out


def noise_burst(seconds, decay, rng, lowpass=0.3):
    out = []
    y = 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        y += lowpass * (rng.uniform(-1, 1) - y)
        out.append(y * math.exp(-decay * t))
    return out


def normalise(buf, peak=0.85):
    top = max(1e-9, max(abs(s) for s in buf))
    return [s * peak / top for s in buf]


# Ranat-like mallet: strong fundamental, an inharmonic bar partial, a hint of
# the fourth harmonic.
MALLET = ((1, 1.0), (2.76, 0.35), (4.0, 0.12))
# Soft plucked bass.
BASS = ((1, 1.0), (2, 0.3), (3, 0.1))


def note_freq(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


def music_loop():
    """Eight bars of a gentle pentatonic tune over a drone, 96 beats/minute,
    exactly 10 seconds so it loops without a seam."""
    beat = 60 / 96 / 2  # eighth notes
    steps = 32
    length = steps * beat
    buf = silence(length)
    # D major pentatonic around D5, as semitones from A4.
    scale = {"D4": -7, "E4": -5, "F#4": -3, "A4": 0, "B4": 2, "D5": 5, "E5": 7, "F#5": 9, "A5": 12}
    melody = [
        "A4", None, "B4", "D5", "E5", None, "D5", "B4",
        "A4", None, "F#4", "A4", "B4", None, None, None,
        "D5", None, "E5", "F#5", "A5", None, "F#5", "E5",
        "D5", None, "B4", "A4", "D5", None, None, None,
    ]
    for i, name in enumerate(melody):
        if name is None:
            continue
        snd = tone(note_freq(scale[name]), 1.2, MALLET, decay=4.5)
        mix_into(buf, snd, int(i * beat * RATE), 0.5, wrap=True)
        # A quiet echo an octave down on the off-beat gives the ranat's
        # two-hand texture.
        if i % 4 == 0:
            echo = tone(note_freq(scale[name] - 12), 0.9, MALLET, decay=5.5)
            mix_into(buf, echo, int((i + 1) * beat * RATE), 0.18, wrap=True)
    bass_line = ["D4", "D4", "A4", "A4", "B4", "B4", "A4", "D4"]
    for bar, name in enumerate(bass_line):
        snd = tone(note_freq(scale[name] - 24), 1.6, BASS, decay=2.2, attack=0.02)
        mix_into(buf, snd, int(bar * 4 * beat * RATE), 0.55, wrap=True)
    # Small cymbal (ching) on every second beat.
    rng = random.Random(7)
    ching = [s * math.sin(2 * math.pi * 3200 * i / RATE) for i, s in enumerate(noise_burst(0.25, 18, rng, 0.9))]
    for i in range(0, steps, 4):
        mix_into(buf, ching, int(i * beat * RATE), 0.12, wrap=True)
    return normalise(buf, 0.6)


def button_click():
    rng = random.Random(1)
    buf = silence(0.07)
    mix_into(buf, noise_burst(0.03, 220, rng, 0.6), 0, 0.6)
    mix_into(buf, tone(1800, 0.06, ((1, 1.0),), decay=70), 0, 0.5)
    return normalise(buf, 0.7)


def piece_knock():
    """A piece set down on a wooden board."""
    rng = random.Random(2)
    buf = silence(0.18)
    mix_into(buf, tone(210, 0.18, ((1, 1.0), (2.3, 0.4), (3.9, 0.15)), decay=28), 0, 0.9)
    mix_into(buf, noise_burst(0.02, 300, rng, 0.5), 0, 0.5)
    return normalise(buf, 0.8)


def confirm_blip():
    buf = silence(0.2)
    mix_into(buf, tone(880, 0.12, ((1, 1.0), (2, 0.2)), decay=30), 0, 0.6)
    mix_into(buf, tone(1320, 0.12, ((1, 1.0), (2, 0.2)), decay=30), int(0.06 * RATE), 0.6)
    return normalise(buf, 0.7)


def arpeggio(semitones, spacing, tail, decay, partials=MALLET, gain=0.5):
    length = spacing * len(semitones) + tail
    buf = silence(length)
    for i, st in enumerate(semitones):
        mix_into(buf, tone(note_freq(st), tail, partials, decay=decay), int(i * spacing * RATE), gain)
    return buf


def success_draw():
    # A calm, unresolved figure: neither a win nor a loss.
    return normalise(arpeggio([0, 5, 7, 5], 0.14, 0.9, 4.0), 0.7)


def win_fanfare():
    buf = arpeggio([-7, -3, 0, 5], 0.11, 1.2, 3.5)
    chord = silence(1.4)
    for st in (5, 9, 12):
        mix_into(chord, tone(note_freq(st), 1.4, MALLET, decay=2.8), 0, 0.4)
    out = silence(0.11 * 4 + 1.5)
    mix_into(out, buf, 0)
    mix_into(out, chord, int(0.11 * 4 * RATE))
    return normalise(out, 0.75)


def game_over():
    return normalise(arpeggio([3, 0, -4, -9], 0.2, 1.1, 3.0, BASS, 0.6), 0.7)


SOUNDS = {
    "White_wowa": music_loop,
    "SFX_Button_Click": button_click,
    "Click_Standard_02": piece_knock,
    "Clicks_13": confirm_blip,
    "SFX_Success_02": success_draw,
    "SFX_Win": win_fanfare,
    "SFX_GameOver": game_over,
}


def write_wav(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wav", action="store_true", help="write WAV files instead of Ogg Vorbis")
    args = parser.parse_args()
    AUDIO_DIR.mkdir(parents=True, exist_ok=True)
    oggenc = shutil.which("oggenc")
    if not args.wav and not oggenc:
        sys.exit("make_audio: oggenc not found (apt-get install vorbis-tools), or use --wav")
    with tempfile.TemporaryDirectory() as tmp:
        for name, make in SOUNDS.items():
            samples = make()
            if args.wav:
                write_wav(AUDIO_DIR / f"{name}.wav", samples)
                continue
            wav = Path(tmp) / f"{name}.wav"
            write_wav(wav, samples)
            subprocess.run([oggenc, "-Q", "-q", "2", "-o", str(AUDIO_DIR / f"{name}.ogg"), str(wav)], check=True)


if __name__ == "__main__":
    main()
