#!/usr/bin/env python3
"""Each dialect reader against `cat > file`, side by side on the same 1,000,000-line art.

A bulletin text of 1,000,000 lines is framed by `placard generate --style single` and exported
to each dialect (ans, ctrl-a, pcboard, pipe); then, in turns within each round,
  export --from DIALECT --to display ART > OUT   against   cat ART > OUT    goal: at most 2.5 times
Before the timing each reader's display file is checked: what `show` writes of it (the rows of
every page as a caller's screen shows them) must be what `show` writes of the generated display
file, as the reader is right when what it makes shows what its source shows (the .ANS form
has no pauses, and `show` off a terminal shows none).
Each ratio is the median of the rounds' ratios. Peak memory (from wait4) at 100,000 and
1,000,000 lines: flat when the larger is within 1.25 times the smaller plus 1 MiB.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from bulletin_text import make_text

LINES = 1_000_000
SMALL = 100_000
ROUNDS = 7
GOAL = 2.5


def run(cmd, cwd, out):
    with open(out if out is not None else os.devnull, "wb") as f:
        start = time.perf_counter()
        code = subprocess.run(cmd, cwd=cwd, stdout=f, stdin=subprocess.DEVNULL).returncode
        seconds = time.perf_counter() - start
    if code != 0:
        sys.exit(f"{' '.join(cmd)} failed with {code}")
    return seconds


def peak_kib(cmd, cwd, out):
    peak = os.path.join(cwd, ".peak")
    run(["/usr/bin/time", "-f", "%M", "-o", peak] + cmd, cwd, out)
    with open(peak) as f:
        return int(f.read().split()[-1])


def main():
    placard = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release/placard/cli/placard")
    ok = True
    with tempfile.TemporaryDirectory() as d:
        p = lambda *a: subprocess.run([placard, *a], cwd=d, check=True, stdout=subprocess.DEVNULL)
        for name, lines in (("TEXT.TXT", LINES), ("SMALL.TXT", SMALL)):
            make_text(os.path.join(d, name), lines)
        p("generate", "--text", "TEXT.TXT", "--style", "single", "--output", "BULL.BBS")
        p("generate", "--text", "SMALL.TXT", "--style", "single", "--output", "SMALL.BBS")
        dialects = (("ans", "ART.ANS"), ("ctrl-a", "ART.ASC"), ("pcboard", "ART.PCB"),
                    ("pipe", "ART.PIP"))
        for dialect, art in dialects:
            p("export", "--to", dialect, "BULL.BBS", "-o", art)
            p("export", "--to", dialect, "SMALL.BBS", "-o", "SMALL-" + art)
        print(f"art: {LINES} lines of text in each dialect; {ROUNDS} rounds")
        for dialect, art in dialects:
            out = os.path.join(d, "OUT.BBS")
            cmd = [placard, "export", "--from", dialect, "--to", "display", art]
            run(cmd, d, out)
            run([placard, "show", "OUT.BBS"], d, os.path.join(d, "MINE.TXT"))
            run([placard, "show", "BULL.BBS"], d, os.path.join(d, "WANT.TXT"))
            with open(os.path.join(d, "MINE.TXT"), "rb") as a, open(os.path.join(d, "WANT.TXT"), "rb") as b:
                if a.read() != b.read():
                    sys.exit(f"--from {dialect}: the display file does not show what its source shows")
            peer = ["cat", art]
            run(peer, d, os.path.join(d, "OUT.CAT"))
            ratios, t_p, t_q = [], [], []
            for _ in range(ROUNDS):
                a = run(cmd, d, out)
                b = run(peer, d, os.path.join(d, "OUT.CAT"))
                t_p.append(a)
                t_q.append(b)
                ratios.append(a / b)
            rss_big = peak_kib(cmd, d, out)
            rss_small = peak_kib([placard, "export", "--from", dialect, "--to", "display",
                                  "SMALL-" + art], d, out)
            ratio = statistics.median(ratios)
            flat = rss_big <= rss_small * 1.25 + 1024
            met = ratio <= GOAL and flat
            ok = ok and met
            print(f"--from {dialect:8} {statistics.median(t_p) * 1000:7.1f} ms   cat > file "
                  f"{statistics.median(t_q) * 1000:7.1f} ms   ratio {ratio:5.2f}x (goal <= {GOAL})   "
                  f"peak {rss_small} KiB at {SMALL}, {rss_big} KiB at {LINES} lines"
                  f"{'' if met else '   NOT MET'}")
    print("GOALS MET" if ok else "GOALS NOT MET")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
