#!/usr/bin/env python3
"""Engine speed against two peers, side by side on the same text in one run.

Generates a bulletin of 100,000 text lines (about 3 MB) with `placard generate`, frames the
same text with `boxes -d simple -s 79`, and writes the same display file durably the plain way:
`cp` of it over the copy of the round before, then `sync` of that copy (placard flushes its new
file to the disk before moving it into place). Prints the times, both ratios and placard's peak
memory for a short and the long text.
Goals: placard at least 20 times faster than boxes, within 1.5 times the durable copy, memory
flat in the text length.
"""
import os
import random
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

LINES = 100_000
ROUNDS = 11


def make_text(path, lines, seed=437):
    rng = random.Random(seed)
    words = ["files", "new", "door", "games", "upload", "ratio", "message", "base", "call",
             "sysop", "weekend", "conference", "shareware", "echo", "net", "mail", "modem"]
    with open(path, "wb") as f:
        for _ in range(lines):
            line = " ".join(rng.choice(words) for _ in range(rng.randint(3, 7)))
            f.write(line.encode("ascii") + b"\r\n")


def timed(cmd, cwd, stdin=None, stdout=subprocess.DEVNULL):
    start = time.perf_counter()
    subprocess.run(cmd, cwd=cwd, stdin=stdin, stdout=stdout, check=True)
    return time.perf_counter() - start


def best_side_by_side(gen, cwd):
    # placard and the durable copy in turns, so that a busy moment of the machine falls on both;
    # the copy goes onto the copy of the round before, as placard replaces the bulletin before.
    t_gen, t_copy = [], []
    for _ in range(ROUNDS):
        t_gen.append(timed(gen, cwd))
        t_copy.append(timed(["cp", "OUT.BBS", "COPY.BBS"], cwd) + timed(["sync", "COPY.BBS"], cwd))
    paired = statistics.median(g / c for g, c in zip(t_gen, t_copy))
    return min(t_gen), min(t_copy), paired


def peak_rss_kib(cmd, cwd):
    # ru_maxrss of the children is a running maximum, so measure each case in a fresh process.
    code = ("import resource,subprocess,sys;subprocess.run(sys.argv[1:],check=True,"
            "stdout=subprocess.DEVNULL);print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    out = subprocess.run([sys.executable, "-c", code] + cmd, cwd=cwd, check=True,
                         capture_output=True, text=True).stdout
    return int(out.strip())


def main():
    placard = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release/placard/cli/placard")
    boxes = shutil.which("boxes")
    if not boxes:
        sys.exit("boxes is not installed (Debian package boxes)")
    with tempfile.TemporaryDirectory() as d:
        text = os.path.join(d, "BENCH.TXT")
        make_text(text, LINES)
        gen = [placard, "generate", "--text", "BENCH.TXT", "--style", "single", "--output", "OUT.BBS"]
        subprocess.run(gen, cwd=d, check=True)  # creates the settings files, warms the cache
        size_text = os.path.getsize(text)
        size_out = os.path.getsize(os.path.join(d, "OUT.BBS"))

        t_placard, t_cp, ratio_cp = best_side_by_side(gen, d)
        t_boxes = min(timed([boxes, "-d", "simple", "-s", "79"], d, stdin=open(text, "rb"))
                      for _ in range(2))

        short = os.path.join(d, "SHORT.TXT")
        make_text(short, LINES // 100)
        rss_short = peak_rss_kib([placard, "generate", "--text", "SHORT.TXT", "--style", "single",
                                  "--output", "S.BBS"], d)
        rss_long = peak_rss_kib(gen, d)

    print(f"text: {LINES} lines, {size_text / 1e6:.1f} MB; display file {size_out / 1e6:.1f} MB")
    print(f"placard generate : {t_placard * 1000:8.1f} ms (best of {ROUNDS})")
    print(f"boxes -s 79      : {t_boxes * 1000:8.1f} ms")
    print(f"cp + sync        : {t_cp * 1000:8.1f} ms (best of {ROUNDS})")
    ratio_boxes = t_boxes / t_placard
    print(f"boxes / placard  : {ratio_boxes:8.1f}x   (goal: at least 20)")
    print(f"placard / cp+sync: {ratio_cp:8.2f}x   (median of the rounds' ratios; goal: at most 1.5)")
    # What the disk allows: no writer that waits for its bytes to reach it beats cp + sync.
    print(f"boxes / cp+sync  : {t_boxes / t_cp:8.1f}x   (the most a durable writer can reach)")
    print(f"peak memory      : {rss_short} KiB for {LINES // 100} lines, {rss_long} KiB for {LINES} lines")
    ok = ratio_boxes >= 20 and ratio_cp <= 1.5 and rss_long <= rss_short * 1.25 + 1024
    print("goals met" if ok else "GOALS NOT MET")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
