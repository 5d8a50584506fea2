#include "Tavorine/Services/Data/Module/DataService.h"

#include "Platform/Runtime/Errors.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"

namespace Tavorine {

bool DataByNameLinked();

void DataService::Reflect(plat::TypeBuilder<DataService>& t) {
  DataByNameLinked();  // the by-name face of the interface
  t.Implements<IDataService>();
}

DataService::DataService(std::unique_ptr<DataTables> tables) : tables_(std::move(tables)) {}

DataService::~DataService() = default;

void DataService::Init() {
  const std::shared_ptr<IAssetService> assets = CoreUtils::assetService();
  if (!assets)
    throw plat::InvalidOperationError(GetType().FullName() + " reads its tables through the asset module, and no module " +
                                      "is registered under " + ModuleKey<IAssetService>());
  waitingForAssets_ = true;
  // The asset module keeps its callbacks and calls them again when it completes again: only the
  // first call after this Init counts, and none after Shut or once this module is gone.
  assets->WaitInitAsync([self = WeakSelf(this)] {
    DataService* s = self.get();
    if (!s || !s->waitingForAssets_) return;
    s->waitingForAssets_ = false;
    s->OnInitialized();
  });
}

void DataService::Shut() {
  waitingForAssets_ = false;
  tables_->Shut();
  Module::Shut();
}

}  // namespace Tavorine
