#pragma once
// The protocol table: for each protocol tag, the request and response message types and the
// factories that decode them. Factories are plain functions, so a type can come from compiled
// code or, by full name, from the game-rules module.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Tavorine/Services/Net/Rpc/SprotoTypeBase.h"

namespace Tavorine::Sproto {

class ProtocolFunctionDictionary {
 public:
  // A new message decoded from buffer[offset].
  using typeFunc = std::function<std::unique_ptr<SprotoTypeBase>(std::span<const std::uint8_t> buffer,
                                                                 std::size_t offset)>;
  // A new, empty message of one type.
  using Creator = std::function<std::unique_ptr<SprotoTypeBase>()>;
  // A new, empty message of the module type with that full name (empty result: no such type).
  using TypeCreator = std::function<std::unique_ptr<SprotoTypeBase>(std::string_view fullName)>;

  // One registered message type: its name and its factory.
  struct TypeEntry {
    std::string type;
    typeFunc factory;
  };
  struct MetaInfo {
    std::optional<TypeEntry> Request;
    std::optional<TypeEntry> Response;
  };

  // Compiled message types. While a module type creator is installed, the object is made
  // through it by `fullname` instead, as the module's own type.
  template <class T>
  void SetRequest(int tag, std::string fullname) {
    metaDictionary_[tag].Request = TypeEntry{std::string(T().TypeName()), Factory(NativeCreator<T>(fullname))};
  }
  template <class T>
  void SetResponse(int tag, std::string fullname) {
    metaDictionary_[tag].Response = TypeEntry{std::string(T().TypeName()), Factory(NativeCreator<T>(fullname))};
  }
  // Types known only at run time, registered under their full name.
  void SetRequest(int tag, std::string fullname, Creator create);
  void SetResponse(int tag, std::string fullname, Creator create);

  // An unknown tag gets an empty entry.
  bool HasResponse(int tag);
  // Null for an unknown tag (logged) or a tag without a request type.
  std::unique_ptr<SprotoTypeBase> GenRequest(int tag, std::span<const std::uint8_t> buffer, std::size_t offset);
  // Null for a tag without a response type; an unknown tag throws.
  std::unique_ptr<SprotoTypeBase> GenResponse(int tag, std::span<const std::uint8_t> buffer, std::size_t offset);
  // Throws SprotoError for an unknown tag.
  const MetaInfo& operator[](int tag) const;
  const std::unordered_map<int, MetaInfo>& MetaDictionary() const { return metaDictionary_; }

  // How compiled types are made while the game-rules module runs in interpreter mode (through
  // the hot-fix host, as the module's type of that full name). The creator applies while
  // `active` answers true (no `active`: always); an empty creator, or an inactive one, means
  // compiled types are constructed directly.
  static void SetModuleTypeCreator(TypeCreator creator, std::function<bool()> active = {});
  // The creator when it applies now, else an empty function.
  static const TypeCreator& ModuleTypeCreator();

 private:
  template <class T>
  static Creator NativeCreator(std::string fullname) {
    return [fullname = std::move(fullname)]() -> std::unique_ptr<SprotoTypeBase> {
      if (const TypeCreator& module = ModuleTypeCreator()) return module(fullname);
      return std::make_unique<T>();
    };
  }
  static typeFunc Factory(Creator create);
  static std::unique_ptr<SprotoTypeBase> Gen(const std::optional<TypeEntry>& entry,
                                             std::span<const std::uint8_t> buffer, std::size_t offset);

  std::unordered_map<int, MetaInfo> metaDictionary_;
};

}  // namespace Tavorine::Sproto
