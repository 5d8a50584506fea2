#pragma once
// Parsing JSON that comes from outside (downloads, content files, module calls) into a RapidJSON
// document: iteratively (no recursion on the parser's side), refusing documents nested deeper than
// a cap, and converting numbers with std::from_chars. RapidJSON 1.1's full-precision number path is
// broken (out-of-bounds reads and wrong values on long fractions) and its normal path is not exact,
// so numbers arrive as text and are converted here, correctly rounded.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace plat {

// Deep enough for any real table, scene or catalog; shallow enough that the recursive walks over
// a parsed document (readers, writers) stay far from the end of a thread's stack.
inline constexpr unsigned kMaxJsonDepth = 512;

struct JsonParseResult {
  bool ok = true;
  std::string error;       // empty when ok
  std::size_t offset = 0;  // byte offset of the error
  explicit operator bool() const { return ok; }
  // "<error> at offset N", for messages.
  std::string Describe() const { return error + " at offset " + std::to_string(offset); }
};

namespace json_detail {

enum class Stop { None, TooDeep, BadNumber, NumberTooBig };

template <class Doc>
class CappedHandler {
 public:
  using Ch = char;
  CappedHandler(Doc& d, unsigned cap) : d_(d), cap_(cap) {}
  Stop stop = Stop::None;

  bool Null() { return d_.Null(); }
  bool Bool(bool b) { return d_.Bool(b); }
  bool Int(int i) { return d_.Int(i); }
  bool Uint(unsigned u) { return d_.Uint(u); }
  bool Int64(std::int64_t i) { return d_.Int64(i); }
  bool Uint64(std::uint64_t u) { return d_.Uint64(u); }
  bool Double(double v) { return d_.Double(v); }
  bool String(const Ch* s, rapidjson::SizeType n, bool copy) { return d_.String(s, n, copy); }
  bool Key(const Ch* s, rapidjson::SizeType n, bool copy) { return d_.Key(s, n, copy); }
  bool StartObject() { return Enter() && d_.StartObject(); }
  bool EndObject(rapidjson::SizeType n) { --depth_; return d_.EndObject(n); }
  bool StartArray() { return Enter() && d_.StartArray(); }
  bool EndArray(rapidjson::SizeType n) { --depth_; return d_.EndArray(n); }

  // The reader has checked the number's grammar; only its value is left to find.
  bool RawNumber(const Ch* s, rapidjson::SizeType n, bool) {
    const char* end = s + n;
    const bool integral = std::string_view(s, n).find_first_of(".eE") == std::string_view::npos;
    if (integral) {
      if (*s == '-') {
        std::int64_t v = 0;
        auto r = std::from_chars(s, end, v);
        if (r.ec == std::errc() && r.ptr == end) return d_.Int64(v);
      } else {
        std::uint64_t v = 0;
        auto r = std::from_chars(s, end, v);
        if (r.ec == std::errc() && r.ptr == end) return d_.Uint64(v);
      }
      // Too large for 64 bits: a double, as RapidJSON itself does.
    }
    double v = 0;
    auto r = std::from_chars(s, end, v);
    if (r.ec == std::errc::result_out_of_range) {
      // Beyond the double range either way: strtod tells overflow (inf) from underflow (0 or a
      // denormal). The text is plain JSON grammar, which the C locale reads as is.
      v = std::strtod(std::string(s, n).c_str(), nullptr);
      if (std::isinf(v)) return Fail(Stop::NumberTooBig);
    } else if (r.ec != std::errc() || r.ptr != end) {
      return Fail(Stop::BadNumber);
    }
    return d_.Double(v);
  }

 private:
  bool Enter() { return ++depth_ <= cap_ || Fail(Stop::TooDeep); }
  bool Fail(Stop s) {
    stop = s;
    return false;
  }
  Doc& d_;
  unsigned cap_;
  unsigned depth_ = 0;
};

}  // namespace json_detail

// Parses `json` into `d` (replacing its content). ExtraFlags adds RapidJSON parse flags such as
// kParseTrailingCommasFlag; the iterative and numbers-as-text flags are always set.
template <unsigned ExtraFlags = rapidjson::kParseDefaultFlags, class Doc>
JsonParseResult ParseJson(Doc& d, std::string_view json, unsigned maxDepth = kMaxJsonDepth) {
  constexpr unsigned kFlags = ExtraFlags | rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
  static_assert(!(ExtraFlags & rapidjson::kParseFullPrecisionFlag), "numbers are converted here");
  static_assert(!(ExtraFlags & rapidjson::kParseInsituFlag), "the input is read-only");
  JsonParseResult out;
  // The reader takes a NUL for the end of the text; a NUL is never valid JSON, so "{}<NUL>junk"
  // must not pass as "{}".
  if (auto nul = json.find('\0'); nul != std::string_view::npos) {
    d.SetNull();
    return {false, "NUL byte in the text", nul};
  }
  json_detail::Stop stop = json_detail::Stop::None;
  rapidjson::ParseResult pr;
  auto generate = [&](Doc& doc) {
    rapidjson::MemoryStream ms(json.data(), json.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> is(ms);
    rapidjson::Reader reader;
    json_detail::CappedHandler<Doc> h(doc, maxDepth);
    pr = reader.Parse<kFlags>(is, h);
    stop = h.stop;
    return !pr.IsError();
  };
  d.SetNull();
  d.Populate(generate);
  if (!pr.IsError()) return out;
  out.ok = false;
  out.offset = pr.Offset();
  switch (stop) {
    case json_detail::Stop::TooDeep:
      out.error = "nested deeper than " + std::to_string(maxDepth) + " levels";
      break;
    case json_detail::Stop::BadNumber:
      out.error = "Invalid number.";
      break;
    case json_detail::Stop::NumberTooBig:
      out.error = rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig);
      break;
    case json_detail::Stop::None:
      out.error = rapidjson::GetParseError_En(pr.Code());
      break;
  }
  return out;
}

}  // namespace plat
