#pragma once
// Log lines of the asset modules: through the logging service once it is registered, else
// straight to the console.
#include <string_view>

namespace Tavorine::assetlog {

void Info(std::string_view message);
void InfoGreen(std::string_view message);
void Error(std::string_view message);

}  // namespace Tavorine::assetlog
