#include "placard/callers/row_writer.h"

#include <algorithm>

namespace placard::callers {

std::size_t RowFormat::rowRoom() const {
    return rowOpening.size() + glyphs.room(kCallerCols) +
           kCallerCols * (RunOpenings::kMax + runClosing.size()) + markedRow.size() +
           std::max(rowClosing.size(), emptyRowClosing.size());
}

char* putRow(const RowFormat& format, const CallerRow& row, bool marked, char* p) {
    std::size_t end = kCallerCols;
    if (format.cutBlanks) {
        while (end > 0 &&
               isPlainBlank(static_cast<unsigned char>(row.glyphs[end - 1]), row.attrs[end - 1])) {
            --end;
        }
    }
    p = std::copy(format.rowOpening.begin(), format.rowOpening.end(), p);
    for (std::size_t c = 0; c < end;) {
        const std::uint8_t attr = row.attrs[c];
        std::size_t runEnd = c + 1;
        while (runEnd < end && row.attrs[runEnd] == attr) {
            ++runEnd;
        }
        p = format.runOpenings.put(p, attr);
        p = format.glyphs.putRun(p, row.glyphs.data() + c, runEnd - c);
        p = std::copy(format.runClosing.begin(), format.runClosing.end(), p);
        c = runEnd;
    }
    if (marked) {
        p = std::copy(format.markedRow.begin(), format.markedRow.end(), p);
    }
    const std::string& closing = end > 0 ? format.rowClosing : format.emptyRowClosing;
    return std::copy(closing.begin(), closing.end(), p);
}

} // namespace placard::callers
