// --user NAME: root's run becomes another user (its groups too) before any file is touched, as
// `runuser -u NAME --` would start it, so that the files read and written are that user's own
// business.
#pragma once

#include <string>

namespace platform {

// Becomes the user named `who` (a name, or a uid in decimal): its groups, group and user, and
// HOME, USER, LOGNAME and SHELL from its entry. Returns why it cannot (not root, no such user),
// for a usage message, or an empty text once done; a refusal of the system is thrown as
// DosError 75.
std::string becomeUser(const std::string& who);

} // namespace platform
