/*
 * Builds the two binary-table modules: each constructor hands the DataService base a BinaryTables
 * object, and the base sends its queries there. The default constructors use the application's
 * streaming-assets folder, the packaged-file loader and the host's object creator; the others use
 * what the caller passes. Both classes share the same helpers, so they differ only in their
 * registered type.
 */
#include "Tavorine/Services/Data/Module/DataServiceBinary.h"

#include "Platform/App/Application.h"
#include "Tavorine/Services/Data/Module/DataSources.h"
#include "Tavorine/Services/Data/Service/BinaryTables.h"

namespace Tavorine {

namespace {

std::unique_ptr<DataTables> ShippedTables(std::string contentFolder, FileLoader load, Instantiator make) {
  return std::make_unique<BinaryTables>(std::move(contentFolder), std::move(load), std::move(make));
}

// The packaged loader looks up the asset module at each read, so a module can be constructed
// before that one is registered.
std::unique_ptr<DataTables> ShippedTables() {
  return ShippedTables(plat::Application::streamingAssetsPath(), PackagedFileLoader(), HostInstantiator());
}

}  // namespace

void DataServiceBinary::Reflect(plat::TypeBuilder<DataServiceBinary>& t) { t.Constructor<>(); }

DataServiceBinary::DataServiceBinary() : DataService(ShippedTables()) {}

DataServiceBinary::DataServiceBinary(std::string contentFolder, FileLoader load, Instantiator make)
    : DataService(ShippedTables(std::move(contentFolder), std::move(load), std::move(make))) {}

void DataServiceCSV::Reflect(plat::TypeBuilder<DataServiceCSV>& t) { t.Constructor<>(); }

DataServiceCSV::DataServiceCSV() : DataService(ShippedTables()) {}

DataServiceCSV::DataServiceCSV(std::string contentFolder, FileLoader load, Instantiator make)
    : DataService(ShippedTables(std::move(contentFolder), std::move(load), std::move(make))) {}

}  // namespace Tavorine
