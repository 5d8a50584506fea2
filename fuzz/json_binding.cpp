// The native JSON set and its binding (data tables, module calls): a document or
// DocumentParseError; every value of a parsed document reads back through the binding.
#include "FuzzSupport.h"
#include "Tavorine/Services/Data/Json/Json.h"

using namespace Tavorine;

namespace {
void Walk(const JsonValue& v) {
  switch (v.GetValueType()) {
    case JsonType::Object: {
      auto o = v.GetObject();
      for (const auto& [name, member] : *o) Walk(member);
      break;
    }
    case JsonType::Array: {
      auto a = v.GetArray();
      for (std::uint32_t i = 0; i < a->Length(); ++i) Walk((*a)[std::int32_t(i)]);
      break;
    }
    case JsonType::String: (void)v.ToString(); break;
    case JsonType::Number:
      // Each reading only of a value of its kind: the others are JsonInvalidCast by design.
      if (v.IsDouble()) (void)v.ToDouble();
      if (v.IsFloat()) (void)v.ToFloat();
      if (v.IsInt()) (void)v.ToInt();
      if (v.IsUInt()) (void)v.ToUInt();
      if (v.IsLong()) (void)v.ToLong();
      if (v.IsULong()) (void)v.ToULong();
      break;
    default: break;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  // The first line is a JSON Pointer to look up, the rest the document.
  const std::string_view in = fuzz::Text(data, size);
  const std::size_t nl = in.find('\n');
  const std::string pointer(nl == std::string_view::npos ? std::string_view{} : in.substr(0, nl));
  const std::string_view text = nl == std::string_view::npos ? in : in.substr(nl + 1);
  Document::Ptr doc;
  try {
    doc = Document::Parse(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  } catch (const DocumentParseError&) {
    return 0;
  }
  try {
    Walk(doc->Root());
    JsonValue found;
    if (doc->Root().TryGetValueByPointer(pointer, found)) Walk(found);
    (void)doc->Root().GetValueByPointer(pointer, std::string("default"));
  } catch (const JsonDuplicateKey&) {  // an object view refuses a repeated name, by design
  } catch (const InvalidPointerError&) {
  }
  return 0;
}
