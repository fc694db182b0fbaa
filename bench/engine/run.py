#!/usr/bin/env python3
"""Engine speed against two peers, side by side on the same text in one run.

For texts of 100,000 and 1,000,000 lines: `placard generate --style single` against the same
display file written durably the plain way (`cp` of it over the copy of the round before, then
`sync` of that copy: placard flushes its new file to the disk before moving it into place), and
against `boxes -d simple -s 79` on the same text. Then a 2-line text, generated onto tmpfs
(/dev/shm) and onto the disk, against boxes writing its box there. Rounds run in turns, so
that a busy moment of the machine falls on both; each ratio is the median of the rounds'
ratios. Every timed command starts after a `sync`, untimed, so that the writing an earlier
command left behind falls on none of them.
Goals: within 1.2 times the durable copy and at least 30 times faster than boxes at both sizes;
memory flat in the text length; the 2-line generation no slower than boxes (ratio at most 1).
For the 2-line run a floor line follows: placard's start-up alone (`placard --version`, which
loads the program and builds its command line but touches no file), and on the disk that plus
the durable replacement placard makes of its display file (write, fsync, rename, fsync of the
folder, timed here in-process), each against boxes: no 2-line generation can beat its floor.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from bulletin_text import make_text

SIZES = [100_000, 1_000_000]
ROUNDS = 11
# boxes takes about half a second at 100,000 lines, so as many rounds as the durable copy cost
# little there and keep one busy moment from moving the median; at 1,000,000 it takes seconds.
BOXES_ROUNDS = {100_000: 11, 1_000_000: 3}
SMALL_ROUNDS = 41


def timed(cmd, cwd, stdin=None, stdout=subprocess.DEVNULL, settle=True):
    # What an earlier run left to write out (its blocks, the old file's freeing) is flushed
    # first, untimed, so that it falls on neither the next command nor its peer.
    if settle:
        os.sync()
    start = time.perf_counter()
    subprocess.run(cmd, cwd=cwd, stdin=stdin, stdout=stdout, check=True)
    return time.perf_counter() - start


def durable_replace(folder, size):
    """What placard does to put a finished display file in place: seconds."""
    os.sync()
    start = time.perf_counter()
    tmp, final = os.path.join(folder, "FLOOR.TMP"), os.path.join(folder, "FLOOR.BBS")
    fd = os.open(tmp, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    os.write(fd, b"x" * size)
    os.fsync(fd)
    os.close(fd)
    os.rename(tmp, final)
    dfd = os.open(folder, os.O_RDONLY)
    os.fsync(dfd)
    os.close(dfd)
    return time.perf_counter() - start


def paired(first, second, rounds):
    """Runs the two in turns; returns the medians of each and of their ratio."""
    a, b = [], []
    for _ in range(rounds):
        a.append(first())
        b.append(second())
    return statistics.median(a), statistics.median(b), statistics.median(x / y for x, y in zip(a, b))


def peak_rss_kib(cmd, cwd):
    # From a small process of its own, so that the parent's size does not count.
    out = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", "/dev/stdout"] + cmd, cwd=cwd,
                         check=True, capture_output=True, text=True).stdout
    return int(out.split()[-1])


def main():
    placard = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release/placard/cli/placard")
    boxes = shutil.which("boxes")
    if not boxes:
        sys.exit("boxes is not installed (Debian package boxes)")
    ok = True
    with tempfile.TemporaryDirectory(dir=os.environ.get("BENCH_DISK_DIR")) as d:
        rss = {}
        for lines in SIZES:
            text = f"T{lines}.TXT"
            make_text(os.path.join(d, text), lines)
            gen = [placard, "generate", "--text", text, "--style", "single", "--output", "OUT.BBS"]
            subprocess.run(gen, cwd=d, check=True)  # creates the settings files, warms the cache
            size_out = os.path.getsize(os.path.join(d, "OUT.BBS"))
            t_gen, t_cp, r_cp = paired(
                lambda: timed(gen, d),
                lambda: (timed(["cp", "OUT.BBS", "COPY.BBS"], d)
                         + timed(["sync", "COPY.BBS"], d, settle=False)),
                ROUNDS)
            with open(os.path.join(d, text), "rb") as f:
                def run_boxes():
                    f.seek(0)
                    return timed([boxes, "-d", "simple", "-s", "79"], d, stdin=f)
                t_boxes, t_gen2, r_boxes = paired(run_boxes, lambda: timed(gen, d), BOXES_ROUNDS[lines])
            rss[lines] = peak_rss_kib(gen, d)
            met = r_cp <= 1.2 and r_boxes >= 30
            ok = ok and met
            print(f"{lines:>9} lines ({size_out / 1e6:.1f} MB out): placard {t_gen * 1000:7.1f} ms, "
                  f"cp + sync {t_cp * 1000:7.1f} ms: {r_cp:5.2f}x (goal <= 1.2); "
                  f"boxes {t_boxes * 1000:7.1f} ms: {r_boxes:5.1f}x faster (goal >= 30)"
                  f"{'' if met else '   NOT MET'}")
            # What the disk allows: no writer that waits for its bytes to reach it beats cp + sync.
            print(f"{'':>9}       boxes / (cp + sync): {t_boxes / t_cp:5.1f}x, the most a durable writer can reach")
        small_text = "SMALL.TXT"
        make_text(os.path.join(d, small_text), 1000)
        rss_small = peak_rss_kib([placard, "generate", "--text", small_text, "--style", "single",
                                  "--output", "S.BBS"], d)
        flat = all(v <= rss_small * 1.25 + 1024 for v in rss.values())
        ok = ok and flat
        print(f"peak memory: {rss_small} KiB at 1000 lines, "
              + ", ".join(f"{v} KiB at {k}" for k, v in rss.items())
              + ("" if flat else "   NOT MET"))

        make_text(os.path.join(d, "TWO.TXT"), 2)
        with tempfile.TemporaryDirectory(dir="/dev/shm" if os.path.isdir("/dev/shm") else None) as shm:
            for where, folder in (("tmpfs", shm), ("disk", d)):
                if folder != d:
                    shutil.copy(os.path.join(d, "TWO.TXT"), folder)
                gen = [placard, "generate", "--text", "TWO.TXT", "--style", "single",
                       "--output", "TWO.BBS"]
                subprocess.run(gen, cwd=folder, check=True, stdout=subprocess.DEVNULL)
                box = [boxes, "-d", "simple", "-s", "79", "TWO.TXT", "TWO.BOX"]
                t_gen, t_box, r = paired(lambda: timed(gen, folder), lambda: timed(box, folder),
                                         SMALL_ROUNDS)
                met = r <= 1.0
                ok = ok and met
                print(f"2 lines on {where:5}: placard {t_gen * 1000:6.2f} ms, boxes {t_box * 1000:6.2f} ms:"
                      f" {r:5.2f}x (goal <= 1){'' if met else '   NOT MET'}")
                version = [placard, "--version"]
                size = os.path.getsize(os.path.join(folder, "TWO.BBS"))

                def floor():
                    t = timed(version, folder)
                    return t + (durable_replace(folder, size) if folder == d else 0.0)
                t_floor, t_box2, r_floor = paired(floor, lambda: timed(box, folder), SMALL_ROUNDS)
                what = "start-up alone" + (" + durable replacement" if folder == d else "")
                print(f"{'':>10}floor: {what} {t_floor * 1000:6.2f} ms, boxes {t_box2 * 1000:6.2f} ms:"
                      f" {r_floor:5.2f}x")
    print("GOALS MET" if ok else "GOALS NOT MET")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
