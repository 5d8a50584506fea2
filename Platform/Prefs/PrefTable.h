#pragma once
// The entries of a preference store, and their text file form.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace plat {

using PrefValue = std::variant<int, float, std::string>;
using PrefTable = std::map<std::string, PrefValue, std::less<>>;

// File form: the line "tavorine-prefs 1", then one line per entry "<kind> <key> <value>" with
// kind i (int, decimal), f (float, shortest round-trip text, "inf"/"nan" included) or
// s (string), then "end <count>". Keys and strings are written with every byte outside
// '!'..'~', and '%' itself, as %XX, so any bytes survive and a line never holds a blank
// inside a field. The end line makes a cut-off file detectable.
std::string EncodePrefs(const PrefTable& t);
// Nothing when the text is not a whole, well-formed file; `error` then says why.
std::optional<PrefTable> DecodePrefs(std::string_view text, std::string* error = nullptr);

}  // namespace plat
