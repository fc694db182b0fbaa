// The banner and footer lines: the SysOp's texts decorated and centred into 79 columns.
#pragma once

#include <string>
#include <string_view>

namespace placard {

// Built-in styles frame the banner in " «« - " ... " - »» ", external styles in five blanks.
enum class BannerDecoration { BuiltIn, External };

// The banner line for `bannerText`. A banner whose decorated form is wider than 79 columns
// (only a hand-edited banner file can hold one) loses the end of its text, never its
// decoration, so the line stays 79 columns.
std::string prepareBannerLine(std::string_view bannerText, BannerDecoration decoration);

// The footer line for `footerText`: the text itself when it is empty or a single blank (no
// footer), else " [ " text " ] " centred and cut to at most 79 columns.
std::string prepareFooterLine(std::string_view footerText);

// True when the footer line is to be written (it is neither empty nor a single blank).
bool hasFooter(std::string_view footerLine);

} // namespace placard
