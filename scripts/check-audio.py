#!/usr/bin/env python3
"""Checks a recording of the game's audio output against the run's log: the recording must be
whole frames of the expected format, no sample may reach full scale, and sound must be heard at
the moments the log names.

  check-audio.py --log FILE [--moment NAME]... [--min-rms R] [--full-scale X] RECORDING

The recording is what SDL's disk audio driver writes: raw interleaved samples in the format the
game opened the device with (32-bit float, native byte order, stereo, 44.1 kHz), no header.
The game logs the device's format ("audio: 44100 Hz, 2 channels on 'disk'"), and the autopilot
logs "autopilot: NAME begins|taken|ends at audio frame N" when a moment's stretch starts, when its
picture is taken and when the stretch is over. The frame counts are those of the mixer's output,
which is what the driver writes, so the stretch is cut from the recording exactly (give or take
one device buffer).
"""
import argparse
import array
import math
import re
import sys

RATE = 44100
CHANNELS = 2
SAMPLE_BYTES = 4
# A buffer the device had mixed but not yet written when the log line was printed, and the time
# the game needs to start a sound after its stretch begins, both fall inside this margin.
SLACK_FRAMES = RATE // 4

LINE = re.compile(r"autopilot: (\w+) (begins|taken|ends) at audio frame (\d+)")


def read_recording(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) % (SAMPLE_BYTES * CHANNELS):
        raise ValueError("%d bytes are not whole frames of %d-channel 32-bit samples"
                         % (len(data), CHANNELS))
    samples = array.array("f")
    samples.frombytes(data)
    return samples


def device_faults(log):
    """The game logs the format the device was opened with: it must be the one read here."""
    with open(log, encoding="utf-8", errors="replace") as f:
        found = re.search(r"audio: (\d+) Hz, (\d+) channels on '([^']*)'", f.read())
    if not found:
        return ["the log says no audio device was opened"]
    rate, channels, driver = int(found.group(1)), int(found.group(2)), found.group(3)
    if (rate, channels, driver) != (RATE, CHANNELS, "disk"):
        return ["the device ran at %d Hz with %d channels on '%s', not %d Hz stereo on 'disk'"
                % (rate, channels, driver, RATE)]
    return []


def moment_stretches(log):
    """Maps each moment to its (first frame, last frame): from its last "begins" line before its
    first "taken" line (a stretch may begin again, in a later level, before its picture comes) to
    the first "ends" line after that, or to the "taken" line when none follows."""
    lines = []
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            found = LINE.search(line)
            if found:
                lines.append((found.group(1), found.group(2), int(found.group(3))))
    stretches = {}
    for name in {name for name, _, _ in lines}:
        mine = [(what, frame) for n, what, frame in lines if n == name]
        taken = next((i for i, (what, _) in enumerate(mine) if what == "taken"), None)
        if taken is None:
            continue
        begin = next((i for i in range(taken, -1, -1) if mine[i][0] == "begins"), taken)
        end = next((i for i in range(begin, len(mine)) if mine[i][0] == "ends"), taken)
        stretches[name] = (mine[begin][1], max(mine[end][1], mine[taken][1]))
    return stretches


def levels(samples, full_scale):
    """Sum of squares, peak, samples sounding, samples at or past `full_scale`, samples that are
    not numbers."""
    squares = 0.0
    peak = 0.0
    sounding = clipped = bad = 0
    for x in samples:
        a = abs(x)
        if a != a or a == math.inf:
            bad += 1
            continue
        squares += x * x
        if a > 1e-4:
            sounding += 1
            if a >= full_scale:
                clipped += 1
            if a > peak:
                peak = a
    return squares, peak, sounding, clipped, bad


def rms(squares, count):
    return math.sqrt(squares / count) if count else 0.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--log", required=True)
    parser.add_argument("--moment", action="append", default=[])
    parser.add_argument("--min-rms", type=float, default=0.005)
    parser.add_argument("--full-scale", type=float, default=0.999)
    parser.add_argument("recording")
    args = parser.parse_args()
    try:
        samples = read_recording(args.recording)
    except (OSError, ValueError) as e:
        print("FAIL %s: %s" % (args.recording, e))
        return 1
    frames = len(samples) // CHANNELS
    faults = device_faults(args.log)
    if frames == 0:
        faults.append("the recording is empty")
    squares, peak, sounding, clipped, bad = levels(samples, args.full_scale)
    print("  %s: %.1f s, peak %.4f, RMS %.4f, %d of %d sounding samples at |x| >= %g"
          % (args.recording, frames / RATE, peak, rms(squares, len(samples)), clipped, sounding,
             args.full_scale))
    if bad or peak > 16.0:
        # Far beyond what a float mix holds: the samples are not 32-bit floats.
        faults.append("%d samples are not numbers and the peak is %g: not 32-bit float samples"
                      % (bad, peak))
    elif clipped:
        faults.append("%d samples at full scale (peak %.4f)" % (clipped, peak))

    stretches = moment_stretches(args.log)
    for name in args.moment:
        if name not in stretches:
            faults.append("the log does not say when %s was" % name)
            continue
        first, last = stretches[name]
        if last > frames:
            faults.append("%s ends at frame %d, past the recording's end (%d): the log and the "
                          "recording do not match" % (name, last, frames))
            continue
        last = min(frames, last + SLACK_FRAMES)
        part = samples[first * CHANNELS:last * CHANNELS]
        part_squares, part_peak, _, _, _ = levels(part, args.full_scale)
        level = rms(part_squares, len(part))
        print("  %s: %.2f s from %.2f s (frames %d-%d), RMS %.4f, peak %.4f"
              % (name, (last - first) / RATE, first / RATE, first, last, level, part_peak))
        if level < args.min_rms:
            faults.append("%s is nearly silent (RMS %.4f, floor %.4f)" % (name, level, args.min_rms))
    if faults:
        print("FAIL %s: %s" % (args.recording, "; ".join(faults)))
        return 1
    print("ok   %s" % args.recording)
    return 0


if __name__ == "__main__":
    sys.exit(main())
