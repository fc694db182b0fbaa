#!/usr/bin/env python3
"""The callers' view against plain tools, side by side on the same display files.

Two display files: a bulletin text of 1,000,000 lines framed by `placard generate --style
single` (uniform text in one style), and a file like a SysOp's of about 600,000 lines
(bench/varied_display.py: every built-in style in turn framing text with inline colour codes,
tabs and CP437 bytes, and plain display lines of every length between them). On each, in turns
within each round so that a busy moment of the machine falls on both:
                                                             goal on single / on varied
  show > /dev/null          against  cat FILE > /dev/null         6 / 6 times
  export --to utf8 > OUT    against  iconv -f CP437 -t UTF-8      0.8 / 0.8 times
  export --to ans|pcboard|pipe|ctrl-a > OUT  against  cat > OUT   2 (ctrl-a 2.5) / 2.5 times
  export --to html > OUT    against  cat FILE > OUT               3 / 4 times
  check --text TEXT         against  cat TEXT > /dev/null         4 / 5 times
  check --text CODES        against  cat CODES > /dev/null        watched, no goal of its own
  export --to png           against  ansilove on the .ANS export  watched (a 1,000-line page)
CODES is a text of as many lines with two colour codes on one line in ten, so that check
writes two warnings for it, about as many bytes of warnings as the text has: what check costs
where it has much to say, which its peer, printing nothing, cannot show.
Before a case is timed its output is checked once: the byte exports against the same
conversion made in bench/callers/expected.py, show's rows against html's, check's warnings by
their number, the picture against ansilove's; with --reference PLACARD, every output against
that binary's as well. Each ratio is the median of the rounds' ratios. Peak memory (from wait4) of each command at
100,000 and 1,000,000 lines: flat when the larger is within 1.25 times the smaller plus 1 MiB.
Floor lines follow, measured the same way: `cat > file` copies the file inside the kernel
(copy_file_range), while a converter must read the bytes in and write its own out, so a plain
`dd bs=64k` of the same file shows the least a converter's ratio can be; writing as many bytes
as the ans export makes (from /dev/zero, so with next to nothing read) shows what its larger
output costs on its own; and placard's start-up
alone (`placard --version`) against `cat` on the text shows what of check's time is the start.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bulletin_text import WORDS, make_text
from varied_display import make_varied_display, make_varied_text

import expected

LINES = 1_000_000
VARIED = 600_000
SMALL = 100_000
ROUNDS = 11


def make_coded_text(path, lines, every=10, seed=437):
    """As make_text, with two colour codes on one line in `every` (each warned about)."""
    rng = random.Random(seed)
    with open(path, "wb") as f:
        chunk = []
        for n in range(lines):
            words = [rng.choice(WORDS) for _ in range(rng.randint(3, 7))]
            if n % every == 0:
                words[0] = "@0E@" + words[0]
                words[-1] = "@1F@" + words[-1]
            chunk.append(" ".join(words))
            if len(chunk) == 10_000:
                f.write(("\r\n".join(chunk) + "\r\n").encode("ascii"))
                chunk.clear()
        if chunk:
            f.write(("\r\n".join(chunk) + "\r\n").encode("ascii"))


def run(cmd, cwd, out, quiet=False):
    """Runs cmd with standard output to `out` (a path, or None for /dev/null); returns seconds."""
    with open(out if out is not None else os.devnull, "wb") as f:
        start = time.perf_counter()
        code = subprocess.run(cmd, cwd=cwd, stdout=f, stdin=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL if quiet else None).returncode
        seconds = time.perf_counter() - start
    if code not in (0, 1):  # check exits 1 when it warns
        sys.exit(f"{' '.join(cmd)} failed with {code}")
    return seconds


def peak_kib(cmd, cwd, out):
    # Through /usr/bin/time, a small process of its own, so that this one's size does not count.
    peak = os.path.join(cwd, ".peak")
    run(["/usr/bin/time", "-f", "%M", "-o", peak] + cmd, cwd, out)
    with open(peak) as f:
        return int(f.read().split()[-1])


def output_of(cmd, cwd):
    return subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL).stdout


def checker(kind, display, cwd, placard):
    """A function that takes a case's output and says what is wrong with it, or None."""
    def against(make):
        def check(out):
            with open(os.path.join(cwd, display), "rb") as f:
                want = make(f.read())
            return None if out == want else f"differs from bench/callers/expected.py at byte " \
                f"{next((i for i, (a, b) in enumerate(zip(out, want)) if a != b), min(len(out), len(want)))}"
        return check
    if kind in ("pcboard", "pipe", "utf8"):
        return against(getattr(expected, kind))
    if kind == "ctrl-a":
        return against(expected.ctrl_a)
    if kind == "ans":
        return lambda out: against(expected.ans_data)(out[:-129])
    if kind in ("show", "html"):
        other = ["export", "--to", "html", display] if kind == "show" else ["show", display]
        def rows(out):
            mine = expected.show_rows(out) if kind == "show" else expected.html_rows(out)
            theirs = output_of([placard] + other, cwd)
            theirs = expected.html_rows(theirs) if kind == "show" else expected.show_rows(theirs)
            return None if mine == theirs else "show's rows and html's differ"
        return rows
    return None


def main():
    args = sys.argv[1:]
    reference = None
    if "--reference" in args:
        at = args.index("--reference")
        reference = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    placard = os.path.abspath(args[0] if args else "build/release/placard/cli/placard")
    ok = True
    with tempfile.TemporaryDirectory() as d:
        for name, lines in (("TEXT.TXT", LINES), ("SMALL.TXT", SMALL)):
            make_text(os.path.join(d, name), lines)
        for name, lines in (("CODES.TXT", LINES), ("SMALLCOD.TXT", SMALL)):
            make_coded_text(os.path.join(d, name), lines)
        for text, out in (("TEXT.TXT", "BULL.BBS"), ("SMALL.TXT", "SMALL.BBS")):
            subprocess.run([placard, "generate", "--text", text, "--style", "single", "--output", out],
                           cwd=d, check=True)
        make_varied_display(placard, d, "SYSOP.BBS", VARIED)
        make_varied_display(placard, d, "SMALLSYS.BBS", SMALL)
        make_varied_text(os.path.join(d, "VARIED.TXT"), VARIED, 437)
        make_varied_text(os.path.join(d, "SMALLVAR.TXT"), SMALL, 437)
        # One page of the varied file, for the pictures.
        with open(os.path.join(d, "SYSOP.BBS"), "rb") as f:
            page = f.read().split(b"\r\n")[1:1001]
        with open(os.path.join(d, "PAGE.BBS"), "wb") as f:
            f.write(b"\r\n".join(page) + b"\r\n")
        subprocess.run([placard, "export", "--to", "ans", "PAGE.BBS", "-o", "PAGE.ANS"], cwd=d,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for name in ("BULL.BBS", "SYSOP.BBS"):
            size = os.path.getsize(os.path.join(d, name))
            with open(os.path.join(d, name), "rb") as f:
                count = f.read().count(b"\n")
            print(f"display file {name}: {count} lines, {size / 1e6:.1f} MB")
        print(f"{ROUNDS} rounds")

        def cases_on(files, goals):
            big, small = files
            text, small_text = ("TEXT.TXT", "SMALL.TXT") if big == "BULL.BBS" else \
                ("VARIED.TXT", "SMALLVAR.TXT")
            out = []
            for kind, args, to_file, peer, peer_file, peer_name in [
                    ("show", ["show", "FILE"], False, ["cat", "FILE"], False, "cat"),
                    ("utf8", ["export", "--to", "utf8", "FILE"], True,
                     ["iconv", "-f", "CP437", "-t", "UTF-8", "FILE"], True, "iconv"),
                    ("ans", ["export", "--to", "ans", "FILE"], True, ["cat", "FILE"], True,
                     "cat > file"),
                    ("pcboard", ["export", "--to", "pcboard", "FILE"], True, ["cat", "FILE"], True,
                     "cat > file"),
                    ("pipe", ["export", "--to", "pipe", "FILE"], True, ["cat", "FILE"], True,
                     "cat > file"),
                    ("ctrl-a", ["export", "--to", "ctrl-a", "FILE"], True, ["cat", "FILE"], True,
                     "cat > file"),
                    ("html", ["export", "--to", "html", "FILE"], True, ["cat", "FILE"], True,
                     "cat > file"),
                    ("check", ["check", "--text", "FILE"], False, ["cat", "FILE"], False, "cat")]:
                files = (text, small_text) if kind == "check" else (big, small)
                label = ("check --text" if kind == "check" else " ".join(args[:-1])) + \
                    (" (varied)" if big != "BULL.BBS" else "")
                out.append((label, kind, args, files, to_file, peer, peer_file, peer_name,
                            goals[kind]))
            return out

        single = {"show": 6.0, "utf8": 0.8, "ans": 2.0, "pcboard": 2.0, "pipe": 2.0,
                  "ctrl-a": 2.5, "html": 3.0, "check": 4.0}
        varied = {"show": 6.0, "utf8": 0.8, "ans": 2.5, "pcboard": 2.5, "pipe": 2.5,
                  "ctrl-a": 2.5, "html": 4.0, "check": 5.0}
        cases = cases_on(("BULL.BBS", "SMALL.BBS"), single)
        cases.append(("check --text (codes)", "codes", ["check", "--text", "FILE"],
                      ("CODES.TXT", "SMALLCOD.TXT"), False, ["cat", "FILE"], False, "cat", None))
        cases += cases_on(("SYSOP.BBS", "SMALLSYS.BBS"), varied)
        for name, kind, args, (big, small), to_file, peer, peer_file, peer_name, goal in cases:
            out_p = os.path.join(d, "OUT.placard") if to_file else None
            out_q = os.path.join(d, "OUT.peer") if peer_file else None
            cmd = [placard] + [a.replace("FILE", big) for a in args]
            peer_cmd = [a.replace("FILE", big) for a in peer]
            # The output, checked once before the timing.
            got = output_of(cmd, d)
            wrong = None
            check = checker(kind, big, d, placard)
            if check is not None:
                wrong = check(got)
            elif kind == "codes":
                # Two warnings on every tenth line, one line each.
                wrong = None if got.count(b"\n") == 2 * LINES // 10 else "not two warnings a line"
            elif kind == "check" and big == "TEXT.TXT":
                wrong = None if got == b"TEXT.TXT: nothing to warn about\n" else \
                    "warnings for a text without any"
            if wrong is None and reference is not None:
                wrong = None if got == output_of([reference] + cmd[1:], d) else \
                    "differs from the reference's"
            checked = "checked" if check is not None or kind == "codes" or big == "TEXT.TXT" \
                or reference is not None else "unchecked"
            if wrong is not None:
                print(f"{name:28} WRONG OUTPUT: {wrong}")
                ok = False
                continue
            run(cmd, d, out_p)  # warms the cache
            run(peer_cmd, d, out_q)
            ratios, t_p, t_q = [], [], []
            for _ in range(ROUNDS):
                a = run(cmd, d, out_p)
                b = run(peer_cmd, d, out_q)
                t_p.append(a)
                t_q.append(b)
                ratios.append(a / b)
            rss_big = peak_kib(cmd, d, out_p)
            rss_small = peak_kib([placard] + [a.replace("FILE", small) for a in args], d, out_p)
            ratio = statistics.median(ratios)
            flat = rss_big <= rss_small * 1.25 + 1024 and rss_big <= 8 * 1024
            met = (goal is None or ratio <= goal) and flat
            ok = ok and met
            print(f"{name:28} {statistics.median(t_p) * 1000:7.1f} ms   {peer_name:10} "
                  f"{statistics.median(t_q) * 1000:7.1f} ms   ratio {ratio:5.2f}x "
                  f"{'(watched)     ' if goal is None else f'(goal <= {goal})'}   "
                  f"peak {rss_small} KiB small, {rss_big} KiB large, {checked}"
                  f"{'' if met else '   NOT MET'}")
        # One picture, placard's and ansilove's of the same .ANS, which must be the same.
        if shutil.which("ansilove"):
            pic = [placard, "export", "--to", "png", "PAGE.BBS", "-o", "PIC.png"]
            peer = ["ansilove", "-o", "PEER.png", "PAGE.ANS"]
            run(pic, d, None, True)
            run(peer, d, None, True)
            with open(os.path.join(d, "PIC-1.png"), "rb") as f, \
                    open(os.path.join(d, "PEER.png"), "rb") as g:
                same = f.read() == g.read()
            ratios, t_p, t_q = [], [], []
            for _ in range(ROUNDS):
                a = run(pic, d, None, True)
                b = run(peer, d, None, True)
                t_p.append(a)
                t_q.append(b)
                ratios.append(a / b)
            ok = ok and same
            print(f"{'export --to png (a page)':28} {statistics.median(t_p) * 1000:7.1f} ms   "
                  f"{'ansilove':10} {statistics.median(t_q) * 1000:7.1f} ms   ratio "
                  f"{statistics.median(ratios):5.2f}x (watched)     "
                  f"{'the same picture' if same else 'NOT THE SAME PICTURE'}")
        else:
            print("ansilove is not installed (scripts/install-deps.sh installs it): no png case")
        subprocess.run([placard, "export", "--to", "ans", "BULL.BBS", "-o", "ANS.OUT"], cwd=d,
                       check=True)
        ans_size = os.path.getsize(os.path.join(d, "ANS.OUT"))
        os.remove(os.path.join(d, "ANS.OUT"))
        floors = [
            ("read + write (dd bs=64k)", ["dd", "if=BULL.BBS", "of=OUT.placard", "bs=64k",
                                         "status=none"], None, ["cat", "BULL.BBS"], "OUT.peer",
             "cat > file"),
            # ans writes 129 MB for the 101 MB read: the writing of that many bytes alone.
            ("write of ans's bytes (dd bs=256k)", ["dd", "if=/dev/zero", "bs=256k",
                                                  f"count={ans_size // (256 << 10)}", "status=none"],
             "OUT.placard", ["cat", "BULL.BBS"], "OUT.peer", "cat > file"),
            ("start-up (placard --version)", [placard, "--version"], None, ["cat", "TEXT.TXT"],
             None, "cat"),
        ]
        for name, cmd, out_p, peer_cmd, out_q, peer_name in floors:
            out_p = os.path.join(d, out_p) if out_p else None
            out_q = os.path.join(d, out_q) if out_q else None
            run(cmd, d, out_p)
            run(peer_cmd, d, out_q)
            ratios, t_p, t_q = [], [], []
            for _ in range(ROUNDS):
                a = run(cmd, d, out_p)
                b = run(peer_cmd, d, out_q)
                t_p.append(a)
                t_q.append(b)
                ratios.append(a / b)
            print(f"floor: {name:28} {statistics.median(t_p) * 1000:7.1f} ms   {peer_name:10} "
                  f"{statistics.median(t_q) * 1000:7.1f} ms   ratio {statistics.median(ratios):5.2f}x")
    print("GOALS MET" if ok else "GOALS NOT MET")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
