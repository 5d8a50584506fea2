#pragma once
// Writes authored tables as the client reads them: scrambled binary table files and the
// encrypted configuration database. Files are written beside their target and renamed into
// place, so a failed run leaves the previous output intact.
#include <filesystem>
#include <string_view>
#include <vector>

#include "Tavorine/Services/Data/Authoring/SourceTable.h"

namespace Tavorine {

// <binDir>/<TableName>.bin
void WriteBinaryTable(const SourceTable& table, const std::filesystem::path& binDir);

// One table per record type, named like it, one column per member, values stored by type:
// integers and bools (1/0) as integers, floating point as reals, texts and dates as text,
// time spans as ticks, byte arrays as blobs, lists and structures as JSON text. Empty cells of
// non-text columns are NULL, so the reader keeps the record's constructed value.
void WriteConfigDatabase(const std::vector<SourceTable>& tables, const std::filesystem::path& dbPath,
                         std::string_view passPhrase);

}  // namespace Tavorine
