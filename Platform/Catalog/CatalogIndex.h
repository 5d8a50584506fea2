#pragma once
// Lookups over one parsed catalog: by key, by label, and the closure of dependencies.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Catalog/CatalogFile.h"

namespace plat {

class CatalogIndex {
 public:
  explicit CatalogIndex(Catalog c);

  const Catalog& catalog() const { return c_; }
  const std::string& id() const { return c_.id; }
  const CatalogEntry& at(std::size_t i) const { return c_.entries[i]; }
  const CatalogEntry* Find(std::string_view key) const;
  std::optional<std::size_t> IndexOf(std::string_view key) const;

  // The entry with that key and the entries with that label, in catalog order.
  std::vector<std::size_t> Named(std::string_view keyOrLabel) const;
  // Named() of every key plus everything those depend on, each once, in catalog order. The
  // first key that names nothing is returned instead, as an error.
  struct Resolved {
    std::vector<std::size_t> entries;
    std::string unknown;
  };
  Resolved Resolve(std::span<const std::string> keys) const;
  // Dependencies of one entry (itself excluded), transitively.
  std::vector<std::size_t> DepsOf(std::size_t entry) const;

  // Every key, then every label not already a key, each once: what an update reports.
  std::vector<std::string> LocatorKeys() const;

 private:
  void Close(std::size_t i, std::vector<bool>& seen) const;

  Catalog c_;
  std::unordered_map<std::string, std::size_t> byKey_;
  std::unordered_map<std::string, std::vector<std::size_t>> byLabel_;
};

}  // namespace plat
