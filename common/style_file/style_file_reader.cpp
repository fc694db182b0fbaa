/*
 * Reads a style file in two separate steps, each from a freshly opened file: first the count
 * alone, then the records, with the count line read again.
 */
#include "common/style_file/style_file_reader.h"

#include "platform/input_file.h"
#include "platform/number_text.h"

#include <algorithm>

namespace stylefile {

int frameCountOf(double value) {
    const double n = platform::roundHalfEven(value);
    // 1.5 rounds to 2 and 5.4 to 5, but 5.5 becomes 6 and so selects 1.
    return n >= 2.0 && n <= 5.0 ? static_cast<int>(n) : 1;
}

int readFrameCountField(platform::InputFile& in) {
    return frameCountOf(in.readNumber());
}

StyleRecords readStyleRecords(platform::InputFile& in, int frameCount) {
    const int n = std::clamp(frameCount, 1, 5);
    // The count line is read as a field here, which also takes its line end.
    (void)in.readField();
    auto frame = [&in] {
        FrameRecords f;
        f.top = in.readField();
        f.left = in.readField();
        f.right = in.readField();
        f.bottom = in.readField();
        return f;
    };
    StyleRecords s;
    s.frames.reserve(static_cast<std::size_t>(n));
    s.frames.push_back(frame());
    // The text colour lies between frames 1 and 2; three frames take 1 + 4 + 1 + 8 = 14 fields.
    s.textColour = in.readField();
    for (int k = 2; k <= n; ++k) {
        s.frames.push_back(frame());
    }
    return s;
}

} // namespace stylefile
