/*
 * Gives the DataService base an SqliteTables object and replaces the base's wait for assets with a
 * direct open.
 */
#include "Tavorine/Services/Data/Module/DataServiceSQLite.h"

#include "Platform/App/Application.h"
#include "Tavorine/Services/Data/Module/DataSources.h"

namespace Tavorine {

// dbconConnection and the query objects by name (OrmByName.cpp).
void ReflectDbConnection(plat::TypeBuilder<DataServiceSQLite>& t);

void DataServiceSQLite::Reflect(plat::TypeBuilder<DataServiceSQLite>& t) {
  t.Constructor<>();
  ReflectDbConnection(t);
}

DataServiceSQLite::DataServiceSQLite()
    : DataServiceSQLite([] {
        SqliteTablesSettings s;
        s.contentFolder = plat::Application::streamingAssetsPath();
        s.make = HostInstantiator();
        return s;
      }()) {}

DataServiceSQLite::DataServiceSQLite(SqliteTablesSettings settings)
    : DataService(std::make_unique<SqliteTables>(std::move(settings))) {}

// If Open throws, OnInitialized is not reached. The base Init is left out on purpose: its asset
// callback would complete this module a second time.
void DataServiceSQLite::Init() {
  sqlite().Open();
  OnInitialized();
}

}  // namespace Tavorine
