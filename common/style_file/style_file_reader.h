// Reading a style file the way placard does: the count as a number, then one quoted field per
// record, frame 1 and the text colour first. The records are used exactly as read.
#pragma once

#include "common/style_file/style_name.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class InputFile;
}

namespace stylefile {

// One frame's records, colour codes included.
struct FrameRecords {
    std::string top;
    std::string left;
    std::string right;
    std::string bottom;
};

// What a style file holds for its frame count: frames[0] is frame 1, the outermost.
struct StyleRecords {
    std::vector<FrameRecords> frames;
    std::string textColour; // possibly empty

    int frameCount() const { return static_cast<int>(frames.size()); }
};

// The frame count a first field's value selects: 2..5 after rounding (halves to even), any
// other value 1.
int frameCountOf(double value);

// Reads the first field of a freshly opened style file as a number; returns frameCountOf it.
int readFrameCountField(platform::InputFile& in);

// Reads a freshly opened style file field by field for `frameCount` frames (1..5): the count
// again, frame 1's four records, the text colour, then four records per further frame. Records
// beyond these are not read. Too few records: platform::DosError 62.
StyleRecords readStyleRecords(platform::InputFile& in, int frameCount);

} // namespace stylefile
