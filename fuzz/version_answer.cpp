// The version server's answer and the stored pending-catalog list: a record or the reader's
// error, never a crash; a read list has no empty or repeated identifiers.
#include <set>

#include "FuzzSupport.h"
#include "Tavorine/Startup/PendingCatalogs.h"
#include "Tavorine/Startup/VersionCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz::Text(data, size);
  try {
    (void)Tavorine::ParseCheckVisonResponse(text);
  } catch (const Tavorine::VersionAnswerError&) {
  }
  if (auto ids = Tavorine::ParsePendingCatalogs(text)) {
    std::set<std::string> seen;
    for (const auto& id : *ids)
      if (id.empty() || !seen.insert(id).second) std::abort();
    if (Tavorine::ParsePendingCatalogs(Tavorine::WritePendingCatalogs(*ids)) != ids) std::abort();
  }
  return 0;
}
