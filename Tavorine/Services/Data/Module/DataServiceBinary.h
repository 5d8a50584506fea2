#pragma once
// The data modules of the scrambled binary tables "<content>/Config/Bin/<Table>.bin", read as
// packaged files so that a hot-fix copy wins. DataServiceCSV is the same module under the name
// "Plugin.xml" may give it: there is no CSV reader, and it reports Binary.
#include <string>

#include "Tavorine/Services/Data/Module/DataService.h"
#include "Tavorine/Services/Data/Records/Records.h"
#include "Tavorine/Services/Data/Service/FileSource.h"

namespace Tavorine {

class DataServiceBinary : public DataService {
  PLAT_TYPE(DataServiceBinary, DataService, "Tavorine.DataServiceBinary")

 public:
  static void Reflect(plat::TypeBuilder<DataServiceBinary>& t);

  // The application's read-only content folder, its packaged-file reader and object creator.
  DataServiceBinary();
  DataServiceBinary(std::string contentFolder, FileLoader load, Instantiator make);
};

class DataServiceCSV : public DataService {
  PLAT_TYPE(DataServiceCSV, DataService, "Tavorine.DataServiceCSV")

 public:
  static void Reflect(plat::TypeBuilder<DataServiceCSV>& t);

  DataServiceCSV();
  DataServiceCSV(std::string contentFolder, FileLoader load, Instantiator make);
};

}  // namespace Tavorine
