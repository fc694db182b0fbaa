#include "placard/callers/dialects/display_file.h"

#include "placard/callers/display_codes.h"
#include "platform/colour_code.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace placard::callers::dialects {

namespace {

// A row's glyph and attribute at a column: the one place that knows how a row holds them.
std::uint8_t glyphAt(const CallerRow& row, int col) {
    return static_cast<std::uint8_t>(row.glyphs[static_cast<std::size_t>(col)]);
}
std::uint8_t attrAt(const CallerRow& row, int col) {
    return row.attrs[static_cast<std::size_t>(col)];
}

// A glyph that shows nothing but its background: the colour of its foreground does not matter.
bool looksBlank(std::uint8_t glyph) {
    return glyph == ' ' || glyph == 0 || glyph == 0xFF;
}

// The row's cells up to the last one that shows anything (a glyph, or a background).
int usedCells(const CallerRow& cells) {
    int n = kCallerCols;
    while (n > 0 && looksBlank(glyphAt(cells, n - 1)) && (attrAt(cells, n - 1) & 0xF0) == 0) {
        --n;
    }
    return n;
}

} // namespace

char* DisplayWriter::room(std::size_t n) {
    if (buf_.size() - fill_ < n) {
        // Only bytes kept for a reader outgrow a block.
        buf_.resize(std::max(buf_.size() * 2, fill_ + n));
    }
    return buf_.data() + fill_;
}

void DisplayWriter::added(std::size_t n) {
    fill_ += n;
    if (!keep_ && fill_ >= kSend) {
        out_.write(kept());
        fill_ = 0;
    }
}

void DisplayWriter::put(std::string_view b) {
    std::copy_n(b.data(), b.size(), room(b.size()));
    added(b.size());
}

void DisplayWriter::take(std::size_t n) {
    std::copy(buf_.data() + n, buf_.data() + fill_, buf_.data());
    fill_ -= n;
}

// A code that leaves no row: on a line of its own after a line end, or straight after a row
// that wrapped (where a line end would be a row of its own).
void DisplayWriter::putCode(std::string_view code) {
    put(code);
    if (!wrapped_) {
        put("\r\n");
        ++line_;
    }
}

void DisplayWriter::checkCodes(const CallerRow& cells, int used) {
    if (!warn_) {
        return;
    }
    for (int c = 0; c < used; ++c) {
        if (glyphAt(cells, c) != '@') {
            continue;
        }
        std::string ahead;
        for (int k = c; k < std::min(used, c + 7); ++k) {
            ahead += static_cast<char>(glyphAt(cells, k));
        }
        if (const std::optional<Token> t = codeAt(ahead)) {
            warn_({line_, static_cast<unsigned long>(c + 1), std::string(t->text)});
        }
    }
}

// The column after the run of one attribute that begins at `c` (kCallerCols at most).
int DisplayWriter::runEnd(const std::uint8_t* attrs, int c) {
    const std::uint8_t attr = attrs[c];
    int e = c + 1;
#if defined(__SSE2__)
    const __m128i want = _mm_set1_epi8(static_cast<char>(attr));
    for (; e + 16 <= kCallerCols; e += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(attrs + e));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, want)));
        if (same != 0xFFFF) {
            return e + __builtin_ctz(~same);
        }
    }
#endif
    while (e < kCallerCols && attrs[e] == attr) {
        ++e;
    }
    return e;
}

void DisplayWriter::writeRow(const CallerRow& cells, int used) {
    // Every attribute's code, made once.
    static const std::array<std::array<char, 4>, 256> kCodes = [] {
        std::array<std::array<char, 4>, 256> t{};
        for (std::size_t a = 0; a < t.size(); ++a) {
            const std::string code = platform::colourCodeOf(static_cast<std::uint8_t>(a));
            std::copy_n(code.begin(), t[a].size(), t[a].begin());
        }
        return t;
    }();
    checkCodes(cells, used);
    const char* const glyphs = cells.glyphs.data();
    const std::uint8_t* const attrs = cells.attrs.data();
    // The row's bytes go straight to the end of those gathered: at most a code before each run
    // of one attribute, and the line end.
    char* const line = room(kLineMost);
    char* o = line;
    for (int c = 0; c < used;) {
        const std::uint8_t attr = attrs[c];
        const int end = std::min(used, runEnd(attrs, c));
        int want = attr;
        // Blanks show only their background: they may keep the colour before them.
        if (want != colour_ && colour_ >= 0 && (colour_ & 0xF0) == (attr & 0xF0) &&
            std::all_of(glyphs + c, glyphs + end,
                        [](char g) { return looksBlank(static_cast<std::uint8_t>(g)); })) {
            want = colour_;
        }
        if (want != colour_) {
            o = std::copy_n(kCodes[static_cast<std::size_t>(want)].begin(), 4, o);
            colour_ = want;
        }
        o = std::copy_n(glyphs + c, end - c, o);
        c = end;
    }
    wrapped_ = used == kCallerCols;
    if (!wrapped_) {
        *o++ = '\r';
        *o++ = '\n';
        ++line_;
    }
    added(static_cast<std::size_t>(o - line));
}

void DisplayWriter::row(const CallerRow& cells, bool) {
    const long index = given_++;
    const int used = usedCells(cells);
    // Pauses at the start of this row go before it, on lines of their own; a pause further in
    // splits the row where the cursor stood.
    int pauseCol = -1;
    long pausesHere = 0;
    for (const Pause& p : pauses_) {
        if (p.row == index) {
            ++pausesHere;
            pauseCol = std::max(pauseCol, p.col);
        }
    }
    if (used == 0 && pausesHere == 0) {
        ++blankRows_;
        return;
    }
    for (; blankRows_ > 0; --blankRows_) {
        put("\r\n");
        ++line_;
        wrapped_ = false;
    }
    pageOpen_ = true;
    cleared_ = false;
    std::erase_if(pauses_, [&](const Pause& p) { return p.row <= index; });
    if (pausesHere > 0 && pauseCol == 0) {
        for (long i = 0; i < pausesHere; ++i) {
            putCode("@PAUSE@");
        }
        if (used == 0) {
            // The pause's row holds nothing yet: it is the row the cursor waits on.
            ++blankRows_;
            return;
        }
        writeRow(cells, used);
        return;
    }
    if (pausesHere > 0) {
        checkCodes(cells, used);
        // The cells before the cursor, the pause, then the rest of the row.
        const auto saveWarn = std::move(warn_);
        warn_ = {};
        const auto putCell = [&](int c) {
            if (attrAt(cells, c) != colour_) {
                put(platform::colourCodeOf(attrAt(cells, c)));
                colour_ = attrAt(cells, c);
            }
            const char ch = static_cast<char>(glyphAt(cells, c));
            put(std::string_view(&ch, 1));
        };
        for (int c = 0; c < pauseCol; ++c) {
            putCell(c);
        }
        for (long i = 0; i < pausesHere; ++i) {
            put("@PAUSE@");
        }
        for (int c = pauseCol; c < used; ++c) {
            putCell(c);
        }
        warn_ = saveWarn;
        wrapped_ = std::max(used, pauseCol) == kCallerCols;
        if (!wrapped_) {
            put("\r\n");
            ++line_;
        }
        return;
    }
    writeRow(cells, used);
}

void DisplayWriter::pause(CallerScreen& screen) {
    pauses_.push_back({screen.cursorRow(), screen.cursorCol()});
    screen.markRow(screen.cursorRow());
}

void DisplayWriter::endPage() {
    // Rows below the last one written show nothing; a pause among them waits all the same.
    blankRows_ = 0;
    for (std::size_t i = 0; i < pauses_.size(); ++i) {
        putCode("@PAUSE@");
    }
    pauses_.clear();
    given_ = 0;
}

void DisplayWriter::beforeClear(CallerScreen& screen) {
    screen.clear(); // the page's last rows
    endPage();
    if (!cleared_) {
        putCode("@CLS@");
        cleared_ = true;
    }
    pageOpen_ = false;
}

void DisplayWriter::finish(CallerScreen& screen) {
    screen.clear();
    endPage();
    if (!keep_) {
        out_.write(kept());
        fill_ = 0;
    }
}

namespace {

class DisplayPlay final : public CallerEvents {
public:
    explicit DisplayPlay(DisplayWriter& w) : w_(w) {}
    void beforeClear(CallerScreen& s) override { w_.beforeClear(s); }
    void pause(CallerScreen& s) override { w_.pause(s); }

private:
    DisplayWriter& w_;
};

} // namespace

void exportDisplay(ByteSource& display, ByteSink& out,
                   const std::function<void(const CodeInText&)>& warn) {
    DisplayWriter w(out, warn);
    CallerScreen screen(&w);
    playDisplayFile(display, screen, w);
    w.finish(screen);
}

} // namespace placard::callers::dialects
