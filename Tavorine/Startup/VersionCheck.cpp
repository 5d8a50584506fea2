/*
 * Turns the version check's data into text and back, without doing any network work itself.
 * VersionEndpoint makes the URL from the setting, WriteCheckVisonRequest makes the body to post,
 * and ParseCheckVisonResponse reads the reply. The three share no state and can be called in any
 * order. Bad input ends in an exception: ArgumentError for the setting, VersionAnswerError for the
 * reply.
 */
#include "Tavorine/Startup/VersionCheck.h"

#include <cctype>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Platform/Base/JsonParse.h"
#include "Tavorine/Core/Errors.h"

namespace Tavorine {

std::string WriteCheckVisonRequest(const CheckVisonRequest& r) {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  w.StartObject();
  w.Key("version");
  // The length is passed explicitly, so the value does not depend on a terminating zero, and the
  // writer escapes quotes and control characters.
  w.String(r.version.data(), rapidjson::SizeType(r.version.size()));
  w.EndObject();
  return std::string(buf.GetString(), buf.GetSize());
}

CheckVisonResponse ParseCheckVisonResponse(std::string_view text) {
  if (text.empty()) throw VersionAnswerError("the version answer is empty");
  // Checked before parsing, so an oversized reply costs no parsing work. Exactly
  // kMaxVersionAnswerBytes is still accepted.
  if (text.size() > kMaxVersionAnswerBytes)
    throw VersionAnswerError("the version answer has " + std::to_string(text.size()) + " bytes, more than " +
                             std::to_string(kMaxVersionAnswerBytes));
  rapidjson::Document d;
  if (auto r = plat::ParseJson(d, text, 16); !r)
    throw VersionAnswerError("the version answer is not JSON: " + r.Describe());
  // FindMember below may only be called on an object, so arrays and bare values have to be turned
  // away first.
  if (!d.IsObject()) throw VersionAnswerError("the version answer is not a JSON object");
  CheckVisonResponse out;
  // A missing member keeps false, but one that is present as null is not a bool and throws.
  if (auto it = d.FindMember("needdownload"); it != d.MemberEnd()) {
    if (!it->value.IsBool()) throw VersionAnswerError("the version answer's \"needdownload\" is not true or false");
    out.needdownload = it->value.GetBool();
  }
  if (auto it = d.FindMember("err"); it != d.MemberEnd()) {
    if (!it->value.IsString()) throw VersionAnswerError("the version answer's \"err\" is not a string");
    out.err.assign(it->value.GetString(), it->value.GetStringLength());
  }
  return out;
}

namespace {

bool HostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

std::string VersionEndpoint(std::string_view setting) {
  std::string_view scheme = "http";
  std::string_view rest = setting;
  bool explicitScheme = false;
  if (rest.starts_with("https://")) {
    scheme = "https", rest.remove_prefix(8), explicitScheme = true;
  } else if (rest.starts_with("http://")) {
    rest.remove_prefix(7), explicitScheme = true;
  }
  // Takes off one slash only. A second one, or a path, stays in the host or port and fails the
  // checks there.
  if (rest.ends_with('/')) rest.remove_suffix(1);
  std::string_view host = rest, port;
  // Brackets need their own branch because the address itself contains colons, which the other
  // branch would take for the start of the port.
  if (rest.starts_with('[')) {  // an IPv6 literal
    const auto close = rest.find(']');
    if (close == std::string_view::npos) throw ArgumentError("version server: unclosed '[' in \"" + std::string(setting) + "\"");
    host = rest.substr(0, close + 1);
    // Looks only at what is between the brackets: for "[::1]" that is the three characters "::1".
    for (char c : host.substr(1, host.size() - 2))
      if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'))
        throw ArgumentError("version server: \"" + std::string(setting) + "\" is not a host");
    rest.remove_prefix(close + 1);
    if (!rest.empty() && rest[0] != ':') throw ArgumentError("version server: \"" + std::string(setting) + "\" is not a host and port");
    port = rest.empty() ? rest : rest.substr(1);
    if (!rest.empty() && port.empty()) throw ArgumentError("version server: an empty port in \"" + std::string(setting) + "\"");
  } else {
    // Splits at the first colon, so anything odd after it, such as a second colon, lands in the
    // port and fails the digit check.
    if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
      host = rest.substr(0, colon);
      port = rest.substr(colon + 1);
      if (port.empty()) throw ArgumentError("version server: an empty port in \"" + std::string(setting) + "\"");
    }
    if (host.empty()) throw ArgumentError("version server: no host in \"" + std::string(setting) + "\"");
    for (char c : host)
      if (!HostChar(c))
        throw ArgumentError("version server: \"" + std::string(setting) +
                                    "\" is a host name or an http(s)://host[:port] address, nothing more");
  }
  if (!port.empty()) {
    // At most five digits keeps p at 99999 or below, so the sum cannot overflow before the range
    // check.
    if (port.size() > 5) throw ArgumentError("version server: bad port in \"" + std::string(setting) + "\"");
    long p = 0;
    for (char c : port) {
      if (c < '0' || c > '9') throw ArgumentError("version server: bad port in \"" + std::string(setting) + "\"");
      p = p * 10 + (c - '0');
    }
    if (p < 1 || p > 65535) throw ArgumentError("version server: bad port in \"" + std::string(setting) + "\"");
  }
  std::string url = std::string(scheme) + "://" + std::string(host);
  if (!port.empty())
    url += ":" + std::string(port);
  else if (!explicitScheme)
    url += ":" + std::to_string(kCheckVersionDefaultPort);
  return url + std::string(kCheckVersionPath);
}

}  // namespace Tavorine
