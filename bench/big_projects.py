#!/usr/bin/env python3
"""Times rungwise's commands on generated plant-shaped exports of two sizes.

For each size it writes an L5K (and an L5X) with big_export.py and runs each
command on it REPETITIONS times in turn (so that both sides of a ratio meet
the same load), keeping the best time and the peak resident memory. It
prints, as the other benchmarks do, the ratios last:

  X1 xref / check, the time of the cross-reference against the check of the
     same file (goal within 2), at each size, and xref / import, against
     reading the file alone (no goal: a steadier yardstick than the check,
     whose rules change);
  X2 xref's time per byte at the larger size / at the smaller (goal near 1:
     linear);
  X3 each command's peak memory / the file's size (goal within 2).

    bench/big_projects.py RUNGWISE [--megabytes 20 60] [--repetitions 3]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run(command):
    """Seconds and peak resident bytes of one run, its output thrown away."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        child = subprocess.Popen(command, stdout=null, stderr=null)
        _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 1):  # 1: the check or xref found something
        sys.exit(f"{' '.join(command)} failed with {code}")
    return seconds, usage.ru_maxrss * 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("rungwise")
    parser.add_argument("--megabytes", type=float, nargs=2, default=(20, 60))
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--formats", nargs="+", default=("l5k", "l5x"))
    args = parser.parse_args()

    commands = {
        "check": ["check"],
        "import": ["import"],
        "xref": ["xref"],
        "xref csv": ["xref", "--format", "csv"],
        "xref json": ["xref", "--format", "json"],
    }
    results = {}  # (format, size, command) -> (best seconds, peak bytes)
    sizes = {}
    with tempfile.TemporaryDirectory(prefix="rungwise-big-") as directory:
        for form in args.formats:
            for megabytes in args.megabytes:
                path = os.path.join(directory,
                                    f"plant-{megabytes:g}.{form.upper()}")
                subprocess.run([sys.executable,
                                os.path.join(HERE, "big_export.py"),
                                "--format", form, "--megabytes",
                                str(megabytes), "-o", path], check=True,
                               stderr=subprocess.DEVNULL)
                sizes[(form, megabytes)] = os.path.getsize(path)
                for _ in range(args.repetitions):
                    for name, words in commands.items():
                        if name == "import":
                            words = ["import", path, "-o",
                                     os.path.join(directory, "out.txt")]
                        else:
                            words = words + [path]
                        seconds, peak = run([args.rungwise] + words)
                        key = (form, megabytes, name)
                        best, most = results.get(key, (seconds, peak))
                        results[key] = (min(best, seconds), max(most, peak))
                os.remove(path)

    load = os.getloadavg()[0]
    print(f"\nBig generated exports (load average {load:.1f}; best of "
          f"{args.repetitions}):")
    for (form, megabytes, name), (seconds, peak) in results.items():
        size = sizes[(form, megabytes)]
        print(f"  {form.upper()} {size / 1e6:6.1f} MB  {name:10s} "
              f"{seconds:7.2f} s  {peak / 1e6:8.1f} MB peak")
    small, large = args.megabytes
    for form in args.formats:
        for megabytes in args.megabytes:
            ratio = (results[(form, megabytes, "xref")][0] /
                     results[(form, megabytes, "check")][0])
            read = (results[(form, megabytes, "xref")][0] /
                    results[(form, megabytes, "import")][0])
            print(f"X1 {form.upper()} {sizes[(form, megabytes)] / 1e6:.0f} MB:"
                  f" xref / check = {ratio:.2f} (goal <= 2); xref / import = "
                  f"{read:.2f}")
        per_byte = [results[(form, m, "xref")][0] / sizes[(form, m)]
                    for m in args.megabytes]
        print(f"X2 {form.upper()}: xref time per byte, {large:g} MB / "
              f"{small:g} MB = {per_byte[1] / per_byte[0]:.2f} (goal near 1)")
        for name in commands:
            ratio = (results[(form, large, name)][1] /
                     sizes[(form, large)])
            print(f"X3 {form.upper()} {sizes[(form, large)] / 1e6:.0f} MB: "
                  f"{name} peak memory / file size = {ratio:.2f} "
                  "(goal <= 2)")


if __name__ == "__main__":
    main()
