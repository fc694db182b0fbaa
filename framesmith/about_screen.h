// The about screen: a note from the maker, until Esc.
#pragma once

namespace framesmith {

struct Designer;

void showAbout(Designer& d);

} // namespace framesmith
