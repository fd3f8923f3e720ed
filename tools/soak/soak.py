#!/usr/bin/env python3
"""Soak run: the autoplay bot plays the whole game for N game-minutes on each of M seeds under the
sanitizer build, then reloads a level 100 times. Reports crashes, sanitizer reports, warnings by
kind, peak memory, and the memory after 10 and after 100 level reloads (which must be flat).

    tools/soak/soak.py --minutes 8 --seeds 8 --jobs 4      # an hour of game time over eight seeds

Exit code 0 when nothing crashed, no sanitizer spoke, no reference was missing and the memory
after 100 reloads is within --flat-mb of the memory after 10; 1 otherwise.
"""

import argparse
import collections
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SANITIZER = re.compile(r"(ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|WARNING: ThreadSanitizer|"
                       r"SUMMARY: UndefinedBehaviorSanitizer)")


def warning_kind(line):
    """A warning's kind: its text with names, numbers and paths taken out."""
    text = line[len("warning: "):]
    text = re.sub(r"'[^']*'|\"[^\"]*\"", "'…'", text)
    text = re.sub(r"\(Clone\)", "", text)
    text = re.sub(r"-?\d+(\.\d+)?", "N", text)
    return text.strip()


def run(game, args, env):
    with tempfile.TemporaryDirectory(prefix="mh-soak-") as data:
        cmd = ["nice", game, "--headless", "--data-dir", data, "--assets", os.path.join(ROOT, "assets")] + args
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, check=False)
        return p.returncode, p.stdout.decode("utf-8", "replace")


def peak_mb(out):
    m = re.findall(r"autoplay: peak memory ([\d.]+) MB", out)
    return float(m[-1]) if m else 0.0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--minutes", type=float, default=8.0, help="game minutes per seed")
    ap.add_argument("--seeds", type=int, default=8, help="how many seeds (1..M)")
    ap.add_argument("--jobs", type=int, default=4, help="runs at once (at most 4)")
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "asan", "app", "monsterhero"))
    ap.add_argument("--reloads", type=int, default=100, help="level reloads in the memory run")
    ap.add_argument("--flat-mb", type=float, default=16.0, help="allowed growth from 10 to 100 reloads")
    ap.add_argument("--keep", help="folder to keep every run's output in")
    a = ap.parse_args()
    jobs = max(1, min(a.jobs, 4))
    env = dict(os.environ)
    # Leaks count as sanitizer reports; the display server's libraries are not ours (headless).
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")

    runs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = {}
        for seed in range(1, a.seeds + 1):
            args = ["--autoplay", "--seed", str(seed), "--seconds", str(a.minutes * 60.0)]
            futures[pool.submit(run, a.game, args, env)] = "seed %d" % seed
        reload_args = ["--autoplay", "--level", "1", "--autoplay-reload-every", "2",
                       "--autoplay-reloads", str(a.reloads)]
        futures[pool.submit(run, a.game, reload_args, env)] = "reloads"
        for f in concurrent.futures.as_completed(futures):
            runs[futures[f]] = f.result()

    crashes, sanitizer, warnings = [], [], collections.Counter()
    examples = {}
    failed = False
    for name, (code, out) in sorted(runs.items()):
        if a.keep:
            os.makedirs(a.keep, exist_ok=True)
            with open(os.path.join(a.keep, name.replace(" ", "_") + ".log"), "w") as f:
                f.write(out)
        if code not in (0, 1):
            crashes.append("%s: exit code %d" % (name, code))
        for line in out.splitlines():
            if SANITIZER.search(line):
                sanitizer.append("%s: %s" % (name, line.strip()))
            if line.startswith("warning: "):
                kind = warning_kind(line)
                warnings[kind] += 1
                examples.setdefault(kind, line)

    print("soak: %d seeds x %.1f game minutes (%.1f game minutes in all)" % (a.seeds, a.minutes, a.seeds * a.minutes))
    for name, (code, out) in sorted(runs.items()):
        if name == "reloads":
            continue
        total = re.findall(r"^autoplay: total .*$", out, re.M)
        print("  %s: exit %d, peak %.1f MB; %s" % (name, code, peak_mb(out), total[-1] if total else "no summary"))
    print("crashes: %d" % len(crashes))
    for c in crashes:
        print("  " + c)
    print("sanitizer reports: %d" % len(sanitizer))
    for s in sanitizer[:20]:
        print("  " + s)
    print("warnings by kind:")
    for kind, n in warnings.most_common():
        print("  %6d  %s" % (n, kind))
        print("          e.g. %s" % examples[kind])
    missing = sum(n for kind, n in warnings.items() if "MissingReference" in kind)
    peaks = [peak_mb(out) for name, (code, out) in runs.items() if name != "reloads"]
    print("peak memory: %.1f MB" % (max(peaks) if peaks else 0.0))

    code, out = runs["reloads"]
    found = re.findall(r"after (\d+) level reloads: live heap ([\d.]+) MB, resident ([\d.]+) MB", out)
    mem = dict((int(n), (float(h), float(r))) for n, h, r in found)
    if 10 in mem and a.reloads in mem:
        growth = mem[a.reloads][0] - mem[10][0]
        flat = growth <= a.flat_mb
        print("live heap after 10 reloads: %.1f MB, after %d: %.1f MB (%+.1f MB, %s); resident %.1f -> %.1f MB" %
              (mem[10][0], a.reloads, mem[a.reloads][0], growth, "flat" if flat else "GROWING", mem[10][1],
               mem[a.reloads][1]))
        failed |= not flat
    else:
        print("memory after reloads: not measured (the reload run ended early, exit %d)" % code)
        failed = True
    failed |= bool(crashes) or bool(sanitizer) or missing > 0
    print("soak: %s" % ("FAILED" if failed else "passed"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
