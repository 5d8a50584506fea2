/*
 * Collects console lines through a hook into a locked store, and answers queries by text and type.
 * The destructor removes the hook and puts back the echo setting found at the start.
 */
#include "Support/ConsoleCapture.h"

namespace testsupport {

ConsoleCapture::ConsoleCapture() : echo_(plat::Console::Echo()) {
  plat::Console::SetEcho(false);
  // Captures the store and not this, so a late call never touches a destroyed capture.
  hook_ = plat::Console::AddHook([s = store_](std::string_view m, std::string_view, plat::LogType t) {
    std::lock_guard lk(s->mu);
    s->lines.push_back({t, std::string(m)});
  });
}

ConsoleCapture::~ConsoleCapture() {
  plat::Console::RemoveHook(hook_);
  plat::Console::SetEcho(echo_);
}

// A null type matches every type.
int ConsoleCapture::Count(const plat::LogType* type, std::string_view part) const {
  std::lock_guard lk(store_->mu);
  int n = 0;
  // Each match adds 1; an empty part matches every line.
  for (const Line& l : store_->lines) n += (!type || l.type == *type) && l.text.find(part) != std::string::npos;
  return n;
}

int ConsoleCapture::Count(std::string_view part) const { return Count(nullptr, part); }

int ConsoleCapture::Count(plat::LogType type, std::string_view part) const { return Count(&type, part); }

std::vector<ConsoleCapture::Line> ConsoleCapture::Lines() const {
  std::lock_guard lk(store_->mu);
  // Copied while the lock is held, so the caller can walk the lines as logging goes on.
  return store_->lines;
}

std::vector<std::string> ConsoleCapture::Lines(plat::LogType type) const {
  std::lock_guard lk(store_->mu);
  std::vector<std::string> out;
  for (const Line& l : store_->lines)
    if (l.type == type) out.push_back(l.text);
  return out;
}

void ConsoleCapture::Clear() {
  std::lock_guard lk(store_->mu);
  store_->lines.clear();
}

}  // namespace testsupport
