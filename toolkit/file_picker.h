// The file picker: a directory's entries matching a pattern in a framed, paged grid, read a
// chunk at a time through the DOS directory search. It draws through its own pair of strings
// (characters and attributes) and restores the screen under its box; it does not use the
// window stack.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_dir.h"

namespace platform {
class DosFs;
}

namespace toolkit {

class Toolkit;

// The picker's colours and cell layout, set by PickerColors for the adapter found by InitVideo.
struct PickerConstants {
    int itemWidth = 12;
    char upArrow = 24;
    char downArrow = 25;
    int frameAttr = 113;
    int titleAttr = 127;
    int itemAttr = 113;
    int highlightAttr = 94;
    int arrowAttr = 113;
    int waitAttr = 251;
};

// Colour adapter or mode 7 constants, by the video segment InitVideo found.
void PickerColors(Toolkit& tk);

// Geometry of the grid inside a box of height x width (frame included).
struct GridGeometry {
    int rows = 0;
    int columns = 0;
    int gap = 0;
    int margin = 0;
    int perPage = 0;
};
GridGeometry GridLayout(int height, int width);
// Screen row and column of the first cell of entry k (1-based) of a page.
struct GridCell {
    int row = 0;
    int col = 0;
};
GridCell GridCellOf(const GridGeometry& g, int top, int left, int k);

// The empty box with its title as height * width characters and attributes, row by row.
void BoxToStrings(Toolkit& tk, std::string_view title, int height, int width, std::string& chars,
                  std::string& attrs);

// One page in the grid: names (12-character cells) and attrs (one byte an entry). Returns the
// key that ended it; result and resultAttr are the highlighted entry's cell and attribute
// (empty and 0 when the page has no entry).
struct GridPage {
    std::string_view title;
    std::string_view names;
    std::string_view attrs;
    bool upArrow = false;
    bool downArrow = false;
    bool highlightVisible = true;
};
std::string GridMenu(Toolkit& tk, int top, int left, int height, int width, const GridPage& page,
                     int& selection, std::string& result, int& resultAttr);

// Reading a directory a chunk at a time, as find-first / find-next give it.
enum class ReadMode { First = 0, Next = 1, Previous = 2 };
struct DirPager {
    const platform::DosFs* fs = nullptr;
    std::string pattern;
    int firstEntry = 1; // number of the chunk's first matching entry
    platform::DirSearch search;
    // The search stands on an entry not yet collected: the first of the next chunk.
    bool pending = false;
};
// Fills names and attrs with up to maxCount plain files matching the pattern; code is the DOS
// code of the last search call (18 the directory ended, 0 the chunk filled), or a trapped
// failure negated.
void ReadDirPage(DirPager& pager, ReadMode mode, std::string_view pattern, int maxCount,
                 std::string& names, std::string& attrs, int& code);

// Directories upper case and first (after a volume label), other names lower case; no
// alphabetical order.
void SortEntries(std::string& names, std::string& attrs);

// The text a directory failure shows in place of the entries, 12 characters; nullopt for
// exhausted list memory, which shows the entries read so far.
std::optional<std::string> PickerFailureText(int code);

// Where the picker's box stands and what it lists, naming only what differs from these
// defaults.
struct FilePicker {
    int top = 5;
    int left = 5;
    int height = 15;
    int width = 18;
    std::string pattern{};  // a folder or drive alone lists "*.*" in it
    std::string title{};    // its end kept when longer than the box
    int bufferBytes = 2000; // the entries of a chunk, 12 bytes each
    int chunkLimit = 0;     // the chunks paging reaches; 0 for every one
};

// What the picker ended with: the highlighted 12-character cell (also after Esc; empty on a
// page without entries), its attribute, and the key that ended it.
struct PickedFile {
    std::string cell;
    int attr = 0;
    std::string key;
};

// Lists the plain files matching the pattern in the box and lets the user pick one with Enter
// (Enter on anything else is refused with a tone) or leave with Esc.
[[nodiscard]] PickedFile PickFile(Toolkit& tk, const platform::DosFs& fs, const FilePicker& picker);

} // namespace toolkit
