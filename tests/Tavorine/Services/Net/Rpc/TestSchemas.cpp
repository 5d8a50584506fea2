/*
 * Builds the run-time schemas and protocol tables the tests share, and converts between messages,
 * hex text and the JSON of the vector files. Schemas come first: the tables register factories
 * that point into them. A vector value goes through FromJson to become a message to encode, while
 * Matches takes a decoded message back to JSON and compares it there. Both directions must agree
 * on the same conventions for bytes, decimals and unset fields.
 */
#include <gtest/gtest.h>

#include "TestSchemas.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <stdexcept>

#include "Tavorine/Services/Net/Rpc/SprotoStream.h"

using namespace Tavorine::Sproto;

namespace rpctest {

// Struct fields and `protos` refer to members of this very object, so it must not be copied or
// moved after construction; Get keeps the one instance in place. Person may list itself as a child
// type because only a reference to it is needed.
Schemas::Schemas() {
  using K = FieldKind;
  person.Add("name", 0, K::String).Add("age", 1, K::Integer).Add("marital", 2, K::Boolean);
  person.AddStruct("children", 3, person, true);
  data.Add("numbers", 0, K::Integer, true).Add("bools", 1, K::Boolean, true).Add("number", 2, K::Integer);
  data.Add("bignumber", 3, K::Integer).Add("double", 4, K::Double).Add("doubles", 5, K::Double, true);
  // With 2 decimals the field is an integer on the wire but a double in the message: 10.25 travels
  // as 1025.
  data.AddDecimal("fpn", 6, 2).Add("blob", 7, K::Binary).Add("names", 8, K::String, true);
  data.AddStruct("people", 9, person, true);
  loginRequest.Add("account", 0, K::String).Add("token", 1, K::String).Add("version", 2, K::Integer);
  loginResponse.Add("ok", 0, K::Boolean).Add("uid", 1, K::Integer).Add("servers", 2, K::String, true);
  moveRequest.Add("x", 0, K::Integer).Add("y", 1, K::Integer).Add("path", 2, K::Integer, true);
  chatRequest.Add("channel", 0, K::Integer).Add("text", 1, K::String);
  chatResponse.Add("result", 0, K::Integer);
  protos = {{"login", 1, &loginRequest, &loginResponse},
            {"heartbeat", 2, &heartbeatRequest, nullptr},
            {"move", 7, &moveRequest, nullptr},
            {"chat", 25, &chatRequest, &chatResponse}};
}

const Schemas& Schemas::Get() {
  // Built on the first call, so a table constructor can rely on it whatever the order of static
  // initialization.
  static const Schemas s;
  return s;
}

const Schema& Schemas::Struct(std::string_view name) const {
  if (name == "Person") return person;
  if (name == "Data") return data;
  // Throws so that a misspelt name in a test or vector stops it instead of picking a wrong schema.
  throw std::invalid_argument("no struct " + std::string(name));
}

const Proto& Schemas::Find(std::string_view name) const {
  for (const Proto& p : protos)
    if (p.name == name) return p;
  throw std::invalid_argument("no protocol " + std::string(name));
}

C2S::C2S() {
  for (const Proto& p : Schemas::Get().protos) {
    // The inner lambda copies the schema pointer, so it stays valid after the loop and for as long
    // as the schemas live. It makes a new message on each call.
    auto maker = [](const Schema* s) { return [s] { return std::make_unique<Message>(*s); }; };
    if (p.request) protocol_->SetRequest(p.tag, p.request->FullName(), maker(p.request));
    // Protocols with a null response are left out of the table, which is how heartbeat and move
    // come to have no answer type.
    if (p.response) protocol_->SetResponse(p.tag, p.response->FullName(), maker(p.response));
  }
}

const C2S& C2S::Get() {
  static const C2S table;
  return table;
}

const S2C& S2C::Get() {
  static const S2C table;
  return table;
}

void RpcPair::OpenChats(std::initializer_list<std::int64_t> sessions) {
  // The bytes are dropped; the wanted effect is that the client remembers each session with the
  // chat answer type.
  for (std::int64_t session : sessions) send.Invoke(Message(Schemas::Get().chatRequest), session);
}

void RpcPair::DispatchOnBothSides(std::span<const std::uint8_t> in) {
  for (Tavorine::Sproto::SprotoRpc* rpc : {&server, &client}) {
    // The try sits inside the loop so that an error on the server does not keep the client from
    // seeing the same bytes. Answering a request of another protocol with a chat response also
    // ends here as a SprotoError.
    try {
      Tavorine::Sproto::SprotoRpc::RpcInfo info = rpc->Dispatch(in);
      if (info.Response) info.Response(Message(Schemas::Get().chatResponse));
    } catch (const Tavorine::Sproto::SprotoError&) {
    }
  }
}

Bytes Encode(const Tavorine::Sproto::SprotoTypeBase& m) {
  Tavorine::Sproto::SprotoStream s;
  m.encode(s);
  auto w = s.Written();
  // Copied out before the stream that owns the written bytes is destroyed.
  return Bytes(w.begin(), w.end());
}

Bytes Hex(std::string_view hex) {
  Bytes out;
  // Setting bit 0x20 folds upper case to lower: 'F' becomes 'f', which gives 15. The characters
  // are not validated, so callers pass hex digits only.
  auto nib = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    if (hex[i] == ' ') {
      // One step back and the loop's two forward move past a single space. At i = 0 the unsigned
      // index wraps and comes back to 1. Spaces are accepted between bytes, not inside a pair, and
      // a last odd digit is ignored.
      --i;
      continue;
    }
    out.push_back(std::uint8_t(nib(hex[i]) << 4 | nib(hex[i + 1])));
  }
  return out;
}

std::string ToHex(std::span<const std::uint8_t> b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (std::uint8_t c : b) {
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

// Located through the source path, so the sources must still be where they were compiled.
std::filesystem::path VectorDir() { return std::filesystem::path(__FILE__).parent_path() / "vectors"; }

std::vector<std::unique_ptr<rapidjson::Document>> ReadJsonl(const std::string& name) {
  std::ifstream in(VectorDir() / name);
  if (!in) throw std::runtime_error("missing vector file " + name);
  std::vector<std::unique_ptr<rapidjson::Document>> out;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    auto d = std::make_unique<rapidjson::Document>();
    // Parse copies the strings into the document, so `line` can be reused for the next one.
    d->Parse(line.c_str());
    if (d->HasParseError()) throw std::runtime_error("bad json line in " + name);
    out.push_back(std::move(d));
  }
  return out;
}

namespace {

using JValue = rapidjson::Value;
using Alloc = rapidjson::Document::AllocatorType;

// The reverse of Str: an object with $hex holds raw bytes. For plain strings the explicit length
// keeps embedded zero characters.
std::string Text(const JValue& v) {
  if (v.IsObject()) {
    Bytes b = Hex(v["$hex"].GetString());
    return std::string(b.begin(), b.end());
  }
  return std::string(v.GetString(), v.GetStringLength());
}

Value Scalar(const Field& f, const JValue& v) {
  switch (f.kind) {
    case FieldKind::Integer:
      // Must agree with the message, which holds a decimal field as a double.
      if (f.decimals) return v.GetDouble();
      return v.GetInt64();
    case FieldKind::Boolean: return v.GetBool();
    case FieldKind::Double: return v.GetDouble();
    case FieldKind::String:
    case FieldKind::Binary: return Text(v);
    case FieldKind::Struct: return FromJson(*f.type, v);
  }
  return {};
}

template <class T>
std::vector<T> List(const Field& f, const JValue& v) {
  std::vector<T> out;
  // std::get throws if T is not the alternative Scalar yields for this kind, so the caller must
  // choose T by the same rules.
  for (const JValue& e : v.GetArray()) out.push_back(std::get<T>(Scalar(f, e)));
  return out;
}

JValue Str(const std::string& s, Alloc& a) {
  bool printable = true;
  // One byte outside 0x20 to 0x7e turns the whole string into hex: the bytes 00 ff become
  // {"$hex":"00ff"}.
  for (unsigned char c : s) printable = printable && c >= 0x20 && c < 0x7f;
  if (printable) return JValue(s.c_str(), rapidjson::SizeType(s.size()), a);
  JValue o(rapidjson::kObjectType);
  std::string h = ToHex({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
  o.AddMember("$hex", JValue(h.c_str(), rapidjson::SizeType(h.size()), a), a);
  return o;
}

JValue ToJson(const Message& m, Alloc& a);

struct ToJsonVisitor {
  Alloc& a;
  JValue operator()(std::monostate) { return JValue(); }
  JValue operator()(std::int64_t x) { return JValue(x); }
  JValue operator()(bool x) { return JValue(x); }
  JValue operator()(double x) { return JValue(x); }
  JValue operator()(const std::string& x) { return Str(x, a); }
  JValue operator()(const MessagePtr& x) { return ToJson(*x, a); }
  template <class T>
  JValue operator()(const std::vector<T>& xs) {
    JValue arr(rapidjson::kArrayType);
    for (const auto& x : xs) {
      // Elements of std::vector<bool> need not be real bools, so the conversion is made explicit.
      if constexpr (std::is_same_v<T, bool>) arr.PushBack(JValue(bool(x)), a);
      else arr.PushBack((*this)(x), a);
    }
    return arr;
  }
};

JValue ToJson(const Value& v, Alloc& a) { return std::visit(ToJsonVisitor{a}, v); }

JValue ToJson(const Message& m, Alloc& a) {
  JValue o(rapidjson::kObjectType);
  std::span<const Field> fields = m.GetSchema().Fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Index 0 is the empty alternative, a field that was never set. It is left out, which keeps it
    // distinct from a zero or an empty list.
    if (m.Get(i).index() == 0) continue;
    o.AddMember(JValue(fields[i].name.c_str(), a), ToJson(m.Get(i), a), a);
  }
  return o;
}

std::string Dump(const JValue& v) {
  rapidjson::StringBuffer sb;
  rapidjson::Writer<rapidjson::StringBuffer> w(sb);
  v.Accept(w);
  return sb.GetString();
}

}  // namespace

std::unique_ptr<Message> FromJson(const Schema& schema, const rapidjson::Value& v) {
  auto m = std::make_unique<Message>(schema);
  if (v.IsArray()) return m;  // the vectors write an empty message as []
  for (const auto& member : v.GetObject()) {
    // Fields are found by name, so the member order in the JSON does not matter.
    std::size_t i = m->Index(member.name.GetString());
    const Field& f = schema.Fields()[i];
    if (!f.array) {
      m->Set(i, Scalar(f, member.value));
      continue;
    }
    // The message needs a vector of the exact element type, so each kind names its own.
    switch (f.kind) {
      case FieldKind::Integer:
        if (f.decimals) m->Set(i, List<double>(f, member.value));
        else m->Set(i, List<std::int64_t>(f, member.value));
        break;
      case FieldKind::Boolean: m->Set(i, List<bool>(f, member.value)); break;
      case FieldKind::Double: m->Set(i, List<double>(f, member.value)); break;
      case FieldKind::String:
      case FieldKind::Binary: m->Set(i, List<std::string>(f, member.value)); break;
      case FieldKind::Struct: {
        std::vector<MessagePtr> list;
        for (const JValue& e : member.value.GetArray()) list.push_back(FromJson(*f.type, e));
        m->Set(i, std::move(list));
        break;
      }
    }
  }
  return m;
}

::testing::AssertionResult Matches(const SprotoTypeBase* base, const rapidjson::Value& v) {
  // A null pointer also gives null here, so a missing object is reported as a failure instead of
  // being dereferenced.
  auto m = dynamic_cast<const Message*>(base);
  if (!m) return ::testing::AssertionFailure() << "not a generic message";
  rapidjson::Document d;
  JValue got = ToJson(*m, d.GetAllocator());
  JValue want;
  if (v.IsArray()) want.SetObject();
  else want.CopyFrom(v, d.GetAllocator());
  // Object comparison ignores member order, but a field present on one side only is a difference.
  if (got == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << Dump(got) << "\nwant " << Dump(want);
}

}  // namespace rpctest
