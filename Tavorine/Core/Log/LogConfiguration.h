#pragma once
// Applies a logging configuration document to log4cxx. The document's root element must be
// log4cxx's <configuration> (usually written log4j:configuration).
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

  // Flushes and closes every appender; log4cxx can be configured again afterwards.
  static void Shutdown();
};

}  // namespace Tavorine
