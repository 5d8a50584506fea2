#pragma once
// One table per record type. The untyped calls serve every record type, the game-rules
// module's included; TypedTable and RecordList are thin views for host record classes.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "Platform/Runtime/Value.h"

namespace Tavorine {

class ITable {
 public:
  virtual ~ITable() = default;
  // The record whose key is `id`, or null.
  virtual plat::Value QueryRecord(std::int32_t id) = 0;
  // All records in row order.
  virtual const std::vector<plat::Value>& QueryRecords() = 0;
};

// The records of a table as host record objects; refers to the table's own list.
template <class T>
class RecordList {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::shared_ptr<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::shared_ptr<T>;
    Iterator() = default;
    explicit Iterator(std::vector<plat::Value>::const_iterator it) : it_(it) {}
    std::shared_ptr<T> operator*() const { return it_->template Cast<std::shared_ptr<T>>(); }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator t = *this;
      ++it_;
      return t;
    }
    bool operator==(const Iterator& o) const { return it_ == o.it_; }

   private:
    std::vector<plat::Value>::const_iterator it_;
  };

  explicit RecordList(const std::vector<plat::Value>& values) : values_(&values) {}
  std::size_t size() const { return values_->size(); }
  bool empty() const { return values_->empty(); }
  std::shared_ptr<T> operator[](std::size_t i) const { return (*values_)[i].template Cast<std::shared_ptr<T>>(); }
  Iterator begin() const { return Iterator(values_->begin()); }
  Iterator end() const { return Iterator(values_->end()); }
  const std::vector<plat::Value>& Values() const { return *values_; }

 private:
  const std::vector<plat::Value>* values_;
};

template <class T>
class TypedTable {
 public:
  explicit TypedTable(ITable& table) : table_(&table) {}
  std::shared_ptr<T> QueryRecord(std::int32_t id) const {
    return table_->QueryRecord(id).template Cast<std::shared_ptr<T>>();
  }
  RecordList<T> QueryRecords() const { return RecordList<T>(table_->QueryRecords()); }
  ITable& Untyped() const { return *table_; }

 private:
  ITable* table_;
};

}  // namespace Tavorine
