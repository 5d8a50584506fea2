/*
 * Stores a message as one variant slot and one presence bit per schema field, and converts it to
 * and from the sproto wire form. Set checks a value's kind against the field before storing it,
 * and encode relies on that when it takes values out unchecked. Decoding enters at decode, walks
 * wire slots and schema plan side by side in DecodeStruct, and recurses through DecodeStructField
 * and DecodeChild for nested structs. The presence bits decide what counts: a slot may hold a
 * stale value that Get and encode pass over.
 */
#include "Tavorine/Services/Net/Rpc/Message.h"

#include <algorithm>
#include <cstring>

#include "Tavorine/Services/Net/Rpc/StructReader.h"
#include "Tavorine/Services/Net/Rpc/StructWriter.h"

namespace Tavorine::Sproto {
namespace {

template <class T>
bool Is(const Value& v) {
  return std::holds_alternative<T>(v);
}

// Types match by schema address, not by name, so both sides must use the same Schema object; a
// null message does not match.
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

// Get hands this out by reference for a field that is not present, hiding whatever the slot still
// holds.
const Value kAbsent;

}  // namespace

// Keeps only a pointer, so the schema must outlive the message. The bits round up to whole words,
// 64 fields to one and 65 to two, and an empty schema still gets one.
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
  // Checked before anything changes, so a refused value leaves the old one in place.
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
  // Fields must ascend by tag. Starting last at -1 makes the first gap equal the first tag through
  // unsigned wraparound. Tags 0 and 3 have gaps 0 and 2: one slot, then one skip slot (if kMaxSkip
  // is at least 2) plus one slot, three in all.
  for (std::size_t i = 0, last = std::size_t(-1); i < fields.size(); ++i) {
    if (!Present(i)) continue;
    std::size_t gap = std::size_t(fields[i].tag) - last - 1;
    slots += int((gap + StructWriter::kMaxSkip - 1) / StructWriter::kMaxSkip) + 1;
    last = std::size_t(fields[i].tag);
  }
  StructWriter w(stream, StructWriter::ExactSlots{slots});
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Must skip the same fields as the counting loop, or the slots written would not match the
    // count promised to the writer.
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
        // The pointer is dereferenced unchecked: Fits refuses null messages and decoding creates
        // missing ones.
        if (f.array) w.WriteStructs(f.tag, *std::get_if<std::vector<MessagePtr>>(&v));
        else w.WriteStruct(f.tag, **std::get_if<MessagePtr>(&v));
        break;
    }
  }
  return w.Finish();
}

void Message::decode(StructReader& r) {
  // The reader has not walked anything yet: walk the whole struct here and tell it where it ends.
  r.Walked(DecodeStruct(r.Whole(), r.Depth()));
}

namespace {

// memcpy permits any alignment; the caller must have checked that the bytes exist.
std::uint16_t Ld16(const std::uint8_t* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
std::uint32_t Ld32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The reader's own message for a field of the wrong shape; kept out of the decode loop.
[[noreturn, gnu::noinline, gnu::cold]] void BadField(int tag, std::uint16_t v, std::span<const std::uint8_t> data,
                                                     int depth, Schema::Op op) {
  StructReader r = StructReader::OnField(tag, v, data, depth);
  if (op == Schema::Op::Integer) r.ReadInteger();
  else r.ReadBoolean();
  throw SprotoError("sproto decode: field tag " + std::to_string(tag) + ": bad value");  // not reached
}

}  // namespace

// The rarer kinds go through the reader's own interpretation of the field, out of the loop.
void Message::DecodeRare(const Schema::Step& st, Value& val, int tag, std::uint16_t v,
                         std::span<const std::uint8_t> data, int depth) {
  StructReader r = StructReader::OnField(tag, v, data, depth);
  switch (st.op) {
    case Schema::Op::Decimal: val = r.ReadDecimal(st.decimals); break;
    case Schema::Op::Double: val = r.ReadDouble(); break;
    case Schema::Op::Integers: r.ReadIntegers(Slot<std::vector<std::int64_t>>(val)); break;
    case Schema::Op::Booleans: r.ReadBooleans(Slot<std::vector<bool>>(val)); break;
    case Schema::Op::Decimals: r.ReadDecimals(st.decimals, Slot<std::vector<double>>(val)); break;
    case Schema::Op::Doubles: r.ReadDoubles(Slot<std::vector<double>>(val)); break;
    case Schema::Op::Strings: r.ReadStrings(Slot<std::vector<std::string>>(val)); break;
    default: break;
  }
}

// A struct is a 2-byte slot count, the 2-byte slots, then data entries, each after a 4-byte
// length. Bytes 02 00, 04 00, 00 00, 01 00 00 00 41 hold two slots: the first puts 1 inline in tag
// 0, the second sends tag 1 to the one-byte entry; the result is 11.
std::size_t Message::DecodeStruct(std::span<const std::uint8_t> buf, int depth) {
  const std::uint8_t* const d = buf.data();
  const std::uint8_t* const end = d + buf.size();
  if (buf.size() < 2) StructReader::Truncated();
  const std::uint8_t* slot = d + 2;
  const std::uint8_t* const slotEnd = slot + 2 * std::size_t(Ld16(d));
  if (slotEnd > end) StructReader::CountPast();
  const std::uint8_t* next = slotEnd;  // next data-part entry
  // The wire and the plan both ascend by tag; the plan's sentinel stops the walk.
  const Schema::Step* st = schema_->Plan().data();
  int tag = -1;
  for (; slot != slotEnd; slot += 2) {
    const std::uint16_t v = Ld16(slot);
    ++tag;
    // An odd slot only moves the tag: 3 passes over two tags, one by the increment above and one
    // by v / 2.
    if (v & 1) {
      tag += v / 2;
      continue;
    }
    // Null data marks an inline value; an empty entry has length 0 but a non-null pointer.
    const std::uint8_t* data = nullptr;
    std::size_t len = 0;
    if (v == 0) {
      // Every data entry is checked, also those of fields this schema does not know.
      if (end - next < 4 || (len = Ld32(next)) > std::size_t(end - next - 4)) StructReader::DataPast();
      data = next + 4;
      // Moves on before the schema lookup: a field skipped below must still use up its entry, or
      // the next data field would read its bytes.
      next = data + len;
    }
    while (st->tag < tag) ++st;
    if (st->tag != tag) continue;  // a newer peer's field
    // The step's position doubles as the field index, so the plan must keep the order of the
    // schema's fields.
    const std::size_t i = std::size_t(st - schema_->Plan().data());
    Value& val = values_[i];
    switch (st->op) {
      case Schema::Op::Integer: {
        std::int64_t x = 0;
        // An even, nonzero slot holds the value plus one, doubled: 2 is 0 and 4 is 1. Four-byte
        // data is sign-extended through int32_t.
        if (!data) x = std::int64_t(v / 2) - 1;
        else if (len == 4) x = std::int32_t(Ld32(data));
        else if (len == 8) std::memcpy(&x, data, 8);
        else BadField(tag, v, {data, len}, depth, Schema::Op::Integer);
        Slot<std::int64_t>(val) = x;
        break;
      }
      case Schema::Op::Boolean:
        if (data) BadField(tag, v, {data, len}, depth, Schema::Op::Boolean);
        Slot<bool>(val) = v / 2 - 1 != 0;
        break;
      case Schema::Op::String:
        if (!data) StructReader::FailAt(tag, "expected a string, got an inline value");
        Slot<std::string>(val).assign(reinterpret_cast<const char*>(data), len);
        break;
      case Schema::Op::Struct:
      case Schema::Op::Structs:
        DecodeStructField(*st, val, tag, {data, len}, depth);
        break;
      default:
        DecodeRare(*st, val, tag, v, {data, len}, depth);
        break;
    }
    // Marked last, so a field whose decoding throws is not marked by this pass.
    MarkPresent(i);
  }
  return std::size_t(next - d);
}

void Message::DecodeStructField(const Schema::Step& st, Value& val, int tag, std::span<const std::uint8_t> field,
                                int depth) {
  const std::uint8_t* data = field.data();
  const std::size_t len = field.size();
  if (st.op == Schema::Op::Struct) {
    if (!data) StructReader::FailAt(tag, "expected a struct, got an inline value");
    MessagePtr& m = Slot<MessagePtr>(val);
    // Slot yields a null pointer when the slot held no message yet; otherwise the old child is
    // decoded into again.
    if (!m) m = std::make_unique<Message>(*st.type);
    m->DecodeChild(field, depth + 1);
    return;
  }
  if (!data) StructReader::FailAt(tag, "expected an array, got an inline value");
  // Elements already there are decoded into again; only new ones are made.
  std::vector<MessagePtr>& list = Slot<std::vector<MessagePtr>>(val);
  std::size_t k = 0;
  for (std::size_t q = 0; q < len;) {
    if (len - q < 4) StructReader::FailAt(tag, "truncated array element length");
    const std::size_t el = Ld32(data + q);
    q += 4;
    // Comparing with what is left avoids the sum q + el, which could wrap where size_t has 32
    // bits.
    if (el > len - q) StructReader::FailAt(tag, "array element past the end of the field");
    if (k == list.size()) list.push_back(std::make_unique<Message>(*st.type));
    list[k++]->DecodeChild({data + q, el}, depth + 1);
    q += el;
  }
  // Drops children beyond the k just decoded: three old elements and two new ones leave two.
  list.resize(k);
}

[[noreturn, gnu::noinline, gnu::cold]] static void TooDeep() { throw SprotoError("sproto: structs nested too deeply"); }

// The depth check bounds the recursion on nested input; the flags are cleared because a reused
// child still carries those of its last decode.
void Message::DecodeChild(std::span<const std::uint8_t> data, int depth) {
  if (depth > kMaxDepth) TooDeep();
  ClearPresent();
  DecodeStruct(data, depth);
}

}  // namespace Tavorine::Sproto
