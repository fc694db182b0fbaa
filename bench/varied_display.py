"""A display file like a SysOp's, for the callers' benchmarks: every built-in style in turn,
each framing a text of lines of every length with inline colour codes, tabs and CP437 bytes,
and between them plain display lines of every length up to two rows and more (wrapped at the
80th column), with codes, tabs, a bad code now and then and a pause. The same bytes for the
same seed and placard."""
import os
import random
import subprocess

from bulletin_text import WORDS

STYLES = ["block", "comp-paper", "shadow", "double", "single", "thick", "thick-thin",
          "dual-frame", "herald", "roman", "catstyle", "triple", "jagged", "arrow"]
# Box drawing, shades, accented letters and symbols: bytes past ASCII as bulletins have them.
CP437 = bytes([0xB0, 0xB1, 0xB2, 0xDB, 0xC4, 0xCD, 0xB3, 0xBA, 0x82, 0x8A, 0x94, 0x81, 0x9B,
               0xE1, 0xF8, 0xAE, 0xAF, 0x10, 0x11, 0x03, 0x04])
COLOURS = [b"@0E@", b"@1F@", b"@0A@", b"@4E@", b"@07@", b"@0C@", b"@9F@", b"@0B@"]


def _word(rng):
    r = rng.random()
    if r < 0.08:
        return rng.choice(COLOURS) + rng.choice(WORDS).encode()
    if r < 0.12:
        return bytes(rng.choice(CP437) for _ in range(rng.randint(1, 4)))
    if r < 0.14:
        return b"\t" + rng.choice(WORDS).encode()
    return rng.choice(WORDS).encode()


def _line(rng, most):
    """A line of about 0 to `most` bytes of words."""
    want = rng.randint(0, most)
    words = []
    size = 0
    while size < want:
        w = _word(rng)
        words.append(w)
        size += len(w) + 1
    return b" ".join(words)


def make_varied_text(path, lines, seed):
    rng = random.Random(seed)
    with open(path, "wb") as f:
        f.write(b"\r\n".join(_line(rng, 84) for _ in range(lines)) + b"\r\n")


def make_plain_lines(rng, lines):
    """Display lines as a SysOp writes them by hand, past the frame: up to 170 bytes."""
    out = []
    for n in range(lines):
        line = _line(rng, 170)
        if n % 97 == 0:
            line += b" @X1F@ @5@ 50%@"  # codes of other packages and a lone "@"
        out.append(line)
        if n % 1000 == 999:
            out.append(b"@PAUSE@")
    return b"\r\n".join(out) + b"\r\n"


def make_varied_display(placard, folder, name, lines, seed=437):
    """Writes `name` in `folder`, of about `lines` lines; returns its path."""
    rng = random.Random(seed)
    per_style = lines * 8 // (10 * len(STYLES))
    plain = lines // (5 * len(STYLES))
    path = os.path.join(folder, name)
    with open(path, "wb") as out:
        for k, style in enumerate(STYLES):
            text = os.path.join(folder, "VARIED.TXT")
            make_varied_text(text, per_style, seed + k)
            piece = os.path.join(folder, "VARIED.BBS")
            subprocess.run([placard, "generate", "--text", "VARIED.TXT", "--style", style,
                            "--output", "VARIED.BBS"], cwd=folder, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(piece, "rb") as f:
                out.write(f.read())
            out.write(make_plain_lines(rng, plain))
            os.remove(text)
            os.remove(piece)
    return path


if __name__ == "__main__":
    import sys
    placard = os.path.abspath(sys.argv[1])
    folder = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else ".")
    lines = int(sys.argv[3]) if len(sys.argv) > 3 else 600_000
    print(make_varied_display(placard, folder, "SYSOP.BBS", lines))
