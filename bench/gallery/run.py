#!/usr/bin/env python3
"""placard gallery against generating and exporting every style in turn, in one run.

The folder holds the five settings files, a 20-line text and N style files of 1 to 5 frames.
The gallery (an HTML page, then one PNG) is timed against its peer: for every style one
`placard generate` of the same 20 lines and one `placard export` of the display file, the way
a SysOp looks at the styles without the gallery. Goal: the gallery of 14 styles and 10 style
files in under a second. Then its peak memory at 0, 10, 40 and 160 style files (the
settings' list names none of them): goal flat in the number of styles.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

BUILT_INS = 14
RUNS = 5


def style_file(frames, colour):
    def rec(body):
        return b'"' + body + b'"\r\n'

    c = colour
    out = [b"%d\r\n" % frames]
    for f in range(frames):
        inner = 77 - 2 * f
        out.append(rec(c + b"\xc9" + c + b"\xcd" * inner + c + b"\xbb"))
        out.append(rec(c + b"\xba"))
        out.append(rec(c + b"\xba"))
        out.append(rec(c + b"\xc8" + c + b"\xcd" * inner + c + b"\xbc"))
    out.append(rec(b"@1E@"))
    return b"".join(out)


def folder(work, styles):
    if os.path.exists(work):
        shutil.rmtree(work)
    os.makedirs(work)
    files = {
        "PLACARD.CFG": b"Night Owl BBS\r\nAnn\r\nBULL1.BBS\r\n23\r\nN\r\n",
        "PCSTYLE.CFG": b'"<NULL>"\r\n' * 20,
        "PCEDITOR.CFG": b"TXEDIT.EXE /E\r\n",
        "PLACARD.CFN": b"Fresh News\r\nCall again\r\n",
        "PCCOLOR.SET": b"@1F@\r\n@4E@\r\n@0E@\r\n@5E@\r\n@2F@\r\n"
                       b" 15            1 \r\n 14            4 \r\n 14            0 \r\n"
                       b" 14            5 \r\n 15            2 \r\n",
        "TEXT.TXT": b"".join(b"Line %d of the news, with a few words more\r\n" % i
                             for i in range(1, 21)),
    }
    for name, data in files.items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    names = []
    for i in range(styles):
        name = "STY%05d" % i
        with open(os.path.join(work, name + ".STY"), "wb") as f:
            f.write(style_file(1 + i % 5, b"@%X%X@" % (1 + i % 7, 8 + i % 8)))
        names.append(name)
    return names


def run(cmd, cwd):
    subprocess.run(cmd, cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def best(fn):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return min(times)


def peak_kib(cmd, cwd):
    peak = os.path.join(cwd, ".peak")
    subprocess.run(["/usr/bin/time", "-q", "-f", "%M", "-o", peak] + cmd, cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(peak) as f:
        return int(f.read().split()[-1])


def main():
    placard = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                              "build/release/placard/cli/placard")
    base = tempfile.mkdtemp(prefix="placard-gallery-bench-")
    try:
        work = os.path.join(base, "w")
        names = folder(work, 10)
        styles = [["--style", str(i)] for i in range(1, BUILT_INS + 1)]
        styles += [["--external", n] for n in names]
        print(f"{len(styles)} styles ({BUILT_INS} built-in, {len(names)} style files), "
              f"a 20-line text; best of {RUNS}")
        for fmt, out in (("html", "G.HTML"), ("png", "G.PNG")):
            gallery = best(lambda: run([placard, "gallery", "--text", "TEXT.TXT", "--lines", "20",
                                        "--output", out], work))

            def each_in_turn():
                for s in styles:
                    run([placard, "generate", "--text", "TEXT.TXT", "--output", "S.BBS"] + s,
                        work)
                    run([placard, "export", "--to", fmt, "S.BBS", "-o", "S." + fmt], work)

            peer = best(each_in_turn)
            verdict = "under a second" if gallery < 1.0 else "NOT under a second"
            print(f"gallery --output {out:<7} {gallery:7.3f} s   generate + export --to {fmt} "
                  f"of each: {peer:7.3f} s   ratio {gallery / peer:5.2f}   ({verdict})")
        print()
        print("peak memory of the gallery by the number of style files:")
        first = {}
        for count in (0, 10, 40, 160):
            folder(work, count)
            for fmt, out in (("html", "G.HTML"), ("png", "G.PNG")):
                kib = peak_kib([placard, "gallery", "--text", "TEXT.TXT", "--lines", "20",
                                "--output", out], work)
                first.setdefault(fmt, kib)
                print(f"  {BUILT_INS + count:4} styles  {fmt:<4} {kib / 1024:7.1f} MB   "
                      f"{kib / first[fmt]:5.2f} x the {BUILT_INS} built-in styles alone")
    finally:
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    main()
