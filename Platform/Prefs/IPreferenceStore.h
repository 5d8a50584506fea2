#pragma once
// The engine's key-value preference store: int, float and string entries under text keys.
// Keys and strings are byte strings; any bytes round-trip, NUL and invalid UTF-8 included.
#include <string>
#include <string_view>

namespace plat {

class IPreferenceStore {
 public:
  enum class Kind { None, Int, Float, String };

  virtual ~IPreferenceStore() = default;

  virtual Kind KindOf(std::string_view key) const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  // A missing entry, or one of another kind, gives the default.
  virtual int GetInt(std::string_view key, int def = 0) const = 0;
  virtual float GetFloat(std::string_view key, float def = 0.0f) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view def = {}) const = 0;
  // A set replaces the entry whatever its kind.
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Makes the entries durable; false (and a console error) when that failed.
  virtual bool Save() = 0;
};

}  // namespace plat
