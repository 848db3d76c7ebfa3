#!/usr/bin/env python3
"""The program's own figures, measured on whole processes as a player's machine runs them.

    bench/program_runs.py [--program build/app/talvrix] [--repeats 7] [--long]

Each figure is the median of --repeats runs, every run on a fresh data folder:

- start-up: wall time of `talvrix --headless --frames 1` (to the first home frame and out);
- one level from a cold start, and ten levels (`--headless --autoplay --levels N --seed 7`):
  game time (the `t` of the last event record) over the process's wall time, and peak RSS;
- frame times of the ten-level run (`--frame-times`): median, p99, p99.9 and worst, wall clock
  and processor time;
- with --long, the resident memory of one 200-level process when it prints level 10 and level 200.

Figures are noisy on a shared machine: compare runs made one after the other.
"""

import argparse
import json
import os
import re
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def run(program, args, data_dir):
    """Runs the program; returns (wall seconds, peak RSS KiB, stdout, stderr)."""
    start = time.perf_counter()
    child = subprocess.Popen([program, *args, "--data-dir", data_dir],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    out, err = child.communicate()
    wall = time.perf_counter() - start
    # Read in a forked helper that has no other child (run_isolated), so the children's peak
    # is this run's.
    rss = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    if child.returncode != 0:
        sys.exit(f"program_runs: {' '.join(args)} failed ({child.returncode}):\n{err[-2000:]}")
    return wall, rss, out, err


def run_isolated(program, args):
    """One run in a fresh data folder, its peak RSS read by a forked helper of its own."""
    read, write = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(read)
        with tempfile.TemporaryDirectory() as data:
            wall, rss, out, err = run(program, args, data)
            game = game_time(data)
        os.write(write, json.dumps([wall, rss, out, err, game]).encode())
        os._exit(0)
    os.close(write)
    chunks = []
    while True:
        chunk = os.read(read, 1 << 16)
        if not chunk:
            break
        chunks.append(chunk)
    os.close(read)
    os.waitpid(pid, 0)
    if not chunks:
        sys.exit("program_runs: a run failed")
    return json.loads(b"".join(chunks))


def game_time(data_dir):
    """Game seconds of the last event record, 0 when there is none."""
    path = os.path.join(data_dir, "events-analytics.jsonl")
    last = 0.0
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line:
                    last = max(last, float(json.loads(line).get("t", 0.0)))
    return last


def median(values):
    return statistics.median(values)


def startup(program, repeats):
    walls = [run_isolated(program, ["--headless", "--frames", "1"])[0] for _ in range(repeats)]
    rss = run_isolated(program, ["--headless", "--frames", "1"])[1]
    print(f"start-up to the first home frame: median {median(walls) * 1e3:.1f} ms "
          f"(min {min(walls) * 1e3:.1f}, max {max(walls) * 1e3:.1f}, {repeats} runs), "
          f"peak RSS {rss / 1024:.1f} MiB")


def levels(program, count, repeats, frame_times):
    args = ["--headless", "--autoplay", "--levels", str(count), "--seed", "7"]
    if frame_times:
        args.append("--frame-times")
    runs = [run_isolated(program, args) for _ in range(repeats)]
    walls = [r[0] for r in runs]
    ratios = [r[4] / r[0] for r in runs]
    rss = [r[1] for r in runs]
    print(f"{count} level(s) as the program: median {median(ratios):.0f}x real time "
          f"(game {runs[0][4]:.1f} s, wall median {median(walls) * 1e3:.0f} ms, "
          f"{repeats} runs), peak RSS median {median(rss) / 1024:.1f} MiB")
    if count >= 10:
        # The frame times of the run with the median wall time.
        middle = sorted(runs, key=lambda r: r[0])[len(runs) // 2]
        for line in middle[3].splitlines():
            if line.startswith("frame times"):
                print(f"  {line}")


def long_run(program):
    """Resident memory of one process when it prints level 10 and level 200."""
    with tempfile.TemporaryDirectory() as data:
        # Line-buffered, so that each level line is read as it is printed.
        child = subprocess.Popen(
            ["stdbuf", "-oL", program, "--headless", "--autoplay", "--levels", "200", "--seed", "7",
             "--data-dir", data], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        rss = {}
        for line in child.stdout:
            m = re.match(r"level (\d+):", line)
            if m and int(m.group(1)) in (10, 50, 100, 200):
                with open(f"/proc/{child.pid}/status", encoding="utf-8") as f:
                    for s in f:
                        if s.startswith("VmRSS:"):
                            rss[int(m.group(1))] = int(s.split()[1])
        child.wait()
    if 10 not in rss or 200 not in rss:
        sys.exit("program_runs: the 200-level run did not reach level 200")
    marks = ", ".join(f"level {k}: {v / 1024:.2f} MiB" for k, v in sorted(rss.items()))
    print(f"resident memory of one 200-level run: {marks}; "
          f"level 200 - level 10 = {(rss[200] - rss[10]) / 1024:+.2f} MiB")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--program", default=os.path.join(here, "..", "build", "app", "talvrix"))
    parser.add_argument("--repeats", type=int, default=7)
    parser.add_argument("--long", action="store_true", help="also the 200-level memory run")
    parser.add_argument("--no-frame-times", action="store_true",
                        help="for builds that do not know --frame-times")
    o = parser.parse_args()
    if not os.access(o.program, os.X_OK):
        sys.exit(f"program_runs: {o.program} is missing; build the talvrix target first")
    startup(o.program, o.repeats)
    levels(o.program, 1, o.repeats, False)
    levels(o.program, 10, o.repeats, not o.no_frame_times)
    if o.long:
        long_run(o.program)


if __name__ == "__main__":
    main()
