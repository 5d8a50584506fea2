#pragma once
// Records every console line while alive, from any thread, with the console's echo off.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/Console.h"

namespace testsupport {

class ConsoleCapture {
 public:
  struct Line {
    plat::LogType type;
    std::string text;
  };

  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // Lines containing `part`, of any type or of that type.
  bool Has(std::string_view part) const { return Count(part) > 0; }
  bool Has(plat::LogType type, std::string_view part) const { return Count(type, part) > 0; }
  int Count(std::string_view part) const;
  int Count(plat::LogType type, std::string_view part) const;

  std::vector<Line> Lines() const;
  std::vector<std::string> Lines(plat::LogType type) const;
  void Clear();

 private:
  int Count(const plat::LogType* type, std::string_view part) const;

  struct Store {
    std::mutex mu;
    std::vector<Line> lines;
  };
  // Shared with the hook: a thread that took the hook list before RemoveHook may still log into it.
  std::shared_ptr<Store> store_ = std::make_shared<Store>();
  bool echo_;
  int hook_;
};

}  // namespace testsupport
