/*
 * Answers key, label and dependency queries with positions into the entry list of one catalog,
 * which it owns. The constructor fills two maps from key and label to position, and nothing here
 * changes them afterwards. Queries that return several entries mark positions in a bitmap and then
 * scan it from the start, which gives catalog order and removes duplicates in one go.
 */
#include "Platform/Catalog/CatalogIndex.h"

#include <unordered_set>

namespace plat {

// If a key were repeated, emplace would keep the first entry. An entry carrying the same label
// twice is listed once: its position can only be the last one added.
CatalogIndex::CatalogIndex(Catalog c) : c_(std::move(c)) {
  for (std::size_t i = 0; i < c_.entries.size(); ++i) {
    byKey_.emplace(c_.entries[i].key, i);
    for (const auto& l : c_.entries[i].labels) {
      auto& v = byLabel_[l];
      if (v.empty() || v.back() != i) v.push_back(i);
    }
  }
}

const CatalogEntry* CatalogIndex::Find(std::string_view key) const {
  auto i = IndexOf(key);
  return i ? &c_.entries[*i] : nullptr;
}

std::optional<std::size_t> CatalogIndex::IndexOf(std::string_view key) const {
  auto it = byKey_.find(std::string(key));
  if (it == byKey_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::size_t> CatalogIndex::Named(std::string_view keyOrLabel) const {
  std::vector<bool> seen(c_.entries.size());
  const std::string k(keyOrLabel);
  if (auto it = byKey_.find(k); it != byKey_.end()) seen[it->second] = true;
  if (auto it = byLabel_.find(k); it != byLabel_.end())
    for (auto i : it->second) seen[i] = true;
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (seen[i]) out.push_back(i);
  return out;
}

// A set bit means the entry's dependencies are walked, queued or about to be, so Resolve can share
// one bitmap over many calls without repeating work. The start itself is marked only if a cycle
// leads back to it.
void CatalogIndex::Close(std::size_t i, std::vector<bool>& seen) const {
  // Iterative, so a long or cyclic chain cannot overflow the stack.
  std::vector<std::size_t> todo{i};
  while (!todo.empty()) {
    const std::size_t n = todo.back();
    todo.pop_back();
    for (const auto& d : c_.entries[n].deps) {
      const std::size_t j = byKey_.at(d);  // parsing guarantees every dependency exists
      if (!seen[j]) {
        seen[j] = true;
        todo.push_back(j);
      }
    }
  }
}

CatalogIndex::Resolved CatalogIndex::Resolve(std::span<const std::string> keys) const {
  Resolved r;
  std::vector<bool> seen(c_.entries.size());
  for (const auto& k : keys) {
    const auto named = Named(k);
    // Returns before any entry is collected, so a result with an unknown key has no entries.
    if (named.empty()) {
      r.unknown = k;
      return r;
    }
    for (auto i : named) {
      seen[i] = true;
      Close(i, seen);
    }
  }
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (seen[i]) r.entries.push_back(i);
  return r;
}

std::vector<std::size_t> CatalogIndex::DepsOf(std::size_t entry) const {
  std::vector<bool> seen(c_.entries.size());
  Close(entry, seen);
  // With A depending on B and B on A, the walk from A marks A too; this takes it out again.
  seen[entry] = false;
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (seen[i]) out.push_back(i);
  return out;
}

std::vector<std::string> CatalogIndex::LocatorKeys() const {
  std::vector<std::string> out;
  std::unordered_set<std::string> have;
  for (const auto& e : c_.entries)
    if (have.insert(e.key).second) out.push_back(e.key);
  for (const auto& e : c_.entries)
    for (const auto& l : e.labels)
      if (have.insert(l).second) out.push_back(l);
  return out;
}

}  // namespace plat
