#pragma once
// The stored list of catalogs still to update ("PendingCatalogs"): the JSON of
// PendingCatalogData, {"catalogs":["a","b"]}, the identifiers without repeats in order of first
// appearance. Older entries hold the identifiers as one text separated by ",".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tavorine {

inline constexpr std::string_view PENDING_CATALOGS_KEY = "PendingCatalogs";

struct PendingCatalogData {
  std::vector<std::string> catalogs;
};

// The identifiers of a stored text: empty text, no record or no "catalogs" give none; empty
// identifiers and repeats are dropped (parts of the "," form are not trimmed). nullopt when a
// text that begins with "{" (after white space) cannot be read as the record.
std::optional<std::vector<std::string>> ParsePendingCatalogs(std::string_view text);
// The stored text for a list (repeats dropped, first kept).
std::string WritePendingCatalogs(const std::vector<std::string>& catalogs);
// Repeats dropped, first occurrence kept; empty identifiers too when `dropEmpty`.
std::vector<std::string> Distinct(const std::vector<std::string>& ids, bool dropEmpty);

}  // namespace Tavorine
