#pragma once
// The platform side of the safe-area insets: on Android the static Java method
// "getSafeAreaInsets" of "com.plexa.androidplugin.BangUtils" with the host activity. There is
// no Java runtime here, so by default the call fails; a host (or a test) may install a source.
#include <functional>
#include <string>

namespace Tavorine {

class SafeAreaBridge {
 public:
  using Source = std::function<std::string()>;
  // An empty source restores the default, which throws UnavailableError (a std::runtime_error).
  static void SetSource(Source source);
  static std::string getSafeAreaInsets();
};

}  // namespace Tavorine
