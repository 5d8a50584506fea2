#pragma once
// The data module of the default plug-in: tables of the encrypted database "Config.bytes" in the
// read-only content folder. It opens the database in Init and completes at once, without waiting
// for the asset module.
#include "Tavorine/Services/Data/Module/DataService.h"
#include "Tavorine/Services/Data/Service/SqliteTables.h"

namespace Tavorine {

class DataServiceSQLite : public DataService {
  PLAT_TYPE(DataServiceSQLite, DataService, "Tavorine.DataServiceSQLite")

 public:
  static void Reflect(plat::TypeBuilder<DataServiceSQLite>& t);

  // The application's read-only content folder and the build's pass phrase.
  DataServiceSQLite();
  explicit DataServiceSQLite(SqliteTablesSettings settings);

  // A missing file is logged and opened as an empty database. An open failure raises SqliteError
  // and leaves the module not initialised, its waiters not called.
  void Init() override;

  SqliteTables& sqlite() { return static_cast<SqliteTables&>(tables()); }
};

}  // namespace Tavorine
