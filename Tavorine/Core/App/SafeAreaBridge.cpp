/*
 * Holds one process-wide source function, empty until SetSource installs one; each query calls it
 * afresh and returns its text unchanged, and with none installed throws UnavailableError.
 */
#include "Tavorine/Core/App/SafeAreaBridge.h"

#include <stdexcept>

#include "Tavorine/Core/Errors.h"

namespace Tavorine {

namespace {
SafeAreaBridge::Source& Installed() {
  static SafeAreaBridge::Source source;
  return source;
}
}  // namespace

void SafeAreaBridge::SetSource(Source source) { Installed() = std::move(source); }

std::string SafeAreaBridge::getSafeAreaInsets() {
  const Source& s = Installed();
  if (!s) throw UnavailableError("com.plexa.androidplugin.BangUtils is not available on this platform");
  return s();
}

}  // namespace Tavorine
