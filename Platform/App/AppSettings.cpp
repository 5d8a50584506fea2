/*
 * Turns key and value text from a command line or a settings file into fields of an AppSettings
 * record. Every route ends in ApplySetting, which checks a value before storing it: the command
 * line calls it directly or through a file, and a file goes through the line parser. Errors gain
 * context on the way out, first the line number and then the file name. Settings stored before a
 * throw stay in the record, so a caller that wants all or nothing has to work on a copy.
 */
#include "Platform/App/AppSettings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace plat {
namespace {

std::string_view Trim(std::string_view s) {
  // Carriage return counts as blank so that files with CRLF line ends parse alike; newline is
  // absent because the text is already split on it.
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

[[noreturn]] void Bad(std::string_view key, std::string_view value, std::string_view why) {
  throw std::invalid_argument("setting '" + std::string(key) + "' = '" + std::string(value) + "': " +
                              std::string(why));
}

template <class T>
T Number(std::string_view key, std::string_view v) {
  T out{};
  const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The whole value has to be consumed: "12px" parses as 12 but stops at the "p" and is refused. A
  // number too large for the type fails through ec.
  if (ec != std::errc() || p != v.data() + v.size()) Bad(key, v, "not a number");
  return out;
}

std::string Path(std::string_view v, const std::filesystem::path& base) {
  // Empty stays empty instead of becoming the base folder, because an empty path selects the
  // default.
  if (v.empty()) return {};
  std::filesystem::path p(v);
  if (p.is_relative()) p = base / p;
  // Purely textual, so the folder need not exist: base "/srv/conf" with "../data" gives
  // "/srv/data".
  return p.lexically_normal().string();
}

}  // namespace

void ApplySetting(AppSettings& s, std::string_view key, std::string_view value,
                  const std::filesystem::path& base) {
  if (key == "content") s.contentPath = Path(value, base);
  else if (key == "data") s.persistentDataPath = Path(value, base);
  else if (key == "cache") s.cachePath = Path(value, base);
  else if (key == "package") s.packagePath = Path(value, base);
  else if (key == "app-version") s.version = value;
  else if (key == "identifier") {
    // The identifier names the default folders, so it must stay one path component.
    if (value.empty() || value == "." || value == ".." || value.find('/') != std::string_view::npos)
      Bad(key, value, "not a package identifier");
    s.identifier = value;
  } else if (key == "device-id") s.deviceId = value;
  else if (key == "platform") s.platform = value;
  else if (key == "editor") {
    if (value == "true" || value == "1") s.editor = true;
    else if (value == "false" || value == "0") s.editor = false;
    else Bad(key, value, "expected true or false");
  } else if (key == "screen-width" || key == "screen-height") {
    const int n = Number<int>(key, value);
    if (n <= 0) Bad(key, value, "must be positive");
    (key == "screen-width" ? s.screenWidth : s.screenHeight) = n;
  } else if (key == "dpi") {
    const float d = Number<float>(key, value);
    // Written as a negation so that NaN, which from_chars accepts, is refused too.
    if (!(d > 0)) Bad(key, value, "must be positive");
    s.dpi = d;
  } else {
    throw std::invalid_argument("unknown setting '" + std::string(key) + "'");
  }
}

void ApplySettingsText(AppSettings& s, std::string_view text, const std::filesystem::path& base) {
  int lineNo = 0;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    // On a last line without a newline, nl is npos and substr takes all that is left.
    const std::string_view raw = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Counted before blank and comment lines are skipped, so the reported number matches the one
    // an editor shows.
    ++lineNo;
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    // Only the first "=" splits, so a value may contain more of them: "device-id = a=b" stores
    // "a=b".
    const auto eq = line.find('=');
    try {
      if (eq == std::string_view::npos) throw std::invalid_argument("expected key = value");
      ApplySetting(s, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), base);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument("settings line " + std::to_string(lineNo) + ": " + e.what());
    }
  }
}

void ApplySettingsFile(AppSettings& s, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::invalid_argument("cannot read settings file " + file.string());
  // Read at start-up on the main thread: a runaway file is refused, not read.
  std::string text(kMaxSettingsFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the eof and fail bits, which is the normal case, so only
  // bad() means a read error.
  if (in.bad()) throw std::invalid_argument("cannot read settings file " + file.string());
  text.resize(static_cast<std::size_t>(in.gcount()));
  // The buffer is one byte longer than the limit; filling it proves the file too large without
  // reading the rest.
  if (text.size() > kMaxSettingsFileBytes)
    throw std::invalid_argument("settings file " + file.string() + " is larger than " +
                                std::to_string(kMaxSettingsFileBytes) + " bytes");
  const auto abs = std::filesystem::absolute(file);
  try {
    ApplySettingsText(s, text, abs.parent_path());
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(file.string() + ": " + e.what());
  }
}

std::vector<std::string> ApplyCommandLine(AppSettings& s, int argc, const char* const* argv) {
  // Has to list the same keys as ApplySetting: one missing here would be handed back to the caller
  // as an unknown argument.
  static constexpr std::string_view kKeys[] = {
      "content", "data",     "cache",  "package",      "app-version",   "identifier",
      "device-id", "platform", "editor", "screen-width", "screen-height", "dpi"};
  std::vector<std::string> rest;
  const auto cwd = std::filesystem::current_path();
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool known = a.starts_with("--") &&
                       (a.substr(2) == "settings" ||
                        std::find(std::begin(kKeys), std::end(kKeys), a.substr(2)) != std::end(kKeys));
    if (!known) {
      rest.emplace_back(a);
      continue;
    }
    if (i + 1 >= argc) throw std::invalid_argument("option " + std::string(a) + " needs a value");
    // The next argument is taken as the value even when it starts with "--". The "--key=value"
    // form is not recognised and lands in the returned rest.
    const std::string_view v = argv[++i];
    if (a == "--settings") ApplySettingsFile(s, v);
    else ApplySetting(s, a.substr(2), v, cwd);
  }
  return rest;
}

}  // namespace plat
