/*
 * Lets the user choose a directory entry from a framed grid. PickFile drives it: it saves the
 * screen, reads a chunk of entries through ReadDirPage, arranges it with SortEntries and hands one
 * page after another to GridMenu, whose ending key decides between choosing, leaving and paging.
 * Entries travel as two parallel strings, 12 characters in names and one byte in attrs for each,
 * so position alone ties a name to its attribute. DirPager carries the search from chunk to chunk
 * and counts in chunk lengths, so every read with it must use the same maxCount.
 */
#include "toolkit/file_picker.h"

#include "platform/dos_error.h"
#include "platform/pc/pc.h"
#include "platform/scan_codes.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <new>

namespace toolkit {

namespace {

constexpr int kCell = 12;
// No search attributes: DOS finds plain files only.
constexpr int kPlainFiles = 0;

// Exactly 12 characters come out: "README.TXT" gains two blanks, a longer text is cut. Replacing
// one cell by another therefore never shifts those after it.
std::string cellText(std::string_view text) {
    std::string t(text.substr(0, kCell));
    t.append(static_cast<std::size_t>(kCell) - t.size(), ' ');
    return t;
}

bool isDirectory(char a) {
    return (static_cast<unsigned char>(a) & platform::attr::Directory) != 0;
}
bool isVolume(char a) {
    return (static_cast<unsigned char>(a) & platform::attr::Volume) != 0;
}

// Both strings change together, or names would pair with the wrong attributes. i and j must
// differ, since swap_ranges needs separate ranges.
void swapEntries(std::string& names, std::string& attrs, std::size_t i, std::size_t j) {
    std::swap_ranges(names.begin() + static_cast<std::ptrdiff_t>(i * kCell),
                     names.begin() + static_cast<std::ptrdiff_t>((i + 1) * kCell),
                     names.begin() + static_cast<std::ptrdiff_t>(j * kCell));
    std::swap(attrs[i], attrs[j]);
}

// Gives a scan code the text form in which GridMenu returns its key, so the two compare as
// strings.
std::string extended(int scanCode) {
    return platform::keyText(platform::extendedKey(scanCode));
}

} // namespace

void PickerColors(Toolkit& tk) {
    PickerConstants c;
    if (tk.pickerVideo.segment == 0xB000) {
        c.frameAttr = 112;
        c.titleAttr = 112;
        c.itemAttr = 112;
        c.highlightAttr = 15;
        c.arrowAttr = 112;
        c.waitAttr = 240;
    }
    tk.picker = c;
}

// Takes as many columns as fit, then drops one at a time until the gap is at least two. Width 40
// leaves 38 inside: three columns give (38 - 36) / 4 = 0, so two remain with a gap of 14 / 3 = 4
// and a margin of (38 - 24 - 4) / 2 = 5.
GridGeometry GridLayout(int height, int width) {
    GridGeometry g;
    g.rows = std::max(height - 2, 1);
    const int inner = width - 2;
    g.columns = inner / kCell;
    g.gap = (inner - kCell * g.columns) / (g.columns + 1);
    while (g.gap < 2 && g.columns > 1) {
        --g.columns;
        g.gap = (inner - kCell * g.columns) / (g.columns + 1);
    }
    // A box too narrow for a column still gets one, so paging never divides by zero.
    g.columns = std::max(g.columns, 1);
    g.gap = std::max(g.gap, 0);
    g.perPage = g.rows * g.columns;
    g.margin = std::max((inner - kCell * g.columns - g.gap * (g.columns - 1)) / 2, 0);
    return g;
}

// Entries run down a column before the next begins. With 13 rows, entry 14 gives c = 1 and r = 1,
// the top cell of the second column. r starts at 1 because top is the frame's own line.
GridCell GridCellOf(const GridGeometry& g, int top, int left, int k) {
    const int c = (k - 1) / g.rows;
    const int r = k - g.rows * c;
    return {top + r, left + 1 + g.margin + c * (kCell + g.gap)};
}

void BoxToStrings(Toolkit& tk, std::string_view title, int height, int width, std::string& chars,
                  std::string& attrs) {
    const PickerConstants& k = tk.picker;
    const auto size = static_cast<std::size_t>(std::max(height * width, 0));
    // Longer strings keep their length. Only chars is measured, so attrs must come in equally
    // long.
    if (chars.size() < size) {
        chars.assign(size, '\0');
        attrs.assign(size, '\0');
    }
    if (height < 2 || width < 2) {
        return;
    }
    title = title.substr(0, static_cast<std::size_t>(width - 2));
    const auto w = static_cast<std::size_t>(width);
    auto put = [&](std::size_t at, char c, int a) {
        chars[at] = c;
        attrs[at] = static_cast<char>(a);
    };
    const auto frame = static_cast<char>(k.frameAttr);
    // Top line: the title centred between the corners.
    std::size_t at = 0;
    put(at++, static_cast<char>(218), k.frameAttr);
    // Width 18 and a title of 7 give 11 / 2 - 1 = 4 line characters after the corner; the title
    // then takes offsets 5 to 11.
    const int lead = std::max((width - static_cast<int>(title.size())) / 2 - 1, 0);
    for (int i = 0; i < lead && at < w - 1; ++i) {
        put(at++, static_cast<char>(196), k.frameAttr);
    }
    for (char c : title) {
        if (at >= w - 1) {
            break;
        }
        put(at++, c, k.titleAttr);
    }
    while (at < w - 1) {
        put(at++, static_cast<char>(196), k.frameAttr);
    }
    put(at, static_cast<char>(191), k.frameAttr);
    for (int r = 1; r < height - 1; ++r) {
        const std::size_t row = static_cast<std::size_t>(r) * w;
        chars[row] = static_cast<char>(179);
        chars.replace(row + 1, w - 2, w - 2, ' ');
        chars[row + w - 1] = static_cast<char>(179);
        attrs.replace(row, w, w, frame);
    }
    const std::size_t bottom = static_cast<std::size_t>(height - 1) * w;
    chars[bottom] = static_cast<char>(192);
    chars.replace(bottom + 1, w - 2, w - 2, static_cast<char>(196));
    chars[bottom + w - 1] = static_cast<char>(217);
    attrs.replace(bottom, w, w, frame);
}

// Draws the page once, then moves the highlight by changing attributes alone. page.names must hold
// 12 characters for each byte of page.attrs, and selection must lie within the page's entries. A
// key that does not move the highlight ends the menu, and the caller decides what it means.
std::string GridMenu(Toolkit& tk, int top, int left, int height, int width, const GridPage& page,
                     int& selection, std::string& result, int& resultAttr) {
    const PickerConstants& k = tk.picker;
    const GridGeometry g = GridLayout(height, width);
    const int count = static_cast<int>(page.attrs.size());
    std::string chars;
    std::string attrs;
    BoxToStrings(tk, page.title, height, width, chars, attrs);
    for (int e = 1; e <= count && e <= g.perPage; ++e) {
        const GridCell cell = GridCellOf(g, top, left, e);
        const std::size_t at =
            static_cast<std::size_t>(cell.row - top) * static_cast<std::size_t>(width) +
            static_cast<std::size_t>(cell.col - left);
        const std::string text =
            cellText(page.names.substr(static_cast<std::size_t>(e - 1) * kCell));
        chars.replace(at, kCell, text);
        attrs.replace(at, kCell, kCell, static_cast<char>(k.itemAttr));
    }
    // The last line inside the frame; PickFile's flash recolours the same two arrow cells. In a
    // box 18 wide the entry covers offsets 3 to 14, so the arrows at 15 and 16 do not touch it.
    const std::size_t arrowRow =
        static_cast<std::size_t>(height - 2) * static_cast<std::size_t>(width);
    if (page.upArrow) {
        chars[arrowRow + static_cast<std::size_t>(width - 3)] = k.upArrow;
        attrs[arrowRow + static_cast<std::size_t>(width - 3)] = static_cast<char>(k.arrowAttr);
    }
    if (page.downArrow) {
        chars[arrowRow + static_cast<std::size_t>(width - 2)] = k.downArrow;
        attrs[arrowRow + static_cast<std::size_t>(width - 2)] = static_cast<char>(k.arrowAttr);
    }
    StringsToScreen(tk, top, left, height, width, chars, attrs);

    if (count == 0) {
        selection = 0;
    }
    // The highlight last painted, which has to be undone before the new one is drawn.
    int shown = selection;
    std::string key;
    for (;;) {
        if (shown > 0) {
            const GridCell was = GridCellOf(g, top, left, shown);
            QATTR(tk, was.row, was.col, 1, kCell, k.itemAttr);
        }
        if (selection > 0) {
            const GridCell now = GridCellOf(g, top, left, selection);
            QATTR(tk, now.row, now.col, 1, kCell,
                  page.highlightVisible ? k.highlightAttr : k.itemAttr);
        }
        shown = selection;
        key = platform::keyText(tk.pc.waitKey());
        // Without entries there is nothing to move, and the column arithmetic below needs a
        // selection of at least 1.
        if (selection == 0) {
            if (key == extended(platform::scan::Up) || key == extended(platform::scan::Down) ||
                key == extended(platform::scan::Left) || key == extended(platform::scan::Right) ||
                key == extended(platform::scan::Home) || key == extended(platform::scan::End)) {
                continue;
            }
            break;
        }
        const int column = (selection - 1) / g.rows;
        const int row = selection - g.rows * column;
        if (key == extended(platform::scan::Up)) {
            selection = std::max(selection - 1, 1);
        } else if (key == extended(platform::scan::Down)) {
            selection = std::min(selection + 1, count);
        } else if (key == extended(platform::scan::Left)) {
            // From the first column, Left goes to the last column with an entry in this row. With
            // 13 rows and 20 entries, row 3 gives 3 + 17 / 13 * 13 = 16, while row 10 stays at 10.
            selection = column > 0 ? selection - g.rows : row + (count - row) / g.rows * g.rows;
        } else if (key == extended(platform::scan::Right)) {
            selection = selection + g.rows <= count ? selection + g.rows : row;
        } else if (key == extended(platform::scan::Home)) {
            selection = 1;
        } else if (key == extended(platform::scan::End)) {
            selection = count;
        } else {
            break;
        }
    }
    if (selection > 0) {
        result = cellText(page.names.substr(static_cast<std::size_t>(selection - 1) * kCell));
        resultAttr =
            static_cast<unsigned char>(page.attrs[static_cast<std::size_t>(selection - 1)]);
    } else {
        result.clear();
        resultAttr = 0;
    }
    return key;
}

// Next goes on where the search stands. Previous starts the search again, since find-next only
// goes forward, and counts off the entries before the wanted chunk. The pattern argument matters
// only with First, which stores it.
void ReadDirPage(DirPager& pager, ReadMode mode, std::string_view pattern, int maxCount,
                 std::string& names, std::string& attrs, int& code) {
    if (mode == ReadMode::First) {
        pager.pattern = std::string(pattern);
        pager.firstEntry = 1;
    }
    names.clear();
    attrs.clear();
    code = 0;
    try {
        if (mode == ReadMode::Next) {
            // A full chunk leaves the search on an entry it did not take; calling findNext here as
            // well would lose that entry.
            code = pager.pending ? platform::dircode::Ok : pager.search.findNext();
        } else {
            code = pager.search.findFirst(*pager.fs, pager.pattern, kPlainFiles);
        }
        pager.pending = false;
        // With chunks of 156, going back from entry 313 gives 157: the first 156 matches are read
        // but not kept.
        const int from = mode == ReadMode::Previous ? pager.firstEntry - maxCount : 1;
        int number = 0;
        int collected = 0;
        while (code == 0 && collected < maxCount) {
            const platform::DirEntry& e = pager.search.entry();
            ++number;
            if (number >= from) {
                names += cellText(e.name);
                attrs.push_back(static_cast<char>(e.attributes));
                ++collected;
            }
            // After the chunk's last entry too, so that a directory ending with a full chunk
            // gives 18 and no page is offered beyond it.
            code = pager.search.findNext();
        }
        pager.pending = code == 0;
    } catch (const std::bad_alloc&) {
        // The entries collected so far stay. names is filled before attrs and may be one cell
        // ahead, so the number of entries has to be taken from attrs.
        code = -platform::code::OutOfMemory;
    }
    if (mode == ReadMode::Next) {
        pager.firstEntry += maxCount;
    } else if (mode == ReadMode::Previous) {
        pager.firstEntry -= maxCount;
    }
}

// Swaps entries in place, so files can change their order too: file a, directory B, file c,
// directory D end as B, D, c, a.
void SortEntries(std::string& names, std::string& attrs) {
    const std::size_t n = attrs.size();
    for (std::size_t i = 0; i < n; ++i) {
        const bool dir = isDirectory(attrs[i]);
        for (std::size_t c = i * kCell; c < (i + 1) * kCell && c < names.size(); ++c) {
            char& ch = names[c];
            if (dir && ch >= 'a' && ch <= 'z') {
                ch = static_cast<char>(ch - 'a' + 'A');
            } else if (!dir && ch >= 'A' && ch <= 'Z') {
                ch = static_cast<char>(ch - 'A' + 'a');
            }
        }
    }
    // The label must be in slot 0 before the directories are gathered, because they fill the slots
    // after it.
    for (std::size_t i = 1; i < n; ++i) {
        if (isVolume(attrs[i])) {
            swapEntries(names, attrs, i, 0);
        }
    }
    std::size_t j = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!isDirectory(attrs[i])) {
            continue;
        }
        // j stops at the first slot holding neither label nor directory and never moves back; the
        // bound keeps it on the last entry when there is none. A directory already in front of j
        // stays put.
        while (j + 1 < n && (isVolume(attrs[j]) || isDirectory(attrs[j]))) {
            ++j;
        }
        if (i > j) {
            swapEntries(names, attrs, i, j);
        }
    }
}

// Where a code has no text of its own, the sign shows in the punctuation: 5 gives "<Error-5>", a
// DOS code, and -70 gives "<Error 70>", a trapped failure.
std::optional<std::string> PickerFailureText(int code) {
    switch (code) {
    case 0:
    case platform::dircode::FileNotFound:
    case platform::dircode::NoMoreFiles:
        return cellText("<No file>");
    case platform::dircode::PathNotFound:
        return cellText("<Bad path>");
    case -platform::code::DeviceUnavailable:
        return cellText("<No device>");
    case -platform::code::DiskNotReady:
        return cellText("<Chk drive>");
    case -platform::code::MediaError:
        return cellText("<Disk error>");
    case -platform::code::OutOfMemory:
        return std::nullopt;
    default:
        break;
    }
    if (code > 0) {
        return cellText("<Error-" + std::to_string(code) + ">");
    }
    return cellText("<Error " + std::to_string(-code) + ">");
}

// Each pass of the loop builds a page from the current chunk and lets GridMenu run it. A refused
// or unused key falls through to the next pass, which draws the same page with its highlight kept.
PickedFile PickFile(Toolkit& tk, const platform::DosFs& fs, const FilePicker& picker) {
    const PickerConstants& k = tk.picker;
    const int top = picker.top;
    const int left = picker.left;
    const int height = picker.height;
    const int width = picker.width;
    std::string pattern = picker.pattern;
    std::string title = picker.title;
    PickedFile picked;
    const std::size_t first = pattern.find_first_not_of(' ');
    pattern = first == std::string::npos ? std::string{} : pattern.substr(first);
    // For an empty pattern find_last_not_of returns npos, and npos + 1 wraps to 0, so nothing is
    // erased.
    pattern.erase(pattern.find_last_not_of(' ') + 1);
    // "C:" becomes "C:*.*". A folder name without its closing slash goes to the search as it is.
    if (pattern.empty() || pattern.back() == ':' || pattern.back() == '\\' ||
        pattern.back() == '/') {
        pattern += "*.*";
    }
    const auto keep = static_cast<std::size_t>(std::max(width - 4, 0));
    if (title.size() > keep) {
        title = title.substr(title.size() - keep);
    }

    std::string savedChars;
    std::string savedAttrs;
    ScreenToStrings(tk, top, left, height, width, savedChars, savedAttrs);
    {
        // The braces end the batch before the directory is read, so the box and its notice are
        // complete by then.
        platform::Pc::Batch batch(tk.pc);
        std::string chars;
        std::string attrs;
        BoxToStrings(tk, title, height, width, chars, attrs);
        StringsToScreen(tk, top, left, height, width, chars, attrs);
        QPRINT(tk, top + 1, left + 1, " Wait...", k.waitAttr);
    }

    const GridGeometry g = GridLayout(height, width);
    // Whole pages only, so no page spans two chunks, and at least one page however small
    // bufferBytes is. 2000 bytes at 13 entries a page: 2000 / 12 = 166, 166 / 13 = 12, so 156
    // entries.
    const int chunkSize =
        std::max(picker.bufferBytes, kCell * g.perPage) / kCell / g.perPage * g.perPage;
    DirPager pager;
    pager.fs = &fs;
    std::string names;
    std::string attrs;
    int code = 0;
    auto read = [&](ReadMode mode) {
        ReadDirPage(pager, mode, pattern, chunkSize, names, attrs, code);
        // Sorting stays within the chunk, so directories lead each chunk and not the whole
        // listing. After a trapped failure the entries keep the order and case they were read in.
        if (code >= 0) {
            SortEntries(names, attrs);
        }
    };
    read(ReadMode::First);
    int chunk = 1;
    // firstShown counts from 1 within the chunk, pageCounter from 0 over the whole directory; so a
    // page to go back to is known even at a chunk's start.
    int firstShown = 1;
    int pageCounter = 0;
    int selection = 1;
    bool failureShown = false;

    // The arrow cell of a page change in the wait attribute while the page is prepared.
    auto flash = [&](int offset) {
        QATTR(tk, top + height - 2, left + width - offset, 1, 1, k.waitAttr);
        tk.pc.presentNow();
    };

    for (;;) {
        const int count = static_cast<int>(attrs.size());
        const int onPage = std::clamp(count - (firstShown - 1), 0, g.perPage);
        const bool deviceFailure = code < 0 && code != -platform::code::OutOfMemory;
        std::string pageNames;
        std::string pageAttrs;
        const bool failurePage = deviceFailure || onPage == 0;
        if (failurePage) {
            // GridMenu sees the text as one entry with attribute 0, which would pass as a plain
            // file; failureShown makes Enter refuse it. Such a page has no arrows, so only Esc
            // leaves it, with the text in picked.cell.
            pageNames = PickerFailureText(code).value_or(cellText("<Error 7>"));
            pageAttrs.assign(1, '\0');
            failureShown = true;
        } else {
            pageNames = names.substr(static_cast<std::size_t>(firstShown - 1) * kCell,
                                     static_cast<std::size_t>(onPage) * kCell);
            pageAttrs = attrs.substr(static_cast<std::size_t>(firstShown - 1),
                                     static_cast<std::size_t>(onPage));
        }
        // The end of the directory stands only on the chunk's last page, so paging forward
        // works again after going back.
        const bool lastOfChunk = firstShown - 1 + g.perPage >= count;
        // With 20 entries at 13 a page, the first page ends at 13 and offers the down arrow; the
        // second reaches 26 with code 18 and does not. A full chunk with code 0 does, as more
        // follows.
        const bool endStands = lastOfChunk && code != 0;
        // Holds views only: title, pageNames and pageAttrs must outlive the GridMenu call.
        GridPage page;
        page.title = title;
        page.names = pageNames;
        page.attrs = pageAttrs;
        page.upArrow = pageCounter > 0 && !failurePage;
        page.downArrow = !failurePage && !endStands;
        page.highlightVisible = !failureShown;
        // The highlight keeps its place across pages unless the new one is shorter: 13 becomes 7
        // on a page of seven.
        selection = std::min(selection, static_cast<int>(pageAttrs.size()));
        picked.key =
            GridMenu(tk, top, left, height, width, page, selection, picked.cell, picked.attr);
        const std::string& key = picked.key;

        if (key == platform::keyText(platform::kKeyEnter)) {
            const bool plain =
                (picked.attr & (platform::attr::Directory | platform::attr::Volume)) == 0;
            if (!failureShown && plain) {
                break;
            }
            // Its own tone, signalled as every refusal is (the bell), so it is heard on a
            // terminal whose tones are silent.
            tk.pc.backend().bell();
            tk.pc.refusalSound(800, 4.5);
            continue;
        }
        if (key == platform::keyText(platform::kKeyEsc)) {
            break;
        }
        if (key == extended(platform::scan::PgUp) && page.upArrow) {
            flash(3);
            --pageCounter;
            firstShown -= g.perPage;
            // Before the chunk's first page, the previous chunk is read again and its last page
            // shown: 156 entries at 13 a page give 155 / 13 * 13 + 1 = 144.
            if (firstShown < 1) {
                read(ReadMode::Previous);
                --chunk;
                const int n = static_cast<int>(attrs.size());
                firstShown = n > 0 ? (n - 1) / g.perPage * g.perPage + 1 : 1;
            }
        } else if (key == extended(platform::scan::PgDn) && page.downArrow &&
                   (firstShown + g.perPage <= count || picker.chunkLimit == 0 ||
                    chunk < picker.chunkLimit)) {
            // chunkLimit holds back only the reading of a further chunk; pages within the current
            // one stay reachable.
            flash(2);
            ++pageCounter;
            firstShown += g.perPage;
            if (firstShown > count && code == 0) {
                read(ReadMode::Next);
                ++chunk;
                firstShown = 1;
            }
        }
    }
    StringsToScreen(tk, top, left, height, width, savedChars, savedAttrs);
    return picked;
}

} // namespace toolkit
