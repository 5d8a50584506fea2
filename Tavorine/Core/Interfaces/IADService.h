#pragma once
// An advertising and attribution module. Nothing in the client implements it: CoreUtils finds
// one only when a module is registered under its key or set by hand.
#include <cstdint>
#include <string_view>

#include "Platform/Runtime/Enum.h"
#include "Tavorine/Core/Plugin/IModule.h"

namespace Tavorine {

// Flags: which attribution channels an event goes to.
enum class Channel : std::int32_t { None = 0, Facebook = 1, Appsflyer = 2, Firebase = 4, All = 0xFFFFFF };
PLAT_ENUM(Channel, "Tavorine.Channel", None, Facebook, Appsflyer, Firebase, All)
constexpr Channel operator|(Channel a, Channel b) { return Channel(std::int32_t(a) | std::int32_t(b)); }
constexpr Channel operator&(Channel a, Channel b) { return Channel(std::int32_t(a) & std::int32_t(b)); }

class IADService : public virtual IModule {
  PLAT_INTERFACE(IADService, "Tavorine.IADService")

 public:
  virtual void SendEvent(std::string_view key, std::string_view value, Channel channel) = 0;
  virtual void SetupGameID(std::string_view strGameId) = 0;
  // The player's account id became known.
  virtual void OnFetchORVID(std::string_view orvid) = 0;
  virtual void SetCharacterID(std::string_view characterId) = 0;
};

}  // namespace Tavorine
