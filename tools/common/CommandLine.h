#pragma once
// The command line shared by the client and the content tools (CLI11): --help and --version print
// to stdout and exit 0; a bad option or value prints the reason and a usage line to stderr and
// exits 2. Numbers are strict: the whole text, in range, nothing else.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>

#ifndef TAV_BUILD_VERSION
#define TAV_BUILD_VERSION "unknown"
#endif

namespace tav::cli {

inline constexpr int kUsageExit = 2;

// The app's --version flag: the build's version.
inline void AddVersion(CLI::App& app) {
  app.set_version_flag("--version", app.get_name() + " " + TAV_BUILD_VERSION, "Print the version and exit");
}

// Parses argv; returns the exit code when the program should stop now (help, version, bad input).
// `synopsis` follows the program's name on the usage line.
inline std::optional<int> Parse(CLI::App& app, const std::string& synopsis, int argc, const char* const* argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    std::printf("%s\n", e.what());
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s: %s\nusage: %s %s (--help lists the options)\n", app.get_name().c_str(), e.what(),
                 app.get_name().c_str(), synopsis.c_str());
    return kUsageExit;
  }
  return std::nullopt;
}

template <class T>
std::string Text(T v) {
  if constexpr (std::is_floating_point_v<T>) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
  } else {
    return std::to_string(v);
  }
}

// Reads the whole of `text` as a T in [min, max]; throws CLI::ValidationError otherwise.
template <class T>
T Number(const std::string& option, const std::string& text, T min, T max) {
  T v{};
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, v);
  if (text.empty() || r.ec == std::errc::invalid_argument || r.ptr != end)
    throw CLI::ValidationError(option, "'" + text + "' is not a number");
  if (r.ec == std::errc::result_out_of_range || !(v >= min && v <= max))
    throw CLI::ValidationError(option, "'" + text + "' is out of range (" + Text(min) + " to " + Text(max) + ")");
  return v;
}

}  // namespace tav::cli
