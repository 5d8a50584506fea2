/*
 * Keeps one process-wide text provider in a function-local static, created on first use; the slot
 * is never left null, because installing null puts a fresh default object there.
 */
#include "Client/World/LanguageSeam.h"

#include "Platform/Runtime/Text.h"

namespace Client {

namespace {
std::shared_ptr<LanguageSeam>& Slot() {
  static std::shared_ptr<LanguageSeam> seam = std::make_shared<LanguageSeam>();
  return seam;
}
}  // namespace

std::string LanguageSeam::getTextFormat(int id, std::span<const plat::Value> values) {
  return plat::Format(getText(id), values);
}

LanguageSeam& LanguageSeam::Current() { return *Slot(); }
void LanguageSeam::Install(std::shared_ptr<LanguageSeam> seam) {
  Slot() = seam ? std::move(seam) : std::make_shared<LanguageSeam>();
}

}  // namespace Client
