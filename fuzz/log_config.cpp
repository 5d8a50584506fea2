// The logging configuration ("journix.xml", replaceable by a hot-fix copy): a document is refused
// with a reason or rewritten with its appenders' files under the log folder, and what it is
// rewritten to is a document the same reading accepts again.
#include "FuzzSupport.h"
#include "Tavorine/Core/Log/LogConfiguration.h"

// log4cxx 1.0.0 frees part of its rolling policy through a base without a virtual destructor.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::filesystem::path dir = fuzz::Scratch() / "logs";
  std::string out;
  if (!Tavorine::LogConfiguration::Prepare(fuzz::Text(data, size), dir, out).empty()) return 0;
  std::string again;
  fuzz::Check(Tavorine::LogConfiguration::Prepare(out, dir, again).empty());
  return 0;
}
