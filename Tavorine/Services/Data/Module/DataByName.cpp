// The data module as the game-rules module calls it by name (Tavorine.IDataService), with its own
// record types (a class of the module, or a host type): data:QueryRecord(1, LanguageDefine).
#include <memory>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Core/Interfaces/IDataService.h"

namespace Tavorine {
namespace {

const plat::Type& RecordType(const plat::Type* type) {
  if (!type) throw plat::ArgumentNullError("IDataService: no record type given");
  return *type;
}

// A table as a module holds it: asks the service each time, so a table dropped at Shut is never
// used after it.
class TableHandle final : public plat::Object {
  PLAT_TYPE(TableHandle, plat::Object, "Tavorine.ITable")

 public:
  TableHandle() = default;
  TableHandle(std::weak_ptr<IDataService> s, const plat::Type& type) : service_(std::move(s)), type_(&type) {}

  ITable& Table() const {
    auto s = service_.lock();
    if (!s || !type_) throw plat::InvalidOperationError("Tavorine.ITable: the data module is gone");
    return s->QueryTable(*type_);
  }

  static void Reflect(plat::TypeBuilder<TableHandle>& t) {
    t.MethodFn("QueryRecord", [](TableHandle& h, std::int32_t id) { return h.Table().QueryRecord(id); })
        .Names({"id"})
        .MethodFn("QueryRecords", [](TableHandle& h) { return plat::Value::List(h.Table().QueryRecords()); });
  }

 private:
  std::weak_ptr<IDataService> service_;
  const plat::Type* type_ = nullptr;
};

}  // namespace

PLAT_EXTEND(IDataService, DataByName, t) {
  t.Implements<IModule>();  // so the lifecycle members are found by this interface's name too
  t.Method("GetDataMode", &IDataService::GetDataMode);
  t.MethodFn("QueryRecord", [](IDataService& s, std::int32_t id, const plat::Type* type) {
     return s.QueryRecord(id, RecordType(type));
   }).Names({"id", "type"});
  t.MethodFn("QueryRecords", [](IDataService& s, const plat::Type* type) {
     return plat::Value::List(s.QueryRecords(RecordType(type)));
   }).Names({"type"});
  // Written out: the handle keeps a weak reference to the service object itself.
  plat::Method table;
  table.name = "QueryTable";
  table.params = {plat::Parameter{"type", &plat::BuiltinType(plat::Builtin::Type)}};
  table.returnType = &TableHandle::StaticType();
  table.call = [](const plat::Value& self, std::span<const plat::Value> args) -> plat::Value {
    auto service = std::dynamic_pointer_cast<IDataService>(self.ObjectRef());
    if (!service) self.ThrowCast(IDataService::StaticType());
    const plat::Type& record = RecordType(args[0].As<const plat::Type*>());
    service->QueryTable(record);  // made now, so that its errors reach the caller here
    return plat::Value(std::make_shared<TableHandle>(service, record));
  };
  table.callOwn = table.call;
  t.Descriptor().AddMethod(std::move(table));
}

// Called from the implementing class's registration, so this file is linked wherever it is.
bool DataByNameLinked() { return platExtended_DataByName; }

}  // namespace Tavorine
