#include "Tavorine/Services/Data/Module/DataServiceSQLite.h"

#include "Platform/App/Application.h"
#include "Tavorine/Services/Data/Module/DataSources.h"

namespace Tavorine {

void DataServiceSQLite::Reflect(plat::TypeBuilder<DataServiceSQLite>& t) { t.Constructor<>(); }

DataServiceSQLite::DataServiceSQLite()
    : DataServiceSQLite([] {
        SqliteTablesSettings s;
        s.contentFolder = plat::Application::streamingAssetsPath();
        s.make = HostInstantiator();
        return s;
      }()) {}

DataServiceSQLite::DataServiceSQLite(SqliteTablesSettings settings)
    : DataService(std::make_unique<SqliteTables>(std::move(settings))) {}

void DataServiceSQLite::Init() {
  sqlite().Open();
  OnInitialized();
}

}  // namespace Tavorine
