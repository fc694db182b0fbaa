"""The bulletin text the engine and callers' benchmarks frame: lines of 3 to 7 BBS words,
CR LF ended, the same bytes for the same seed in every benchmark."""
import random

WORDS = ["files", "new", "door", "games", "upload", "ratio", "message", "base", "call",
         "sysop", "weekend", "conference", "shareware", "echo", "net", "mail", "modem"]


def make_text(path, lines, seed=437):
    rng = random.Random(seed)
    with open(path, "wb") as f:
        chunk = []
        for _ in range(lines):
            chunk.append(" ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 7))))
            if len(chunk) == 10_000:
                f.write(("\r\n".join(chunk) + "\r\n").encode("ascii"))
                chunk.clear()
        if chunk:
            f.write(("\r\n".join(chunk) + "\r\n").encode("ascii"))
