#include "Tavorine/Services/Net/Rpc/Message.h"

#include "Tavorine/Services/Net/Rpc/StructReader.h"
#include "Tavorine/Services/Net/Rpc/StructWriter.h"

namespace Tavorine::Sproto {
namespace {

template <class T>
bool Is(const Value& v) {
  return std::holds_alternative<T>(v);
}

bool OfType(const MessagePtr& m, const Schema* type) { return m && &m->GetSchema() == type; }

bool Fits(const Field& f, const Value& v) {
  if (Is<std::monostate>(v)) return true;
  switch (f.kind) {
    case FieldKind::Integer:
      if (f.decimals) return f.array ? Is<std::vector<double>>(v) : Is<double>(v);
      return f.array ? Is<std::vector<std::int64_t>>(v) : Is<std::int64_t>(v);
    case FieldKind::Boolean: return f.array ? Is<std::vector<bool>>(v) : Is<bool>(v);
    case FieldKind::Double: return f.array ? Is<std::vector<double>>(v) : Is<double>(v);
    case FieldKind::String:
    case FieldKind::Binary: return f.array ? Is<std::vector<std::string>>(v) : Is<std::string>(v);
    case FieldKind::Struct:
      if (!f.array) return Is<MessagePtr>(v) && OfType(std::get<MessagePtr>(v), f.type);
      if (!Is<std::vector<MessagePtr>>(v)) return false;
      for (const MessagePtr& m : std::get<std::vector<MessagePtr>>(v))
        if (!OfType(m, f.type)) return false;
      return true;
  }
  return false;
}

}  // namespace

Message::Message(const Schema& schema) : schema_(&schema), values_(schema.Fields().size()) {}

void Message::clear() {
  for (Value& v : values_) v = std::monostate{};
}

std::size_t Message::Index(std::string_view name) const {
  int i = schema_->IndexOf(name);
  if (i < 0) throw SprotoError("sproto: " + schema_->FullName() + " has no field '" + std::string(name) + "'");
  return std::size_t(i);
}

const Value& Message::Get(std::size_t field) const {
  if (field >= values_.size()) throw SprotoError("sproto: field index out of range");
  return values_[field];
}

void Message::Set(std::size_t field, Value v) {
  if (field >= values_.size()) throw SprotoError("sproto: field index out of range");
  const Field& f = schema_->Fields()[field];
  if (!Fits(f, v))
    throw SprotoError("sproto: value does not fit field '" + f.name + "' of " + schema_->FullName());
  values_[field] = std::move(v);
}

int Message::encode(SprotoStream& stream) const {
  std::span<const Field> fields = schema_->Fields();
  StructWriter w(stream, int(fields.size()));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Value& v = values_[i];
    if (Is<std::monostate>(v)) continue;
    const Field& f = fields[i];
    switch (f.kind) {
      case FieldKind::Integer:
        if (f.array && f.decimals) w.WriteDecimals(f.tag, std::get<std::vector<double>>(v), f.decimals);
        else if (f.array) w.WriteIntegers(f.tag, std::get<std::vector<std::int64_t>>(v));
        else if (f.decimals) w.WriteDecimal(f.tag, std::get<double>(v), f.decimals);
        else w.WriteInteger(f.tag, std::get<std::int64_t>(v));
        break;
      case FieldKind::Boolean:
        if (f.array) w.WriteBooleans(f.tag, std::get<std::vector<bool>>(v));
        else w.WriteBoolean(f.tag, std::get<bool>(v));
        break;
      case FieldKind::Double:
        if (f.array) w.WriteDoubles(f.tag, std::get<std::vector<double>>(v));
        else w.WriteDouble(f.tag, std::get<double>(v));
        break;
      case FieldKind::String:
      case FieldKind::Binary:
        if (f.array) w.WriteStrings(f.tag, std::get<std::vector<std::string>>(v));
        else w.WriteString(f.tag, std::get<std::string>(v));
        break;
      case FieldKind::Struct:
        if (f.array) w.WriteStructs(f.tag, std::get<std::vector<MessagePtr>>(v));
        else w.WriteStruct(f.tag, *std::get<MessagePtr>(v));
        break;
    }
  }
  return w.Finish();
}

void Message::decode(StructReader& r) {
  std::span<const Field> fields = schema_->Fields();
  for (int tag; (tag = r.ReadTag()) >= 0;) {
    int i = schema_->IndexOfTag(tag);
    if (i < 0) continue;  // a newer peer's field
    const Field& f = fields[std::size_t(i)];
    Value& v = values_[std::size_t(i)];
    switch (f.kind) {
      case FieldKind::Integer:
        if (f.array && f.decimals) v = r.ReadDecimals(f.decimals);
        else if (f.array) v = r.ReadIntegers();
        else if (f.decimals) v = r.ReadDecimal(f.decimals);
        else v = r.ReadInteger();
        break;
      case FieldKind::Boolean:
        if (f.array) v = r.ReadBooleans();
        else v = r.ReadBoolean();
        break;
      case FieldKind::Double:
        if (f.array) v = r.ReadDoubles();
        else v = r.ReadDouble();
        break;
      case FieldKind::String:
      case FieldKind::Binary:
        if (f.array) v = r.ReadStrings();
        else v = r.ReadString();
        break;
      case FieldKind::Struct:
        if (f.array) {
          std::vector<MessagePtr> list;
          r.ReadStructs([&]() -> SprotoTypeBase& { return *list.emplace_back(std::make_unique<Message>(*f.type)); });
          v = std::move(list);
        } else {
          auto m = std::make_unique<Message>(*f.type);
          r.ReadStruct(*m);
          v = std::move(m);
        }
        break;
    }
  }
}

}  // namespace Tavorine::Sproto
