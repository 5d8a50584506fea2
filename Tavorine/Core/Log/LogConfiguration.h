#pragma once
// Applies a logging configuration document to log4cxx. The document's root element must be
// log4cxx's <configuration> (usually written log4j:configuration).
#include <filesystem>
#include <string>
#include <string_view>

namespace Tavorine {

class LogConfiguration {
 public:
  // Resets log4cxx (closing every open appender), then configures it from `xml`; appenders
  // place their files under PlexaRollingFileAppender::LogDirectory(). Returns "" when the
  // document was applied, else why not; a document that is not well-formed or has another root
  // changes nothing. Called on one thread at a time.
  static std::string Apply(std::string_view xml);

  // What Apply hands log4cxx for `xml`: "" and the document in `out` (every appender's files
  // placed under `dir`, an appender naming a file outside it left out; without a folder the
  // document as it is), else why `xml` is refused. Leaves log4cxx's configuration as it is.
  static std::string Prepare(std::string_view xml, const std::filesystem::path& dir, std::string& out);

  // Flushes and closes every appender; log4cxx can be configured again afterwards.
  static void Shutdown();
};

}  // namespace Tavorine
