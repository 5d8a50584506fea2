#pragma once
// Comma-separated tables as content authors write them: fields in double quotes may hold
// commas, line breaks and doubled quotes; lines end in LF or CRLF; a leading UTF-8 BOM and
// empty lines are skipped.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Tavorine/Core/Errors.h"

namespace Tavorine {

class CsvError : public detail::ErrorOver<std::runtime_error> {
 public:
  using ErrorOver::ErrorOver;
};

std::vector<std::vector<std::string>> ParseCsv(std::string_view text);

}  // namespace Tavorine
