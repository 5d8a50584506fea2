#pragma once
// A table whose rows are cell texts, turned into records lazily, one key at a time, by the
// record type's descriptor. Columns are the type's public instance properties, then its public
// instance fields; cell 0 is the record key.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Tavorine/Services/Data/Binary/BinaryTable.h"
#include "Tavorine/Services/Data/Records/Records.h"
#include "Tavorine/Core/Types/ITable.h"

namespace Tavorine {

class TableBase : public ITable {
 public:
  plat::Value QueryRecord(std::int32_t id) override;
  const std::vector<plat::Value>& QueryRecords() override;

  // One cell to a value of `memberType`. Malformed numbers, bools, dates, time spans and GUIDs
  // raise plat::FormatError / OverflowError; a list or structure cell that cannot be read is
  // logged and reads as nothing.
  plat::Value ReadValue(const plat::Type& memberType, std::string_view cell) const;
  // One row to a new record.
  plat::Value ConvertToObject(std::span<const std::string_view> cells) const;
  plat::Value Instantiate(const plat::Type& type) const { return make_(type); }
  // The inverse of ReadValue for plain values, enumerations and lists ("|"-joined).
  static std::string GetString(const plat::Type& type, const plat::Value& value);

  const plat::Type& type() const { return type_; }
  const std::string& tableName() const { return tableName_; }
  const std::unordered_map<std::int32_t, std::int32_t>& mapIdx() const { return mapIdx_; }
  std::size_t RowCount() const { return rows_.Rows(); }

 protected:
  // ArgumentError (std::invalid_argument) when the type's name is shorter than its 6-letter suffix "Define".
  TableBase(const plat::Type& type, Instantiator make);
  // Concrete tables call this at the end of their constructor.
  void Load();
  // Fills rows and the key map.
  virtual TableGrid LoadTable() = 0;

 private:
  plat::Value Convert(std::size_t row) const;
  plat::Value Read(MemberKind kind, const plat::Type& memberType, std::string_view cell) const;
  plat::Value ReadGuarded(MemberKind kind, const plat::Type& memberType, std::string_view cell) const;

  const plat::Type& type_;
  std::string tableName_;
  TableGrid rows_;
  std::unordered_map<std::int32_t, std::int32_t> mapIdx_;
  std::vector<plat::Value> records_;
  std::vector<plat::Value> listRecords_;
  bool fullRecords_ = false;
  std::vector<const plat::Member*> props_;
  std::vector<const plat::Member*> fields_;
  std::vector<MemberKind> kinds_;  // per column: properties, then fields
  mutable std::vector<std::string_view> cells_;  // reused for each row converted
  Instantiator make_;
};

}  // namespace Tavorine
