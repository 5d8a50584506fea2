#pragma once
// Where the toolkit keeps the player's choices (the language). The client's encrypted
// preferences take this place when they exist; until then the choices live in memory.
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Client {

class IClientPreferences {
 public:
  virtual ~IClientPreferences() = default;
  // A missing or unreadable entry gives the default.
  virtual int GetInt(std::string_view key, int defaultValue) = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
};

class MemoryClientPreferences final : public IClientPreferences {
 public:
  int GetInt(std::string_view key, int defaultValue) override;
  void SetInt(std::string_view key, int value) override { ints_[std::string(key)] = value; }
  void DeleteKey(std::string_view key) override;

 private:
  std::map<std::string, int, std::less<>> ints_;
};

class ClientPreferences {
 public:
  // The store in use: a process-wide in-memory one unless another was set.
  static IClientPreferences& Current();
  // Null goes back to the in-memory store.
  static void Use(std::shared_ptr<IClientPreferences> store);
};

}  // namespace Client
