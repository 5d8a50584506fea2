// links: tav_data tav_data_authoring tav_data_json
// Reading a 10,000-row, 12-column table into records: from the encrypted database, from a binary
// table and from JSON, each beside the bare library loop over the same data (sqlite3_step into
// plain structs; decoding the grid by hand; a RapidJSON DOM walk).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Platform/Runtime/Runtime.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Services/Data/Authoring/ConfigWriter.h"
#include "Tavorine/Services/Data/Binary/BinaryTable.h"
#include "Tavorine/Services/Data/RcJson/RcJson.h"
#include "Tavorine/Services/Data/Service/BinaryTables.h"
#include "Tavorine/Services/Data/Service/SqliteTables.h"
#include "Tavorine/Services/Data/Sqlite/Sqlite.h"
#include "Tavorine/Services/Data/Text/CellText.h"
#include "bench/PairRatio.h"

namespace fs = std::filesystem;
using namespace Tavorine;

namespace {

// The record type that the framework readers fill through reflection. Its field names match the
// column names and JSON keys that Content writes, so a rename has to be made in both places.
class BenchDefine : public plat::Object {
  PLAT_TYPE(BenchDefine, plat::Object, "Bench.BenchDefine")
 public:
  int id = 0, kind = 0, level = 0, cost = 0, group = 0, limit = 0;
  std::string name, tag;
  float weight = 0, rate = 0;
  double speed = 0;
  bool flag = false;
  static void Reflect(plat::TypeBuilder<BenchDefine>& t) {
    t.Field("id", &BenchDefine::id, plat::MemberFlags::PrimaryKey)
        .Field("name", &BenchDefine::name)
        .Field("kind", &BenchDefine::kind)
        .Field("level", &BenchDefine::level)
        .Field("cost", &BenchDefine::cost)
        .Field("weight", &BenchDefine::weight)
        .Field("speed", &BenchDefine::speed)
        .Field("flag", &BenchDefine::flag)
        .Field("tag", &BenchDefine::tag)
        .Field("group", &BenchDefine::group)
        .Field("limit", &BenchDefine::limit)
        .Field("rate", &BenchDefine::rate);
  }
};

// Target of the bare loops, filled by aggregate initialisation. Members are grouped by type, not
// in column order, so the initialiser lists below must follow this order: six ints, two strings,
// two floats, the double, the bool.
struct Plain {
  int id, kind, level, cost, group, limit;
  std::string name, tag;
  float weight, rate;
  double speed;
  bool flag;
};

constexpr int kRows = 10000;
// Content writes the database with this key, and the readers must open it with the same one.
constexpr const char* kKey = "BCH1234aaaabbbbccccddddeeee";

// Builds the test data once and holds it for the whole run: the files in a temporary folder, the
// JSON in memory. One loop produces both, so the three formats carry the same values.
struct Content {
  fs::path dir;
  std::string json;
  Content() {
    // The process id in the name keeps two runs at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("tav_bench_data_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    SourceTable t;
    t.recordType = "BenchDefine";
    t.columns = {"id", "name", "kind", "level", "cost", "weight", "speed", "flag", "tag", "group", "limit", "rate"};
    t.types = {"int", "string", "int", "int", "int", "float", "double", "bool", "string", "int", "int", "float"};
    // A fixed seed gives the same rows in each run, so timings from different runs compare like
    // with like.
    std::mt19937 rng(7);
    json = "[";
    for (int i = 1; i <= kRows; ++i) {
      const int k = static_cast<int>(rng() % 8), lv = static_cast<int>(rng() % 60), cost = static_cast<int>(rng() % 5000);
      const std::string name = "unit_" + std::to_string(i), tag = "tag" + std::to_string(k);
      // Endings of .25 and .5 have exact binary forms, so 999.25 fits a float without rounding and
      // the readers can agree to the last bit.
      const std::string w = std::to_string(rng() % 1000) + ".25", s = std::to_string(rng() % 100) + ".5";
      const bool f = rng() % 2;
      // Cells are text in the order of t.columns. Row 10, for example, starts with "10" and
      // "unit_10" and has group "0", since 10 % 10 is 0.
      t.rows.push_back({std::to_string(i), name, std::to_string(k), std::to_string(lv), std::to_string(cost), w, s,
                        f ? "True" : "False", tag, std::to_string(i % 10), "-1", "0.75"});
      // The comma goes before a row, except the first, so the array ends without a trailing one.
      // The name and tag hold plain letters, digits and underscores, so they need no escaping.
      json += std::string(i > 1 ? "," : "") + "{\"id\":" + std::to_string(i) + ",\"name\":\"" + name +
              "\",\"kind\":" + std::to_string(k) + ",\"level\":" + std::to_string(lv) + ",\"cost\":" +
              std::to_string(cost) + ",\"weight\":" + w + ",\"speed\":" + s + ",\"flag\":" + (f ? "true" : "false") +
              ",\"tag\":\"" + tag + "\",\"group\":" + std::to_string(i % 10) + ",\"limit\":-1,\"rate\":0.75}";
    }
    json += "]";
    WriteConfigDatabase({t}, dir / "Config.bytes", kKey);
    WriteBinaryTable(t, dir / "Config" / "Bin");
  }
  ~Content() {
    // With an error code remove_all reports a failed deletion instead of throwing, which would end
    // the program if it left a destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Content& C() {
  // Built at the first call and destroyed at normal program exit, which is when the temporary
  // folder is removed.
  static Content c;
  return c;
}

void Rate(benchmark::State& s) {
  // Rows times iterations, which kIsRate divides by the elapsed time: 20 iterations in one second
  // give 200,000 records/s.
  s.counters["records/s"] = benchmark::Counter(double(kRows) * double(s.iterations()), benchmark::Counter::kIsRate);
}

void SqliteRecords(benchmark::State& s) {
  // Opening the database and building the ORM stay outside the timed loop; the query and the
  // making of records are inside it.
  SqliteTables tables(SqliteTablesSettings{C().dir.string(), kKey});
  tables.Open();
  SQLiteORM orm = tables.Connection()->ORM(plat::TypeOf<BenchDefine>());
  for (auto _ : s) benchmark::DoNotOptimize(orm.ExecuteList());
  Rate(s);
}
BENCHMARK(SqliteRecords)->Unit(benchmark::kMillisecond);

void SqliteBareStep(benchmark::State& s) {
  SqliteConnection db((C().dir / "Config.bytes").string(), kKey, SqliteConnection::Mode::ReadOnly);
  for (auto _ : s) {
    std::vector<Plain> out;
    sqlite3_stmt* st = nullptr;
    // SELECT * returns columns in table order, and the numeric indexes below count on that being
    // the order of t.columns. Preparing the statement is part of the timed work.
    sqlite3_prepare_v2(db.Handle(), "SELECT * FROM \"BenchDefine\"", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      // The text is copied at once because SQLite's pointer lasts only until the next step or
      // finalize. It must not be null, which holds for the name and tag written by Content.
      auto text = [&](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
      // Column numbers jump to suit Plain: 9 and 10 are group and limit, 1 and 8 are name and tag,
      // 5 and 11 are weight and rate.
      out.push_back({sqlite3_column_int(st, 0), sqlite3_column_int(st, 2), sqlite3_column_int(st, 3),
                     sqlite3_column_int(st, 4), sqlite3_column_int(st, 9), sqlite3_column_int(st, 10), text(1),
                     text(8), float(sqlite3_column_double(st, 5)), float(sqlite3_column_double(st, 11)),
                     sqlite3_column_double(st, 6), sqlite3_column_int(st, 7) == 1});
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(out);
  }
  Rate(s);
}
BENCHMARK(SqliteBareStep)->Unit(benchmark::kMillisecond);

// The same pair on the same connection (the service's own), alternating, with the ratio.
std::vector<Plain> BareStep(sqlite3* db) {
  std::vector<Plain> out;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM \"BenchDefine\"", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    auto text = [&](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
    out.push_back({sqlite3_column_int(st, 0), sqlite3_column_int(st, 2), sqlite3_column_int(st, 3),
                   sqlite3_column_int(st, 4), sqlite3_column_int(st, 9), sqlite3_column_int(st, 10), text(1), text(8),
                   float(sqlite3_column_double(st, 5)), float(sqlite3_column_double(st, 11)),
                   sqlite3_column_double(st, 6), sqlite3_column_int(st, 7) == 1});
  }
  sqlite3_finalize(st);
  return out;
}

void SqlitePairSameConnection(benchmark::State& s) {
  SqliteTables tables(SqliteTablesSettings{C().dir.string(), kKey});
  tables.Open();
  SQLiteORM orm = tables.Connection()->ORM(plat::TypeOf<BenchDefine>());
  // The raw handle is borrowed from the service's connection, so tables has to outlive both sides
  // of the pair.
  sqlite3* db = tables.Connection()->Connection().Handle();
  benchpair::Run(
      s, [&] { benchmark::DoNotOptimize(orm.ExecuteList()); }, [&] { benchmark::DoNotOptimize(BareStep(db)); }, 9,
      5e7);
}
BENCHMARK(SqlitePairSameConnection)->Iterations(1)->Unit(benchmark::kMillisecond);

void BinaryRecords(benchmark::State& s) {
  for (auto _ : s) {
    // The reader is built inside the loop, so nothing kept in the object carries over from one
    // iteration to the next.
    BinaryTables tables(C().dir.string(), [](const std::string& p, bool) { return ReadWholeFile(p); });
    benchmark::DoNotOptimize(tables.QueryTable(plat::TypeOf<BenchDefine>()).QueryRecords());
  }
  Rate(s);
}
BENCHMARK(BinaryRecords)->Unit(benchmark::kMillisecond);

void BinaryBareDecode(benchmark::State& s) {
  const std::string path = (C().dir / "Config" / "Bin" / "Bench.bin").string();
  for (auto _ : s) {
    auto bytes = ReadWholeFile(path);
    // Decrypts the buffer in place, so it has to come before the decoding.
    FileScrambler::Decrypt(bytes);
    const TableGrid g = DecodeBinaryTable(bytes);
    std::vector<Plain> out;
    out.reserve(g.Rows());
    using namespace CellText;
    for (std::size_t r = 0; r < g.Rows(); ++r) {
      // The grid hands out cells as text, so numbers are parsed here, one cell at a time; "-1" in
      // column 10 becomes the int -1.
      auto i = [&](int c) { return ParseInteger<int>(g.Cell(r, c)); };
      out.push_back({i(0), i(2), i(3), i(4), i(9), i(10), g.Cell(r, 1), g.Cell(r, 8), ParseSingle(g.Cell(r, 5)),
                     ParseSingle(g.Cell(r, 11)), ParseDouble(g.Cell(r, 6)), ParseBool(g.Cell(r, 7))});
    }
    benchmark::DoNotOptimize(out);
  }
  Rate(s);
}
BENCHMARK(BinaryBareDecode)->Unit(benchmark::kMillisecond);

void JsonRecords(benchmark::State& s) {
  const plat::Type& list = plat::ListOf(plat::TypeOf<BenchDefine>());
  for (auto _ : s) benchmark::DoNotOptimize(rcjson::ToObject(C().json, list));
  Rate(s);
}
BENCHMARK(JsonRecords)->Unit(benchmark::kMillisecond);

void JsonBareDomWalk(benchmark::State& s) {
  for (auto _ : s) {
    rapidjson::Document d;
    // Parse leaves the source text untouched, unlike the in-situ variant, so the same string
    // serves each iteration. Full precision makes decimal conversion exact at some cost in speed.
    d.Parse<rapidjson::kParseTrailingCommasFlag | rapidjson::kParseFullPrecisionFlag>(C().json.c_str());
    std::vector<Plain> out;
    out.reserve(d.Size());
    // Members are looked up by name, so this walk does not depend on the order of the keys in the
    // text.
    for (const auto& o : d.GetArray())
      out.push_back({o["id"].GetInt(), o["kind"].GetInt(), o["level"].GetInt(), o["cost"].GetInt(),
                     o["group"].GetInt(), o["limit"].GetInt(), o["name"].GetString(), o["tag"].GetString(),
                     o["weight"].GetFloat(), o["rate"].GetFloat(), o["speed"].GetDouble(), o["flag"].GetBool()});
    benchmark::DoNotOptimize(out);
  }
  Rate(s);
}
BENCHMARK(JsonBareDomWalk)->Unit(benchmark::kMillisecond);

}  // namespace
