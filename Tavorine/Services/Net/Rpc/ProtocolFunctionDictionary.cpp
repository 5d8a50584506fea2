/*
 * Maps a protocol tag to factories that make a message, decode it from the buffer and check its
 * type. Registration wraps each Creator in Factory; GenRequest and GenResponse look up the tag and
 * hand its entry to Gen. One process-wide slot holds the module's type creator, which compiled
 * types ask for when an object is made, not when they are registered, so installing it later still
 * takes effect.
 */
#include "Tavorine/Services/Net/Rpc/ProtocolFunctionDictionary.h"

#include "Platform/Base/Console.h"
#include "Tavorine/Services/Net/Rpc/SprotoError.h"

namespace Tavorine::Sproto {
namespace {

struct ModuleCreatorSlot {
  ProtocolFunctionDictionary::TypeCreator create;
  std::function<bool()> active;
};

// A function-local static is built on first use, so the creator can be set even during static
// initialisation.
ModuleCreatorSlot& Slot() {
  static ModuleCreatorSlot slot;
  return slot;
}

}  // namespace

void ProtocolFunctionDictionary::SetModuleTypeCreator(TypeCreator creator, std::function<bool()> active) {
  Slot() = {std::move(creator), std::move(active)};
}

const ProtocolFunctionDictionary::TypeCreator& ProtocolFunctionDictionary::ModuleTypeCreator() {
  static const TypeCreator none;
  const ModuleCreatorSlot& s = Slot();
  // active is asked on each call while a creator is set, so the answer may change between two
  // messages. The reference returned below is to the slot itself, so a later SetModuleTypeCreator
  // changes what it calls.
  if (!s.create || (s.active && !s.active())) return none;
  return s.create;
}

ProtocolFunctionDictionary::typeFunc ProtocolFunctionDictionary::Factory(Creator create) {
  return [create = std::move(create)](std::span<const std::uint8_t> buffer, std::size_t offset) {
    std::unique_ptr<SprotoTypeBase> m = create();
    if (!m) throw SprotoError("sproto type: the factory made no object");
    m->init(buffer, offset);
    return m;
  };
}

void ProtocolFunctionDictionary::SetRequest(int tag, std::string fullname, Creator create) {
  // Replaces any earlier request type of this tag and leaves its response type alone.
  metaDictionary_[tag].Request = TypeEntry{std::move(fullname), Factory(std::move(create))};
}

void ProtocolFunctionDictionary::SetResponse(int tag, std::string fullname, Creator create) {
  metaDictionary_[tag].Response = TypeEntry{std::move(fullname), Factory(std::move(create))};
}

// Once the lookup has added an empty entry, GenRequest finds the tag and returns null without
// logging, and operator[] no longer throws for it.
bool ProtocolFunctionDictionary::HasResponse(int tag) { return metaDictionary_[tag].Response.has_value(); }

const ProtocolFunctionDictionary::MetaInfo& ProtocolFunctionDictionary::operator[](int tag) const {
  auto it = metaDictionary_.find(tag);
  if (it == metaDictionary_.end()) throw SprotoError("sproto: unknown protocol tag " + std::to_string(tag));
  return it->second;
}

std::unique_ptr<SprotoTypeBase> ProtocolFunctionDictionary::Gen(const std::optional<TypeEntry>& entry,
                                                                std::span<const std::uint8_t> buffer,
                                                                std::size_t offset) {
  if (!entry || !entry->factory) return nullptr;
  std::unique_ptr<SprotoTypeBase> m = entry->factory(buffer, offset);
  // Compared after decoding, with the name stored at registration; this catches a creator that
  // makes an object of another type.
  if (m->TypeName() != entry->type)
    throw SprotoError("sproto type: " + std::string(m->TypeName()) + " not is expected. [" + entry->type + "]");
  return m;
}

std::unique_ptr<SprotoTypeBase> ProtocolFunctionDictionary::GenRequest(int tag, std::span<const std::uint8_t> buffer,
                                                                       std::size_t offset) {
  auto it = metaDictionary_.find(tag);
  if (it == metaDictionary_.end()) {
    plat::Console::Error("Protocol tag not find :" + std::to_string(tag));
    return nullptr;
  }
  return Gen(it->second.Request, buffer, offset);
}

std::unique_ptr<SprotoTypeBase> ProtocolFunctionDictionary::GenResponse(int tag, std::span<const std::uint8_t> buffer,
                                                                        std::size_t offset) {
  return Gen((*this)[tag].Response, buffer, offset);
}

}  // namespace Tavorine::Sproto
