#include "Tavorine/Services/Net/Rpc/Message.h"

#include <algorithm>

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

// The slot as a T, reusing its storage when it already holds one.
template <class T>
T& Slot(Value& v) {
  if (T* p = std::get_if<T>(&v)) return *p;
  return v.emplace<T>();
}

const Value kAbsent;

}  // namespace

Message::Message(const Schema& schema)
    : schema_(&schema), values_(schema.Fields().size()), present_((schema.Fields().size() + 63) / 64 + (schema.Fields().empty() ? 1 : 0), 0) {}

void Message::clear() { ClearPresent(); }

std::size_t Message::Index(std::string_view name) const {
  int i = schema_->IndexOf(name);
  if (i < 0) throw SprotoError("sproto: " + schema_->FullName() + " has no field '" + std::string(name) + "'");
  return std::size_t(i);
}

const Value& Message::Get(std::size_t field) const {
  if (field >= values_.size()) throw SprotoError("sproto: field index out of range");
  return Present(field) ? values_[field] : kAbsent;
}

void Message::Set(std::size_t field, Value v) {
  if (field >= values_.size()) throw SprotoError("sproto: field index out of range");
  const Field& f = schema_->Fields()[field];
  if (!Fits(f, v))
    throw SprotoError("sproto: value does not fit field '" + f.name + "' of " + schema_->FullName());
  Put(field, std::move(v));
}

void Message::Put(std::size_t field, Value v) {
  if (Is<std::monostate>(v))
    present_[field >> 6] &= ~(std::uint64_t(1) << (field & 63));
  else
    MarkPresent(field);
  values_[field] = std::move(v);
}

int Message::encode(SprotoStream& stream) const {
  std::span<const Field> fields = schema_->Fields();
  // The exact slot count first, so the header is written in place and never moved.
  int slots = 0;
  for (std::size_t i = 0, last = std::size_t(-1); i < fields.size(); ++i) {
    if (!Present(i)) continue;
    std::size_t gap = std::size_t(fields[i].tag) - last - 1;
    slots += int((gap + StructWriter::kMaxSkip - 1) / StructWriter::kMaxSkip) + 1;
    last = std::size_t(fields[i].tag);
  }
  StructWriter w(stream, StructWriter::ExactSlots{slots});
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!Present(i)) continue;
    const Value& v = values_[i];
    const Field& f = fields[i];
    switch (f.kind) {
      case FieldKind::Integer:
        if (f.array && f.decimals) w.WriteDecimals(f.tag, *std::get_if<std::vector<double>>(&v), f.decimals);
        else if (f.array) w.WriteIntegers(f.tag, *std::get_if<std::vector<std::int64_t>>(&v));
        else if (f.decimals) w.WriteDecimal(f.tag, *std::get_if<double>(&v), f.decimals);
        else w.WriteInteger(f.tag, *std::get_if<std::int64_t>(&v));
        break;
      case FieldKind::Boolean:
        if (f.array) w.WriteBooleans(f.tag, *std::get_if<std::vector<bool>>(&v));
        else w.WriteBoolean(f.tag, *std::get_if<bool>(&v));
        break;
      case FieldKind::Double:
        if (f.array) w.WriteDoubles(f.tag, *std::get_if<std::vector<double>>(&v));
        else w.WriteDouble(f.tag, *std::get_if<double>(&v));
        break;
      case FieldKind::String:
      case FieldKind::Binary:
        if (f.array) w.WriteStrings(f.tag, *std::get_if<std::vector<std::string>>(&v));
        else w.WriteString(f.tag, *std::get_if<std::string>(&v));
        break;
      case FieldKind::Struct:
        if (f.array) w.WriteStructs(f.tag, *std::get_if<std::vector<MessagePtr>>(&v));
        else w.WriteStruct(f.tag, **std::get_if<MessagePtr>(&v));
        break;
    }
  }
  return w.Finish();
}

void Message::DecodeChild(std::span<const std::uint8_t> data, int depth) {
  if (depth > kMaxDepth) throw SprotoError("sproto: structs nested too deeply");
  ClearPresent();
  StructReader reader(data, depth);
  Message::decode(reader);
  reader.Finish();
}

void Message::decode(StructReader& r) {
  std::span<const Field> fields = schema_->Fields();
  std::size_t i = 0;  // both the wire and the schema ascend by tag: walk them side by side
  for (int tag; (tag = r.ReadTag()) >= 0;) {
    while (i < fields.size() && fields[i].tag < tag) ++i;
    if (i == fields.size()) continue;  // a newer peer's fields: ReadTag skips them
    if (fields[i].tag != tag) continue;
    const Field& f = fields[i];
    Value& v = values_[i];
    MarkPresent(i);
    // The common scalar fields first, as tests the branch predictor learns per message type;
    // one indirect jump per field costs more.
    if (!f.array && !f.decimals) {
      if (f.kind == FieldKind::Integer) {
        Slot<std::int64_t>(v) = r.ReadInteger();
        continue;
      }
      if (f.kind == FieldKind::String || f.kind == FieldKind::Binary) {
        r.ReadString(Slot<std::string>(v));
        continue;
      }
      if (f.kind == FieldKind::Boolean) {
        Slot<bool>(v) = r.ReadBoolean();
        continue;
      }
    }
    switch (f.kind) {
      case FieldKind::Integer:
        if (f.array && f.decimals) r.ReadDecimals(f.decimals, Slot<std::vector<double>>(v));
        else if (f.array) r.ReadIntegers(Slot<std::vector<std::int64_t>>(v));
        else if (f.decimals) v = r.ReadDecimal(f.decimals);
        else v = r.ReadInteger();
        break;
      case FieldKind::Boolean:
        if (f.array) r.ReadBooleans(Slot<std::vector<bool>>(v));
        else v = r.ReadBoolean();
        break;
      case FieldKind::Double:
        if (f.array) r.ReadDoubles(Slot<std::vector<double>>(v));
        else v = r.ReadDouble();
        break;
      case FieldKind::String:
      case FieldKind::Binary:
        if (f.array) r.ReadStrings(Slot<std::vector<std::string>>(v));
        else r.ReadString(Slot<std::string>(v));
        break;
      case FieldKind::Struct:
        if (f.array) {
          // Elements already there are decoded into again; only new ones are made.
          std::vector<MessagePtr>& list = Slot<std::vector<MessagePtr>>(v);
          std::size_t k = 0;
          r.ReadStructSpans([&](std::span<const std::uint8_t> e, int depth) {
            if (k == list.size()) list.push_back(std::make_unique<Message>(*f.type));
            list[k++]->DecodeChild(e, depth);
          });
          list.resize(k);
        } else {
          MessagePtr& m = Slot<MessagePtr>(v);
          if (!m) m = std::make_unique<Message>(*f.type);
          m->DecodeChild(r.ReadStructSpan(), r.Depth() + 1);
        }
        break;
    }
  }
}

}  // namespace Tavorine::Sproto
