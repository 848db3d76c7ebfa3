#!/usr/bin/env python3
"""Checks the window smoke test's output: every screenshot must show a picture (not blank, not
nearly one colour), and the frame times the program printed must stay under a bound.

  check-screenshots.py [--max-frame-ms MS] [--max-first-frame-ms MS] [--log FILE]... PNG...

Reads PNG files with the standard library only (8-bit greyscale, RGB or RGBA, not interlaced).
"""
import argparse
import re
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos = 8
    width = height = depth = colour = interlace = None
    idat = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = {0: 1, 2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError("unsupported PNG (depth %s, colour type %s)" % (depth, colour))
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    i = 0
    for _ in range(height):
        kind = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def picture_faults(path):
    width, height, channels, rows = read_png(path)
    if width < 64 or height < 64:
        return ["only %dx%d pixels" % (width, height)]
    counts = {}
    total = 0
    lum_sum = 0.0
    lum_sq = 0.0
    step = max(1, min(width, height) // 200)
    for y in range(0, height, step):
        row = rows[y]
        for x in range(0, width, step):
            px = row[x * channels:x * channels + 3] if channels >= 3 else row[x:x + 1] * 3
            r, g, b = px[0], px[1], px[2]
            key = (r >> 4, g >> 4, b >> 4)
            counts[key] = counts.get(key, 0) + 1
            lum = 0.299 * r + 0.587 * g + 0.114 * b
            lum_sum += lum
            lum_sq += lum * lum
            total += 1
    mean = lum_sum / total
    spread = max(0.0, lum_sq / total - mean * mean) ** 0.5
    dominant = max(counts.values()) / total
    faults = []
    if len(counts) < 24:
        faults.append("only %d distinct colours" % len(counts))
    if dominant > 0.9:
        faults.append("%.0f%% of the picture is one colour" % (dominant * 100))
    if spread < 10.0:
        faults.append("brightness hardly varies (spread %.1f)" % spread)
    return faults


def frame_faults(log, max_ms, max_first_ms):
    faults = []
    with open(log, encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = re.findall(r"frame-times frames=(\d+) first_ms=([\d.e+-]+) mean_ms=([\d.e+-]+) "
                       r"worst_ms=([\d.e+-]+) worst_frame=(\d+)", text)
    if not found:
        return ["no frame-times line"]
    for frames, first, mean, worst, worst_frame in found:
        print("  %s: %s frames, first %.1f ms, mean %.1f ms, worst %.1f ms (frame %s)"
              % (log, frames, float(first), float(mean), float(worst), worst_frame))
        if float(worst) > max_ms:
            faults.append("frame %s took %.0f ms (bound %.0f ms)" % (worst_frame, float(worst), max_ms))
        if float(first) > max_first_ms:
            faults.append("the first frame took %.0f ms (bound %.0f ms)" % (float(first), max_first_ms))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--max-frame-ms", type=float, default=400.0)
    parser.add_argument("--max-first-frame-ms", type=float, default=3000.0)
    parser.add_argument("--log", action="append", default=[])
    parser.add_argument("pictures", nargs="*")
    args = parser.parse_args()
    failed = False
    for path in args.pictures:
        try:
            faults = picture_faults(path)
        except (OSError, ValueError, zlib.error) as e:
            faults = [str(e)]
        print("%s %s%s" % ("FAIL" if faults else "ok  ", path, ": " + "; ".join(faults) if faults else ""))
        failed = failed or bool(faults)
    for log in args.log:
        faults = frame_faults(log, args.max_frame_ms, args.max_first_frame_ms)
        if faults:
            print("FAIL %s: %s" % (log, "; ".join(faults)))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
