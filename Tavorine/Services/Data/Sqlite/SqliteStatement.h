#pragma once
// One prepared statement; finalized when the object goes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Tavorine {

// Storage classes as the engine numbers them.
enum class SqlType : int { Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5 };

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  SqliteStatement(SqliteStatement&&) noexcept = default;
  SqliteStatement& operator=(SqliteStatement&&) noexcept = default;
  ~SqliteStatement() = default;

  // Parameter positions start at 1.
  void BindNull(int pos);
  void Bind(int pos, std::int64_t v);
  void Bind(int pos, double v);
  void Bind(int pos, std::string_view text);
  void BindBlob(int pos, std::span<const std::uint8_t> bytes);

  // True for a row, false when done; any other result raises SqliteError.
  bool Step();
  void Reset();

  int ColumnCount() const;
  std::string_view ColumnName(int i) const;
  SqlType ColumnType(int i) const;
  std::int32_t Int(int i) const;
  std::int64_t Int64(int i) const;
  double Double(int i) const;
  std::string_view Text(int i) const;  // valid until the next step
  std::span<const std::uint8_t> Blob(int i) const;
  std::string_view Sql() const;

  // Typed reads in one engine call: false for a NULL (then `out` is untouched). The storage
  // class is only asked for when the value reads as zero, which is what a NULL reads as.
  bool IntIfPresent(int i, std::int32_t& out) const;
  bool Int64IfPresent(int i, std::int64_t& out) const;
  bool DoubleIfPresent(int i, double& out) const;
  bool TextIfPresent(int i, std::string_view& out) const;  // valid until the next step

  // A row's plain fields in one call: each read writes its column into base + offset (Bool: an
  // integer 1 is true; Single: the double narrowed; Text: a std::string), a NULL leaving the field
  // as it is.
  struct FieldRead {
    enum class As : std::uint8_t { Int32, Int64, Bool, Double, Single, Text };
    int column;
    As as;
    std::ptrdiff_t offset;
  };
  void ReadFields(std::span<const FieldRead> reads, char* base) const;

  // Finalizes now (also done by the destructor).
  void Finalize();

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* s) const noexcept;
  };
  // Raises SqliteError for a failed bind, naming the parameter and the statement.
  void CheckBind(int rc, int pos) const;

  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

}  // namespace Tavorine
