// The two screens live wherever framesmith waits once the opening screen is gone: F1 help and
// the F2 character chart. Each opens over whatever is shown, waits for Esc and closes again, so
// the interrupted field or menu carries on as it was.
#pragma once

namespace framesmith {

struct Designer;

void showHelp(Designer& d);
void showCharacterChart(Designer& d);

// Binds F1 and F2 to the two screens and arms them.
void armHotKeys(Designer& d);

} // namespace framesmith
