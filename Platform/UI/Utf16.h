#pragma once
// UTF-8 <-> UTF-16 for the interface's texts: the text generator and the text services count
// UTF-16 code units. Malformed UTF-8 becomes U+FFFD per bad byte; a lone surrogate becomes
// U+FFFD in UTF-8.
#include <string>
#include <string_view>

namespace plat {

std::u16string ToUtf16(std::string_view utf8);
void ToUtf16(std::string_view utf8, std::u16string& out);  // reuses out's storage
std::string ToUtf8(std::u16string_view utf16);

}  // namespace plat
