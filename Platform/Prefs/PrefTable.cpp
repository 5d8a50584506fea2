/*
 * Converts a table to its text form and back. Escaping keeps blanks and newlines out of keys and
 * strings, which lets the decoder split first on newlines, then on single blanks, and unescape
 * last. Decoding is strict: the first bad line ends it and no partial table is returned.
 */
#include "Platform/Prefs/PrefTable.h"

#include <charconv>
#include <vector>
#include "Platform/Base/Hex.h"

namespace plat {
namespace {

constexpr std::string_view kHeader = "tavorine-prefs 1";

// For example, "a b%" becomes "a%20b%25".
void Escape(std::string& out, std::string_view s) {
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c > ' ' && c <= '~' && c != '%') {
      out += ch;
    } else {
      out += '%';
      hex::AppendByte(out, c, hex::Case::Upper);
    }
  }
}

std::optional<std::string> Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '%') {
      // Both digits must be present: in "%4" i is 0 and 0 + 2 >= 2, so it is refused.
      if (i + 2 >= s.size()) return std::nullopt;
      const int hi = hex::DigitValue(s[i + 1]), lo = hex::DigitValue(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (c > ' ' && c <= '~') {
      out += s[i];
    } else {
      // Escape never writes such a byte raw, so its presence means the text is damaged.
      return std::nullopt;
    }
  }
  return out;
}

template <class T>
bool Parse(std::string_view s, T& out) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole field must be consumed: "12x" parses as 12 but stops at the x, so it fails.
  // Out-of-range numbers fail through ec.
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

template <class T>
void Append(std::string& out, T v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Empty fields are kept: "s k " gives "s", "k" and "", which is how an empty string value
// survives. Two blanks in a row therefore also mean an empty field.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> f;
  std::size_t start = 0;
  for (;;) {
    const auto sp = line.find(' ', start);
    f.push_back(line.substr(start, sp == std::string_view::npos ? sp : sp - start));
    if (sp == std::string_view::npos) return f;
    start = sp + 1;
  }
}

}  // namespace

std::string EncodePrefs(const PrefTable& t) {
  std::string out;
  out += kHeader;
  out += '\n';
  for (const auto& [key, value] : t) {
    // The letters follow the order of the alternatives in PrefValue, so reordering or adding one
    // must change this string and the decoder's switch too.
    out += "ifs"[value.index()];
    out += ' ';
    Escape(out, key);
    out += ' ';
    if (const int* i = std::get_if<int>(&value)) Append(out, *i);
    else if (const float* f = std::get_if<float>(&value)) Append(out, *f);
    else Escape(out, std::get<std::string>(value));
    out += '\n';
  }
  out += "end ";
  Append(out, t.size());
  out += '\n';
  return out;
}

std::optional<PrefTable> DecodePrefs(std::string_view text, std::string* error) {
  auto fail = [&](std::size_t line, const char* why) -> std::optional<PrefTable> {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return std::nullopt;
  };
  PrefTable t;
  std::size_t lineNo = 0;
  bool ended = false;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    // Every line needs its newline, the last included, so "end 12" cut to "end 1" is caught here.
    if (nl == std::string_view::npos) return fail(lineNo + 1, "cut off");
    const std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl + 1);
    ++lineNo;
    if (ended) return fail(lineNo, "text after the end line");
    if (lineNo == 1) {
      if (line != kHeader) return fail(lineNo, "not a preferences file");
      continue;
    }
    const auto f = Fields(line);
    // Two fields mark the end line; an entry has three, so a key named "end" cannot be mistaken
    // for it.
    if (f.size() == 2 && f[0] == "end") {
      std::size_t n = 0;
      // Catches lost lines: two entries followed by "end 3" are refused.
      if (!Parse(f[1], n) || n != t.size()) return fail(lineNo, "entry count does not match");
      ended = true;
      continue;
    }
    if (f.size() != 3 || f[0].size() != 1) return fail(lineNo, "malformed entry");
    auto key = Unescape(f[1]);
    if (!key) return fail(lineNo, "malformed key");
    PrefValue v;
    switch (f[0][0]) {
      case 'i': {
        int i = 0;
        if (!Parse(f[2], i)) return fail(lineNo, "malformed int");
        v = i;
        break;
      }
      case 'f': {
        float x = 0;
        if (!Parse(f[2], x)) return fail(lineNo, "malformed float");
        v = x;
        break;
      }
      case 's': {
        auto s = Unescape(f[2]);
        if (!s) return fail(lineNo, "malformed string");
        v = std::move(*s);
        break;
      }
      default: return fail(lineNo, "unknown entry kind");
    }
    // emplace does not overwrite, so a second line for the same key is reported and does not
    // silently win or lose.
    if (!t.emplace(std::move(*key), std::move(v)).second) return fail(lineNo, "repeated key");
  }
  if (!ended) return fail(lineNo, "cut off");
  return t;
}

}  // namespace plat
