// Fields filled at generation: "${NAME}" in a text, banner or footer becomes NAME's value,
// "${NAME:W}" the value filled with blanks or cut to W columns so that a frame stays straight,
// and "$${" stands for a plain "${". Only a run that asks for fields has them.
#pragma once

#include <ctime>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace placard {

// A field that cannot be filled: its name undefined, its "}" missing, its width no number. The
// message names the place ("line 4, column 7: ...").
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TextFields {
public:
    static constexpr std::size_t kMostWidth = 255;

    // `value` in CP437 bytes.
    void define(const std::string& name, std::string value) { values_[name] = std::move(value); }
    // A name as fields write it: a letter or "_", then letters, digits and "_".
    static bool isName(std::string_view name);

    // `line` with its fields filled, into `out`. With `utf8` the line is UTF-8: the values go
    // in as UTF-8 and columns count characters. `where` names the line for a failure.
    void fill(std::string_view line, std::string& out, bool utf8, std::string_view where) const;
    // True when `line` holds "${" at all: the others are copied as they are.
    static bool mayHold(std::string_view line) { return line.find("${") != std::string_view::npos; }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

// `when` by a strftime format in the C locale, in local time or, with `utc`, in UTC.
std::string formatTime(std::time_t when, bool utc, const std::string& format);

} // namespace placard
