#pragma once
// Base of the game-rules module's protocol classes: each fills its own table in its constructor.
#include <memory>

#include "Tavorine/Services/Net/Rpc/ProtocolFunctionDictionary.h"

namespace Tavorine::Sproto {

class ProtocolBase {
 public:
  virtual ~ProtocolBase() = default;
  // Shared with the endpoints and request writers made over it.
  const std::shared_ptr<ProtocolFunctionDictionary>& Protocol() const { return protocol_; }

 protected:
  ProtocolBase() : protocol_(std::make_shared<ProtocolFunctionDictionary>()) {}
  std::shared_ptr<ProtocolFunctionDictionary> protocol_;
};

}  // namespace Tavorine::Sproto
