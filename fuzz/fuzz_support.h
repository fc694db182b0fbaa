// What the fuzz targets share: a private directory that lives as long as the fuzzing process,
// and whole-file writes into it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzzing {

// Owns one directory from construction to destruction. Copying is deleted because two owners would
// both remove the same tree.
class ScratchDir {
public:
    ScratchDir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/suite-fuzz-XXXXXX";
        // mkdtemp overwrites the X's in place, so it needs this writable string; the finished name
        // is copied to path_ afterwards.
        if (::mkdtemp(tmpl.data()) == nullptr) {
            std::abort();
        }
        path_ = tmpl;
    }
    ~ScratchDir() {
        // Passing an error_code keeps remove_all from throwing filesystem errors out of a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    void write(std::string_view name, std::string_view bytes) const {
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::abort();
        }
    }
    void remove(std::string_view name) const {
        // A file that is not there is no error, so targets can remove a name without checking
        // first.
        std::error_code ec;
        std::filesystem::remove(path_ / name, ec);
    }

private:
    std::filesystem::path path_;
};

// A view, not a copy: it is valid only as long as `data`, and zero bytes stay in it.
inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzzing
