/*
 * Filters log messages, prints them to standard error and passes them to registered hooks. Log
 * adds a stack trace for exceptions and hands over to LogTrace, which takes a snapshot of the hook
 * list, prints, and then calls the hooks with no lock held. AddHook and RemoveHook never alter a
 * published list: they copy it, change the copy and swap the pointer under mu, so a LogTrace under
 * way finishes with the list it took.
 */
#include "Platform/Base/Console.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {
namespace {

struct HookEntry {
  int id;
  Console::Hook fn;
};
using HookList = std::vector<HookEntry>;

// mu guards the hooks pointer and nextId; outMu only keeps printed lines from mixing, so slow
// output does not hold up hook changes.
struct State {
  std::mutex mu;
  std::shared_ptr<const HookList> hooks = std::make_shared<HookList>();
  int nextId = 1;
  std::atomic<int> filter{static_cast<int>(LogType::Log)};
  std::atomic<bool> echo{true};
  std::mutex outMu;
};

State& S() {
  static State s;
  return s;
}

const char* AnsiFor(LogType t) {
  switch (t) {
    case LogType::Error:
    case LogType::Exception:
    case LogType::Assert: return "\x1b[31m";
    case LogType::Warning: return "\x1b[33m";
    default: return "";
  }
}

}  // namespace

const char* LogTypeName(LogType t) {
  switch (t) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

void Console::SetFilter(LogType f) { S().filter.store(static_cast<int>(f)); }
LogType Console::Filter() { return static_cast<LogType>(S().filter.load()); }

bool Console::Passes(LogType t) {
  const int f = S().filter.load();
  const int v = static_cast<int>(t);
  if (t == LogType::Exception) return true;
  // The numeric order of LogType is the filter order, and a type equal to the filter passes. With
  // the filter at Exception nothing but exceptions gets through.
  return f != static_cast<int>(LogType::Exception) && v <= f;
}

void Console::Log(LogType type, std::string_view message, std::string_view colour) {
  if (!Passes(type)) return;
  // Exceptions are rare and worth the cost of a trace of where they were logged.
  std::string trace;
  if (type == LogType::Exception) trace = CurrentStackTrace();
  LogTrace(type, message, trace, colour);
}

void Console::LogTrace(LogType type, std::string_view message, std::string_view stackTrace, std::string_view colour) {
  if (!Passes(type)) return;
  State& s = S();
  std::shared_ptr<const HookList> hooks;
  {
    std::lock_guard lk(s.mu);
    hooks = s.hooks;
  }
  if (s.echo.load()) {
    std::lock_guard lk(s.outMu);
    const bool tty = isatty(STDERR_FILENO);
    // Any non-empty colour gives cyan in place of the type's own. Escapes are written only to a
    // terminal, so redirected output stays plain.
    const char* on = tty ? (colour.empty() ? AnsiFor(type) : "\x1b[36m") : "";
    const char* off = (tty && *on) ? "\x1b[0m" : "";
    // A string_view need not end in a null character, so the length is passed along.
    std::fprintf(stderr, "%s[%s] %.*s%s\n", on, LogTypeName(type), static_cast<int>(message.size()),
                 message.data(), off);
  }
  // The snapshot keeps hooks alive and lets a hook add or remove hooks, or log, without deadlock.
  for (const auto& h : *hooks) {
    try {
      h.fn(message, stackTrace, type);
    } catch (...) {
      // A failing hook must not take down the thread that logged.
    }
  }
}

int Console::AddHook(Hook hook) {
  State& s = S();
  std::lock_guard lk(s.mu);
  auto next = std::make_shared<HookList>(*s.hooks);
  // Ids count up and are not handed out again, so removing an old id cannot hit a newer hook.
  const int id = s.nextId++;
  next->push_back({id, std::move(hook)});
  s.hooks = std::move(next);
  return id;
}

// A LogTrace that took its snapshot earlier may still call the hook after this returns, so what
// the hook refers to must live on for that long.
void Console::RemoveHook(int id) {
  State& s = S();
  std::lock_guard lk(s.mu);
  auto next = std::make_shared<HookList>(*s.hooks);
  std::erase_if(*next, [id](const HookEntry& e) { return e.id == id; });
  s.hooks = std::move(next);
}

std::string CurrentStackTrace() {
  void* frames[48];
  // At most 48 frames are kept; in a deeper stack the outermost callers are missing.
  const int n = backtrace(frames, 48);
  std::string out;
  // Frame 0 is this function, 1 Console::Log.
  for (int i = 2; i < n; ++i) {
    Dl_info info{};
    std::string name;
    if (dladdr(frames[i], &info) && info.dli_sname) {
      int status = 0;
      // The demangled name is allocated with malloc, hence std::free. A name that is not a mangled
      // C++ one fails here and is used as it stands.
      std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), std::free);
      name = status == 0 && d ? d.get() : info.dli_sname;
    } else {
      // Without a symbol name from dladdr, the raw address is printed instead.
      char buf[32];
      std::snprintf(buf, sizeof buf, "%p", frames[i]);
      name = buf;
    }
    out.append("\n  at ").append(name);
  }
  return out;
}

void Console::SetEcho(bool on) { S().echo.store(on); }
bool Console::Echo() { return S().echo.load(); }

}  // namespace plat
