"""What placard's converters must write for a display file, made here another way: the file
read as a list of codes, line ends and text by one regular expression, each written as the
format says. The callers' benchmark checks each case's output once against these (or, for show
and html, the two against each other) before it times it."""
import re

# A colour code, "@CLS@", "@PAUSE@", a line end, a Ctrl-Z, a run of text, or an "@" that begins
# no code (text too).
TOKENS = re.compile(rb"@[0-9A-F]{2}@|@CLS@|@PAUSE@|\r\n|\r|\n|\x1a|[^@\r\n\x1a]+|@")

CONTROL_GLYPHS = ("\u0020\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642"
                  "\u2640\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8"
                  "\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC")
GLYPHS = [CONTROL_GLYPHS[b] if b < 32 else "\u2302" if b == 0x7F else bytes([b]).decode("cp437")
          for b in range(256)]
ANSI = [0, 4, 2, 6, 1, 5, 3, 7]  # a PC colour's ANSI number


def _tokens(data):
    """(kind, bytes, attr, code_only) for each token: kind is T, C, L, P or E (line end)."""
    shape = "empty"  # of the line so far: empty, one (a clear or pause alone), more
    for m in TOKENS.finditer(data):
        t = m.group()
        if t == b"\x1a":
            return
        if t in (b"\r\n", b"\r", b"\n"):
            yield "E", t, 0, shape == "one"
            shape = "empty"
        elif len(t) == 4 and t[0] == 0x40 and t[3] == 0x40:
            shape = "more"
            yield "C", t, int(t[1:3], 16), False
        elif t in (b"@CLS@", b"@PAUSE@"):
            shape = "one" if shape == "empty" else "more"
            yield ("L" if t == b"@CLS@" else "P"), t, 0, False
        else:
            shape = "more"
            yield "T", t, 0, False


def _rewrite(data, colour, clear, pause, text=lambda t: t):
    """A line that holds only a clear or a pause gives its code without its line end, which the
    target's BBS would show as a row of its own."""
    out = []
    for kind, t, attr, code_only in _tokens(data):
        if kind == "E" and code_only:
            continue
        out.append(colour(attr) if kind == "C" else clear if kind == "L" else
                   pause if kind == "P" else text(t) if kind == "T" else t)
    return b"".join(out)


# PCBoard reads @X00 and @XFF as save and restore: blinking black on black and white on light
# grey without the blink are written in their place.
PCBOARD_SHOWN = {0x00: 0x80, 0xFF: 0x7F}


def pcboard(data):
    return _rewrite(data, lambda a: b"@X%02X" % PCBOARD_SHOWN.get(a, a), b"@CLS@", b"@PAUSE@")


def pipe(data):
    """Mystic's pipe codes; a "|" of the text is its literal form "|PI"."""
    return _rewrite(data, lambda a: b"|%02d|%02d" % (a & 15, 16 + ((a >> 4) & 7)), b"|CL", b"|PA",
                    lambda t: t.replace(b"|", b"|PI"))


def ctrl_a(data, ice=False):
    now = [None]

    def change(to):
        codes = []
        cur = 7 if now[0] is None else now[0]
        if now[0] is None or (cur & 15 >= 8 and to & 15 < 8) or (cur & 0x80 and not to & 0x80):
            codes.append("N")
            cur = 7
        if to & 15 >= 8 and cur & 15 < 8:
            codes.append("H")
        if to & 0x80 and not cur & 0x80:
            codes.append("E" if ice else "I")
        if ANSI[to & 7] != ANSI[cur & 7]:
            codes.append("KRGYBMCW"[ANSI[to & 7]])
        if ANSI[(to >> 4) & 7] != ANSI[(cur >> 4) & 7]:
            codes.append(str(ANSI[(to >> 4) & 7]))
        now[0] = to
        return "".join("\x01" + c for c in codes).encode()

    return _rewrite(data, change, b"\x01L", b"\x01P", lambda t: t.replace(b"\x01", b"\x01A"))


def _ans_sgr(a):
    s = "0" + (";1" if a & 15 >= 8 else "") + (";5" if a & 0x80 else "")
    return ("\x1b[" + s + ";3%d;4%dm" % (ANSI[a & 7], ANSI[(a >> 4) & 7])).encode()


def ans_data(data):
    """The .ANS data before its Ctrl-Z and SAUCE record."""
    out = []
    wanted, sent = 7, None
    for kind, t, attr, code_only in _tokens(data):
        if kind == "C":
            wanted = attr
            continue
        if kind == "L":
            out.append(b"\x1b[0m\x1b[2J\x1b[H")
            sent = None
            continue
        if kind == "P" or (kind == "E" and code_only):
            continue
        if sent != wanted:
            out.append(_ans_sgr(wanted))
            sent = wanted
        out.append(t if kind == "T" else b"\r\n")
    if sent is not None:
        out.append(b"\x1b[0m")
    return b"".join(out)


def utf8(data):
    out = []
    for kind, t, _, code_only in _tokens(data):
        if kind == "T":
            out.append("".join("\t" if b == 9 else GLYPHS[b] for b in t))
        elif kind == "E" and not code_only:
            out.append("\n")
    return "".join(out).encode("utf-8")


def _trimmed(pages):
    for rows in pages:
        while rows and not rows[-1]:
            rows.pop()
    return pages


def show_rows(text):
    """The rows of each page of show's text, their colours and trailing blanks left out."""
    sgr = re.compile(r"\x1b\[[0-9;]*m")
    return _trimmed([[sgr.sub("", r).rstrip() for r in page.split("\n")]
                     for page in text.decode("utf-8").split("\x1b[H\x1b[2J")])


def html_rows(page):
    """The same of the html export's page."""
    html = page.decode("utf-8")
    pause = re.compile(r'<span class="pause"[^>]*>[^<]*</span>')
    tags = re.compile(r"<[^>]*>")
    pages = []
    for screen in html.split('<div class="screen"')[1:]:
        rows = re.findall(r'<div class="row">(.*?)</div>\n', screen)
        pages.append([tags.sub("", pause.sub("", r)).replace("&lt;", "<").replace("&gt;", ">")
                      .replace("&amp;", "&").rstrip() for r in rows])
    return _trimmed(pages)
