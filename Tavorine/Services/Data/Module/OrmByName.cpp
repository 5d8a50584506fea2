// The encrypted database connection as the game-rules module reaches it by name: the data
// module's dbconConnection, its ORM(type) with the module's own record types, and the query
// object's selects. The handles ask the data module for its connection on every call, so one
// kept past Shut fails with a clear error instead of touching a closed database.
#include <memory>
#include <string>
#include <vector>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Services/Data/Module/DataServiceSQLite.h"

namespace Tavorine {
namespace {

using plat::Value;
using Args = std::vector<Value>;

class ConnectionHandle final : public plat::Object {
  PLAT_TYPE(ConnectionHandle, plat::Object, "Tavorine.OrmConnection")

 public:
  ConnectionHandle() = default;
  explicit ConnectionHandle(std::weak_ptr<DataServiceSQLite> s) : service_(std::move(s)) {}

  OrmConnection& Connection() const {
    auto s = service_.lock();
    OrmConnection* c = s ? s->sqlite().Connection() : nullptr;
    if (!c) throw plat::InvalidOperationError("Tavorine.OrmConnection: the database is closed");
    return *c;
  }

  static void Reflect(plat::TypeBuilder<ConnectionHandle>& t);

 private:
  std::weak_ptr<DataServiceSQLite> service_;
};

// One record type's query object. Each select runs on a query object made for it on the current
// connection (the mapping is the connection's, built once per type), so nothing outlives it.
class OrmHandle final : public plat::Object {
  PLAT_TYPE(OrmHandle, plat::Object, "Tavorine.SQLiteORM")

 public:
  OrmHandle() = default;
  OrmHandle(std::shared_ptr<const ConnectionHandle> c, const plat::Type& type) : conn_(std::move(c)), type_(&type) {}

  template <class F>
  auto Run(F&& f) {
    if (!conn_ || !type_) throw plat::InvalidOperationError("Tavorine.SQLiteORM: no connection");
    SQLiteORM orm = conn_->Connection().ORM(*type_);
    struct Keep {
      SQLiteORM& orm;
      std::string& text;
      ~Keep() { text = orm.CommandText(); }
    } keep{orm, commandText_};
    return f(orm);
  }

  static void Reflect(plat::TypeBuilder<OrmHandle>& t) {
    t.MethodFn("ExecuteRow", [](OrmHandle& h, Args args) { return h.Run([&](SQLiteORM& o) { return o.ExecuteRow(args); }); })
        .Names({"args"})
        .MethodFn("ExecuteList", [](OrmHandle& h) { return h.Run([](SQLiteORM& o) { return Value::List(o.ExecuteList()); }); })
        // A lazy sequence in C++; a module gets the records it yields, read to its end.
        .MethodFn("ExecuteTable",
                  [](OrmHandle& h, std::string sql, Args args) {
                    return h.Run([&](SQLiteORM& o) {
                      std::vector<Value> out;
                      auto rows = o.ExecuteTable(std::move(sql), args);
                      while (auto r = rows.Next()) out.push_back(std::move(*r));
                      return Value::List(std::move(out));
                    });
                  })
        .Names({"sql", "args"})
        .MethodFn("ExecuteCol",
                  [](OrmHandle& h, std::string sql, Args args) {
                    return h.Run([&](SQLiteORM& o) { return o.ExecuteCol(std::move(sql), args); });
                  })
        .Names({"sql", "args"})
        .MethodFn("ExecuteColList",
                  [](OrmHandle& h, std::string sql, Args args) {
                    return h.Run([&](SQLiteORM& o) { return Value::List(o.ExecuteColList(std::move(sql), args)); });
                  })
        .Names({"sql", "args"})
        .PropertyFn("CommandText", [](OrmHandle& h) { return h.commandText_; });
  }

 private:
  std::shared_ptr<const ConnectionHandle> conn_;
  const plat::Type* type_ = nullptr;
  std::string commandText_;
};

const plat::Type& RecordType(const plat::Type* type) {
  if (!type) throw plat::ArgumentNullError("Tavorine.OrmConnection.ORM: no record type given");
  return *type;
}

void ConnectionHandle::Reflect(plat::TypeBuilder<ConnectionHandle>& t) {
  // Written out: the query object keeps the connection handle itself.
  plat::Method orm;
  orm.name = "ORM";
  orm.params = {plat::Parameter{"type", &plat::BuiltinType(plat::Builtin::Type)}};
  orm.returnType = &OrmHandle::StaticType();
  orm.call = [](const Value& self, std::span<const Value> args) -> Value {
    auto conn = std::dynamic_pointer_cast<const ConnectionHandle>(self.ObjectRef());
    if (!conn) self.ThrowCast(ConnectionHandle::StaticType());
    const plat::Type& record = RecordType(args[0].As<const plat::Type*>());
    conn->Connection().GetMapping(record);  // made now, so that its errors reach the caller here
    return Value(std::make_shared<OrmHandle>(conn, record));
  };
  orm.callOwn = orm.call;
  t.Descriptor().AddMethod(std::move(orm));
  t.MethodFn("LastExeColNoNull", [](ConnectionHandle& h) { return h.Connection().LastExeColNoNull(); });
}

}  // namespace

void ReflectDbConnection(plat::TypeBuilder<DataServiceSQLite>& t) {
  plat::Member m;
  m.name = "dbconConnection";
  m.isProperty = true;
  m.type = &ConnectionHandle::StaticType();
  // Nothing while the database is not open, as the field reads between Shut and Init.
  m.get = [](const Value& self) -> Value {
    auto s = std::dynamic_pointer_cast<DataServiceSQLite>(self.ObjectRef());
    if (!s) self.ThrowCast(DataServiceSQLite::StaticType());
    if (!s->sqlite().IsOpen()) return {};
    return Value(std::make_shared<ConnectionHandle>(s));
  };
  t.Descriptor().AddMember(std::move(m));
}

}  // namespace Tavorine
