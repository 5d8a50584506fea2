#pragma once
// Where the first screen keeps "PendingCatalogs": the client's encrypted preferences. Every change is
// saved at once, so a crash during an update still finds the list on the next start.
#include <string>
#include <string_view>

namespace Tavorine::StartupPrefs {

std::string GetString(std::string_view key, std::string_view defaultValue);
void SetString(std::string_view key, std::string_view value);
void DeleteKey(std::string_view key);

}  // namespace Tavorine::StartupPrefs
