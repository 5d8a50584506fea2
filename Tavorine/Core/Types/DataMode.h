/*
 * Declares a 32-bit enumeration of three data modes and registers their names.
 */
#pragma once
#include <cstdint>

#include "Platform/Runtime/Enum.h"

namespace Tavorine {

enum class DataMode : std::int32_t { Binary = 0, SQLite = 1, Excel = 2 };
PLAT_ENUM(DataMode, "Tavorine.DataMode", Binary, SQLite, Excel)

}  // namespace Tavorine
