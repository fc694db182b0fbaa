#!/usr/bin/env python3
"""Peak memory of placard's show, export and check against generate, in one run.

For each size a bulletin text of that many lines is framed by `placard generate`; its display
file is then shown (into a pipe), exported to every format and the text checked. On a
pseudo-terminal show plays a display file of as many lines in 25-line pages (each opened by a
clear, as a file of many screens is), pressing a key when it waits; the bulletin itself, whose
every pause redraws the screen and waits for a key, is shown there at the smallest size only,
since its time is the terminal's. Each command runs in a process of its own and its peak resident memory comes
from wait4(). Goal: every command flat in the input's size (a few MB whatever the file), and
no worse than generate, which holds a line at a time. The ratio column is the peak against
generate's at the same size.

png is measured apart, on display files of 25-line pages (100 and 1,000 pictures): a picture
is as high as its page, so the export holds one page's picture at a time, and the bulletins
above are one long page each.
"""
import os
import pty
import random
import select
import shutil
import subprocess
import sys
import tempfile
import time

SIZES = [100_000, 1_000_000, 10_000_000]
WORDS = [b"files", b"new", b"door", b"games", b"upload", b"ratio", b"message", b"base", b"call",
         b"sysop", b"weekend", b"conference", b"shareware", b"echo", b"net", b"mail", b"modem",
         b"@0E@hot", b"@9F@blink", b"a@b", b"\t"]


def make_text(path, lines, seed=437):
    rng = random.Random(seed)
    chunk = []
    with open(path, "wb") as f:
        for i in range(lines):
            chunk.append(b" ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 9))) + b"\r\n")
            if len(chunk) == 10_000:
                f.write(b"".join(chunk))
                chunk.clear()
        f.write(b"".join(chunk))


def make_pages(path, lines):
    """A display file of 25-line pages, each opened by a clear, without pauses."""
    with open(path, "wb") as f:
        page = b"@CLS@\r\n" + b"".join(b"@1F@row %2d @4E@of a page@07@\r\n" % r for r in range(25))
        for _ in range(lines // 25):
            f.write(page)


TIME = "/usr/bin/time"


def timed(cmd, peak_file):
    return [TIME, "-q", "-f", "%M", "-o", peak_file] + cmd


def read_peak(peak_file):
    with open(peak_file) as f:
        return int(f.read().split()[-1])


PIPE = "pipe"


def run(cmd, cwd, stdout=subprocess.DEVNULL):
    """Runs cmd; returns (peak KiB, seconds). With stdout PIPE, its output goes into a pipe
    that cat reads, as a pager or another program would."""
    peak = os.path.join(cwd, ".peak")
    with tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        if stdout == PIPE:
            reader = subprocess.Popen(["cat"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
            code = subprocess.run(timed(cmd, peak), cwd=cwd, stdout=reader.stdin, stderr=err,
                                  stdin=subprocess.DEVNULL).returncode
            reader.stdin.close()
            reader.wait()
        else:
            code = subprocess.run(timed(cmd, peak), cwd=cwd, stdout=stdout, stderr=err,
                                  stdin=subprocess.DEVNULL).returncode
        seconds = time.perf_counter() - start
        if code not in (0, 1):  # check exits 1 when it has warnings
            err.seek(0)
            message = err.read(2000).decode(errors="replace")
            raise SystemExit(f"{' '.join(cmd)} failed ({code}): {message}")
    return read_peak(peak), seconds


def run_on_pty(cmd, cwd):
    """Runs cmd on a pseudo-terminal of 80 x 25, pressing a key whenever it waits."""
    peak = os.path.join(cwd, ".peak")
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.environ["TERM"] = "xterm-256color"
        os.environ.setdefault("LANG", "C.UTF-8")
        os.execv(TIME, timed(cmd, peak))
    import fcntl
    import struct
    import termios
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)
    done = False
    while not done:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                data = os.read(fd, 65536)
            except BlockingIOError:
                continue
            except OSError:
                data = b""
            if not data:
                done = True
                continue
        # A key now and then: the show waits at the end (and at each pause) for one.
        try:
            os.write(fd, b" " * 512)
        except (BlockingIOError, OSError):
            pass
        wpid, _ = os.waitpid(pid, os.WNOHANG)
        if wpid == pid:
            os.close(fd)
            return read_peak(peak), time.perf_counter() - start
    os.waitpid(pid, 0)
    os.close(fd)
    return read_peak(peak), time.perf_counter() - start


def main():
    placard = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                              "build/release/placard/cli/placard")
    sizes = [int(a) for a in sys.argv[2:]] or SIZES
    work = tempfile.mkdtemp(prefix="placard-memory-")
    rows = []
    try:
        for lines in sizes:
            text = os.path.join(work, "BULLETIN.TXT")
            make_text(text, lines)
            for name in os.listdir(work):
                if name.endswith(".BBS"):
                    os.remove(os.path.join(work, name))
            # The first run makes the settings files.
            subprocess.run([placard, "generate", "--text", "BULLETIN.TXT", "--style", "1",
                            "--output", "WARM.BBS"], cwd=work, check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            cases = [("generate", lambda: run([placard, "generate", "--text", "BULLETIN.TXT",
                                               "--style", "double", "--output", "B.BBS"], work))]
            size_mb = None

            def after_generate():
                nonlocal size_mb
                size_mb = os.path.getsize(os.path.join(work, "B.BBS")) / 1e6

            make_pages(os.path.join(work, "PAGES.BBS"), lines)
            cases += [
                ("show (pipe)", lambda: run([placard, "show", "B.BBS"], work, PIPE)),
                ("show --ice (pipe)", lambda: run([placard, "show", "--ice", "B.BBS"], work, PIPE)),
                ("show (terminal, pages)",
                 lambda: run_on_pty([placard, "show", "PAGES.BBS"], work)),
                ("show --ice (term., pages)",
                 lambda: run_on_pty([placard, "show", "--ice", "PAGES.BBS"], work)),
            ]
            if lines == sizes[0]:
                # Every pause waits for a key and redraws the screen: the terminal's own speed.
                cases.append(("show (terminal, pauses)",
                              lambda: run_on_pty([placard, "show", "B.BBS"], work)))
            for fmt in ["ans", "pcboard", "pipe", "ctrl-a", "utf8", "html"]:
                cases.append((f"export --to {fmt}",
                              lambda fmt=fmt: run([placard, "export", "--to", fmt, "B.BBS"], work)))
            cases.append(("export --to ans -o", lambda: run(
                [placard, "export", "--to", "ans", "B.BBS", "-o", "OUT.ANS"], work)))
            cases.append(("check", lambda: run([placard, "check", "--text", "BULLETIN.TXT",
                                                "--style", "double"], work)))
            base = None
            for name, case in cases:
                kib, secs = case()
                if name == "generate":
                    base = kib
                    after_generate()
                rows.append((lines, name, kib, secs, kib / base))
                print(f"{lines:>10,} lines  {name:<26} {kib / 1024:8.1f} MB  {secs:8.2f} s"
                      f"  {kib / base:5.2f} x generate", flush=True)
                if os.path.exists(os.path.join(work, "OUT.ANS")):
                    os.remove(os.path.join(work, "OUT.ANS"))
            print(f"{'':>10}        (display file {size_mb:.0f} MB)", flush=True)
        # Pictures: one page's picture at a time.
        shots = os.path.join(work, "shots")
        os.mkdir(shots)
        for lines in (2_500, 25_000):
            make_pages(os.path.join(work, "PAGES.BBS"), lines)
            kib, secs = run([placard, "export", "--to", "png", "PAGES.BBS", "-o",
                             "shots/p.png"], work)
            print(f"{lines:>10,} lines  {'export --to png':<26} {kib / 1024:8.1f} MB  "
                  f"{secs:8.2f} s  ({lines // 25:,} pictures)", flush=True)
            shutil.rmtree(shots)
            os.mkdir(shots)

        print()
        print(f"{'peak memory, MB':<28}" + "".join(f"{n:>12,}" for n in sizes))
        names = []
        for _, name, _, _, _ in rows:
            if name not in names:
                names.append(name)
        for name in names:
            cells = []
            for n in sizes:
                kib = next((r[2] for r in rows if r[0] == n and r[1] == name), None)
                cells.append(f"{kib / 1024:12.1f}" if kib else f"{'-':>12}")
            print(f"{name:<28}" + "".join(cells))
        worst = max((r[4] for r in rows if r[4] is not None and r[1] != "generate"), default=0)
        growth = []
        for name in names:
            peaks = [r[2] for r in rows if r[1] == name]
            if len(peaks) > 1:
                growth.append((max(peaks) / min(peaks), name))
        print()
        print(f"largest peak against generate's at the same size: {worst:.2f} x")
        if growth:
            g, name = max(growth)
            print(f"largest growth of a peak from {sizes[0]:,} to {sizes[-1]:,} lines: "
                  f"{g:.2f} x ({name})")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
