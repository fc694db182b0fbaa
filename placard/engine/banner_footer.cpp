/*
 * Decorates the banner and footer texts, centres them on an 80-column scale and trims the result
 * to 79 columns. Both kinds of line share one rule for the blanks on either side. An empty or
 * one-blank footer passes through unchanged, and hasFooter later reads that as the sign for no
 * footer.
 */
#include "placard/engine/banner_footer.h"

#include "platform/number_text.h"

namespace placard {

namespace {

constexpr std::size_t kLineWidth = 79;

// Doubles let a length over 80 go negative and give 0, where unsigned arithmetic would wrap.
// Halves round to even: 75 characters give 2.5, so 2; 77 give 1.5, so 2.
std::size_t centringOffset(std::size_t decoratedLength) {
    const double p = platform::roundHalfEven((80.0 - static_cast<double>(decoratedLength)) / 2.0);
    return p < 1.0 ? 0 : static_cast<std::size_t>(p);
}

} // namespace

std::string prepareBannerLine(std::string_view bannerText, BannerDecoration decoration) {
    std::string left;
    std::string right;
    if (decoration == BannerDecoration::BuiltIn) {
        left = " \xAE\xAE- ";
        right = " -\xAF\xAF ";
    } else {
        left = "     ";
        right = "     ";
    }
    const std::size_t room = kLineWidth - left.size() - right.size();
    const std::string_view text = bannerText.substr(0, room);
    const std::string decorated = left + std::string(text) + right;
    const std::size_t p = centringOffset(decorated.size());
    std::string line(p, ' ');
    line += decorated;
    line.append(p, ' ');
    if (line.size() < kLineWidth) {
        line.append(kLineWidth - line.size(), ' ');
    }
    // Equal padding can overshoot: 77 decorated characters with 2 blanks on each side make 81, and
    // the cut drops two blanks at the right.
    line.resize(kLineWidth);
    return line;
}

std::string prepareFooterLine(std::string_view footerText) {
    if (footerText.empty() || footerText == " ") {
        return std::string(footerText);
    }
    const std::string decorated = " [ " + std::string(footerText) + " ] ";
    const std::size_t q = centringOffset(decorated.size());
    std::string line(q, ' ');
    line += decorated;
    line.append(q, ' ');
    if (line.size() > kLineWidth) {
        line.resize(kLineWidth);
    }
    return line;
}

bool hasFooter(std::string_view footerLine) {
    // A prepared footer starts with a blank and goes on, so it sorts after the single blank.
    return footerLine > std::string_view(" ");
}

} // namespace placard
