#!/usr/bin/python3
"""Writes the game's sounds into the content folder, in the order of the
game's media list:

    make_sounds.py --out CONTENT_DIR

gives CONTENT_DIR/sound/<name>.wav for engine, laser, explode1 to explode3,
impact, enginestop and beep: mono 16-bit PCM at 44100 Hz, each short enough
for its slot of the resource pack (a sound memblock of 12 header bytes and
the samples).

Every sound is synthesised here with numpy from fixed seeds: tones, filtered
noise and envelopes, so the output is the same on every run.
"""

import argparse
import math
import os
import sys

import numpy as np

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "contentlib"))
import contentlib as cl  # noqa: E402

RATE = 44100

# The most bytes each sound's memblock may take in the pack: 12 header bytes
# and 2 bytes a sample.
SLOTS = {"engine": 300000, "laser": 110000, "explode1": 600000, "explode2": 600000, "explode3": 600000,
         "impact": 150000, "enginestop": 245572, "beep": 30000}


def seconds(n):
    return np.arange(int(round(n * RATE))) / RATE


def band_noise(gen, count, low, high, tilt=0.0):
    """Noise with its energy between low and high Hz, made in the frequency
    domain: random phases, magnitudes falling by tilt dB per octave. It is
    one period of a periodic signal, so its end runs on into its start."""
    spectrum = np.zeros(count // 2 + 1, complex)
    freqs = np.fft.rfftfreq(count, 1.0 / RATE)
    band = (freqs >= low) & (freqs <= high) & (freqs > 0)
    phases = gen.random(band.sum()) * 2 * np.pi
    magnitudes = (freqs[band] / max(low, 1.0)) ** (tilt / 6.02)
    spectrum[band] = magnitudes * np.exp(1j * phases)
    out = np.fft.irfft(spectrum, count)
    return out / (np.abs(out).max() or 1)


def envelope(count, attack, decay_time):
    """Linear attack over attack seconds, then exponential decay with the
    time constant decay_time."""
    t = np.arange(count) / RATE
    return np.where(t < attack, t / attack, np.exp(-np.maximum(t - attack, 0) / decay_time))


def fade_out(signal, length):
    """Ends a sound on silence over its last length seconds."""
    n = min(len(signal), int(length * RATE))
    out = signal.copy()
    out[len(signal) - n:] *= np.linspace(1, 0, n) ** 2
    return out


def to_pcm(signal, peak):
    """Scales the signal to the peak (a share of full scale) and rounds it
    to 16-bit samples."""
    scaled = signal / np.abs(signal).max() * peak * 32767
    return np.clip(np.rint(scaled), -32767, 32767).astype(np.int16)


# --- the sounds ----------------------------------------------------------------

ENGINE_SECONDS = 3.0


def engine():
    """The engine hum: a loop of 3 seconds, so every part of it has a whole
    number of cycles in the loop (frequencies on a 1/3 Hz grid) and the end
    runs on into the start. A low drone with its harmonics, a throb, a
    turbine whine and a breath of rumble; rich enough to sound like an
    engine from 0.3 to 1.2 times its rate."""
    count = int(ENGINE_SECONDS * RATE)
    t = np.arange(count) / RATE
    grid = 1.0 / ENGINE_SECONDS

    def tone(freq, amplitude, phase):
        f = round(freq / grid) * grid  # on the loop's grid
        return amplitude * np.sin(2 * np.pi * f * t + phase)

    gen = cl.rng(501)
    drone = sum(tone(82 * k, 1.0 / k ** 0.9, gen.random() * 6.283) for k in range(1, 13))
    # a second voice slightly apart beats against the first
    drone += 0.6 * sum(tone(82.666 * k, 0.8 / k, gen.random() * 6.283) for k in range(1, 9))
    throb = 1 + 0.18 * np.sin(2 * np.pi * round(6 / grid) * grid * t)
    whine = tone(1312, 0.10, 0.3) + tone(1968, 0.05, 1.1) + tone(2624, 0.025, 2.0)
    rumble = band_noise(gen, count, 40, 900, tilt=-6)
    hiss = band_noise(gen, count, 1500, 6000, tilt=-3)
    signal = drone * throb + whine * 4 + rumble * 1.6 + hiss * 0.25
    return to_pcm(signal, 0.7)


def laser():
    """A laser shot: a bright chirp falling from 2200 to 330 Hz with a
    square-ish edge, at full strength within 3 ms, mostly spent by 80 ms,
    and a short tail, silent by 300 ms."""
    t = seconds(0.3)
    freq = 330 + 1870 * np.exp(-t / 0.045)
    phase = 2 * np.pi * np.cumsum(freq) / RATE
    body = np.sin(phase) + 0.35 * np.sin(2 * phase) + 0.18 * np.sin(3 * phase + 0.5)
    gen = cl.rng(601)
    fizz = band_noise(gen, len(t), 2000, 9000) * np.exp(-t / 0.012)
    env = envelope(len(t), 0.003, 0.035)
    signal = fade_out(body * env + 0.35 * fizz, 0.05)
    return to_pcm(signal, 0.89)


def explosion(seed, length, rumble_cut, crack, debris):
    """An explosion: a crack of broad noise, then a low rumble that swells a
    little and dies over seconds, with debris crackling in it. The rumble
    stays below a few hundred Hz, so the sound still booms at half rate."""
    gen = cl.rng(seed)
    count = int(length * RATE)
    t = np.arange(count) / RATE
    rumble = band_noise(gen, count, 20, rumble_cut, tilt=-4)
    rumble *= (1 - np.exp(-t / 0.04)) * np.exp(-t / (length * 0.28))
    boom = np.sin(2 * np.pi * (38 + 30 * np.exp(-t / 0.3)) * t) * np.exp(-t / 0.6) * 0.8
    blast = band_noise(gen, count, 150, 7000, tilt=-3) * np.exp(-t / crack)
    crackle = np.zeros(count)
    for _ in range(debris):
        start = int(gen.random() ** 1.6 * (count - 4000))
        n = int(400 + gen.random() * 2500)
        k = np.arange(n)
        burst = band_noise(gen, n, 600, 5000) * np.exp(-k / (n * 0.2)) * np.minimum(k / 60.0, 1)
        crackle[start:start + n] += burst * (0.15 + 0.35 * gen.random()) * math.exp(-start / RATE / length * 3)
    signal = rumble * 1.2 + boom + blast * 0.9 + crackle
    return to_pcm(fade_out(signal, 0.4), 0.93)


def impact():
    """A hull impact: a dull thud with the ring of struck metal (a few
    inharmonic modes dying at their own rates) and a scrape of noise."""
    gen = cl.rng(701)
    t = seconds(1.2)
    thud = np.sin(2 * np.pi * (60 + 50 * np.exp(-t / 0.05)) * t) * np.exp(-t / 0.12)
    ring = np.zeros(len(t))
    for freq, amp, decay in ((187, 0.5, 0.5), (421, 0.45, 0.35), (733, 0.35, 0.25), (1163, 0.25, 0.18),
                             (1687, 0.15, 0.12)):
        ring += amp * np.sin(2 * np.pi * freq * t + gen.random() * 6.283) * np.exp(-t / decay)
    hit = band_noise(gen, len(t), 200, 8000, tilt=-3) * np.exp(-t / 0.03)
    env = np.minimum(t / 0.002, 1)
    signal = fade_out((thud * 1.2 + ring * 0.8 + hit) * env, 0.2)
    return to_pcm(signal, 0.92)


def engine_stop():
    """The engine cutting out: the hum's drone falling in pitch and dying,
    with a release of air. It plays at volume 5, so it is made as loud as a
    sound can be: driven into a soft saturation and scaled to full scale."""
    gen = cl.rng(801)
    t = seconds(2.4)
    pitch = 0.3 + 0.7 * np.exp(-t / 0.6)
    phase = 2 * np.pi * np.cumsum(82 * pitch) / RATE
    drone = sum(np.sin(k * phase + gen.random() * 6.283) / k ** 0.9 for k in range(1, 11))
    drone *= np.exp(-t / 0.9)
    clunk = np.sin(2 * np.pi * 55 * t) * np.exp(-t / 0.08) * 1.5
    air = band_noise(gen, len(t), 800, 9000, tilt=-2) * np.exp(-t / 0.5) * np.minimum(t / 0.05, 1)
    signal = drone + clunk + air * 0.4
    signal = np.tanh(2.0 * signal / np.abs(signal).max())
    return to_pcm(fade_out(signal, 0.3), 0.999)


def beep():
    """An interface tone: 0.15 s of 1320 Hz with its octave, soft edges."""
    t = seconds(0.15)
    tone = np.sin(2 * np.pi * 1320 * t) + 0.3 * np.sin(2 * np.pi * 2640 * t)
    edge = np.minimum(np.minimum(t / 0.005, 1), np.minimum((t[-1] - t) / 0.03, 1))
    return to_pcm(tone * edge, 0.6)


SOUNDS = [
    ("engine", engine),
    ("laser", laser),
    ("explode1", lambda: explosion(901, 4.0, 260, 0.08, 14)),
    ("explode2", lambda: explosion(902, 5.0, 180, 0.12, 22)),
    ("explode3", lambda: explosion(903, 4.5, 340, 0.05, 30)),
    ("impact", impact),
    ("enginestop", engine_stop),
    ("beep", beep),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", required=True, help="the content folder")
    args = parser.parse_args()
    for name, make in SOUNDS:
        samples = make()
        if 12 + 2 * len(samples) > SLOTS[name]:
            sys.exit("%s: %d samples do not fit its slot of %d bytes" % (name, len(samples), SLOTS[name]))
        cl.write_wav(os.path.join(args.out, "sound", name + ".wav"), samples, RATE)


if __name__ == "__main__":
    main()
