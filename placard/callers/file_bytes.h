// Whole files in and out for the callers' commands.
#pragma once

#include <string>
#include <string_view>

namespace platform {
class DosFs;
}

namespace placard::callers {

// The bytes of an existing file (a DOS path through `fs`); throws the DosError of the failure.
std::string readFileBytes(const platform::DosFs& fs, std::string_view dosPath);

} // namespace placard::callers
