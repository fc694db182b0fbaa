#include "placard/engine/text_wrap.h"

#include "platform/colour_code.h"

namespace placard {

namespace {

constexpr std::size_t kTabStop = 8;

bool colourCodeAt(std::string_view line, std::size_t i) {
    return i + 4 <= line.size() && platform::isColourCode(line.substr(i, 4));
}

// The line with its tabs as blanks to the next multiple of 8 columns, codes taking none.
std::string expandTabs(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    std::size_t column = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (colourCodeAt(line, i)) {
            out.append(line.substr(i, 4));
            i += 4;
            continue;
        }
        if (line[i] == '\t') {
            const std::size_t to = (column / kTabStop + 1) * kTabStop;
            out.append(to - column, ' ');
            column = to;
        } else {
            out.push_back(line[i]);
            ++column;
        }
        ++i;
    }
    return out;
}

} // namespace

// The last colour code in [from, to), or `current` when there is none.
std::string_view codeInEffect(std::string_view line, std::size_t from, std::size_t to,
                              std::string_view current) {
    for (std::size_t i = from; i < to;) {
        if (colourCodeAt(line, i)) {
            current = line.substr(i, 4);
            i += 4;
        } else {
            ++i;
        }
    }
    return current;
}

void wrapLine(std::string_view raw, std::size_t width, std::vector<WrappedLine>& out) {
    out.clear();
    const std::string expanded = expandTabs(raw);
    const std::string_view line = expanded;
    std::string_view carried; // the colour code in effect where the line before broke
    std::size_t start = 0;
    for (;;) {
        // As many columns as fit from `start`, and the last blank among them that follows
        // something else: a line of blanks alone breaks at the width.
        std::size_t i = start;
        std::size_t columns = 0;
        std::size_t blank = std::string::npos;
        std::size_t blankColumns = 0;
        bool content = false;
        while (i < line.size()) {
            if (colourCodeAt(line, i)) {
                i += 4;
                continue;
            }
            if (columns == width) {
                break;
            }
            if (line[i] == ' ' && content) {
                blank = i;
                blankColumns = columns;
            }
            content = content || line[i] != ' ';
            ++columns;
            ++i;
        }
        WrappedLine piece{std::string(carried), columns};
        if (i == line.size()) {
            piece.text.append(line.substr(start));
            out.push_back(std::move(piece));
            return;
        }
        if (line[i] == ' ' && content) { // the blank right after what fits
            blank = i;
            blankColumns = columns;
        }
        const std::size_t end = blank != std::string::npos ? blank : i;
        piece.columns = blank != std::string::npos ? blankColumns : columns;
        piece.text.append(line.substr(start, end - start));
        // The blanks before the break go with it.
        while (!piece.text.empty() && piece.text.back() == ' ' && piece.columns > 0) {
            piece.text.pop_back();
            --piece.columns;
        }
        out.push_back(std::move(piece));
        // The next line begins after the blanks at the break, in the colour in effect there.
        std::size_t next = end;
        while (next < line.size() && (line[next] == ' ' || colourCodeAt(line, next))) {
            next += line[next] == ' ' ? 1 : 4;
        }
        if (next == line.size()) {
            return;
        }
        carried = codeInEffect(line, start, next, carried);
        start = next;
    }
}

} // namespace placard
