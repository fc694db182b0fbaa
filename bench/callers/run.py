#!/usr/bin/env python3
"""The callers' view against plain tools, side by side on the same 1,000,000-line display file.

A bulletin text of 1,000,000 lines is framed by `placard generate --style single`; then, in
turns within each round so that a busy moment of the machine falls on both:
  show > /dev/null          against  cat FILE > /dev/null         goal: at most 6 times
  export --to utf8 > OUT    against  iconv -f CP437 -t UTF-8      goal: at most 0.8 times
  export --to ans|pcboard|pipe > OUT  against  cat FILE > OUT     goal: at most 2 times
  export --to html > OUT    against  cat FILE > OUT               goal: at most 3 times
  check --text TEXT         against  cat TEXT > /dev/null         goal: at most 4 times
  check --text CODES        against  cat CODES > /dev/null        watched, no goal of its own
CODES is a text of as many lines with two colour codes on one line in ten, so that check
writes two warnings for it, about as many bytes of warnings as the text has: what check costs
where it has much to say, which its peer, printing nothing, cannot show.
Each ratio is the median of the rounds' ratios. Peak memory (from wait4) of each command at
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
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from bulletin_text import WORDS, make_text

LINES = 1_000_000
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


def run(cmd, cwd, out):
    """Runs cmd with standard output to `out` (a path, or None for /dev/null); returns seconds."""
    with open(out if out is not None else os.devnull, "wb") as f:
        start = time.perf_counter()
        code = subprocess.run(cmd, cwd=cwd, stdout=f, stdin=subprocess.DEVNULL).returncode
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


def main():
    placard = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release/placard/cli/placard")
    ok = True
    with tempfile.TemporaryDirectory() as d:
        for name, lines in (("TEXT.TXT", LINES), ("SMALL.TXT", SMALL)):
            make_text(os.path.join(d, name), lines)
        for name, lines in (("CODES.TXT", LINES), ("SMALLCOD.TXT", SMALL)):
            make_coded_text(os.path.join(d, name), lines)
        for text, out in (("TEXT.TXT", "BULL.BBS"), ("SMALL.TXT", "SMALL.BBS")):
            subprocess.run([placard, "generate", "--text", text, "--style", "single", "--output", out],
                           cwd=d, check=True)
        size = os.path.getsize(os.path.join(d, "BULL.BBS"))
        print(f"display file: {LINES} lines of text, {size / 1e6:.1f} MB; {ROUNDS} rounds")

        def placard_cmd(args, file):
            return [placard] + [a.replace("FILE", file) for a in args]

        cases = [
            # name, placard args, to a file?, peer, peer to a file?, goal
            ("show > /dev/null", ["show", "FILE"], False, ["cat", "FILE"], False, "cat", 6.0),
            ("export --to utf8", ["export", "--to", "utf8", "FILE"], True,
             ["iconv", "-f", "CP437", "-t", "UTF-8", "FILE"], True, "iconv", 0.8),
            ("export --to ans", ["export", "--to", "ans", "FILE"], True, ["cat", "FILE"], True,
             "cat > file", 2.0),
            ("export --to pcboard", ["export", "--to", "pcboard", "FILE"], True, ["cat", "FILE"],
             True, "cat > file", 2.0),
            ("export --to pipe", ["export", "--to", "pipe", "FILE"], True, ["cat", "FILE"], True,
             "cat > file", 2.0),
            ("export --to html", ["export", "--to", "html", "FILE"], True, ["cat", "FILE"], True,
             "cat > file", 3.0),
            ("check --text", ["check", "--text", "TEXT"], False, ["cat", "TEXT"], False, "cat", 4.0),
            ("check --text (codes)", ["check", "--text", "CODES"], False, ["cat", "CODES"], False,
             "cat", None),
        ]
        for name, args, to_file, peer, peer_file, peer_name, goal in cases:
            big, small = (("TEXT.TXT", "SMALL.TXT") if "TEXT" in args else
                          ("CODES.TXT", "SMALLCOD.TXT") if "CODES" in args else
                          ("BULL.BBS", "SMALL.BBS"))
            mine = [a.replace("TEXT", "FILE").replace("CODES", "FILE") for a in args]
            out_p = os.path.join(d, "OUT.placard") if to_file else None
            out_q = os.path.join(d, "OUT.peer") if peer_file else None
            cmd = placard_cmd(mine, big)
            peer_cmd = [a.replace("FILE", big).replace("TEXT", big).replace("CODES", big)
                        for a in peer]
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
            rss_small = peak_kib(placard_cmd(mine, small), d, out_p)
            ratio = statistics.median(ratios)
            flat = rss_big <= rss_small * 1.25 + 1024
            met = (goal is None or ratio <= goal) and flat
            ok = ok and met
            print(f"{name:22} {statistics.median(t_p) * 1000:7.1f} ms   {peer_name:10} "
                  f"{statistics.median(t_q) * 1000:7.1f} ms   ratio {ratio:5.2f}x "
                  f"{'(watched)     ' if goal is None else f'(goal <= {goal})'}   "
                  f"peak {rss_small} KiB at {SMALL}, {rss_big} KiB at {LINES} lines"
                  f"{'' if met else '   NOT MET'}")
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
