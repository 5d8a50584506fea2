#pragma once
// The header of every RPC message: the body's protocol tag (requests only) and the session
// (requests that expect an answer, and every answer). Hand-written over StructWriter/Reader,
// since every message passes through it.
#include <cstdint>
#include <span>
#include <string_view>

#include "Tavorine/Services/Net/Rpc/SprotoTypeBase.h"

namespace Tavorine::SprotoType {

class Package : public Sproto::SprotoTypeBase {
 public:
  static constexpr int max_field_count = 2;

  Package() = default;
  explicit Package(std::span<const std::uint8_t> buffer) { init(buffer); }

  std::int64_t type() const { return type_; }
  void type(std::int64_t v) {
    type_ = v;
    hasType_ = true;
  }
  std::int64_t session() const { return session_; }
  void session(std::int64_t v) {
    session_ = v;
    hasSession_ = true;
  }
  bool HasType() const { return hasType_; }
  bool HasSession() const { return hasSession_; }

  int encode(Sproto::SprotoStream& stream) const override;
  int Tag() const override { return -1; }
  std::string_view TypeName() const override { return "SprotoType.Package"; }
  void clear() override;

 protected:
  void decode(Sproto::StructReader& reader) override;

 private:
  std::int64_t type_ = 0;
  std::int64_t session_ = 0;
  bool hasType_ = false;
  bool hasSession_ = false;
};

}  // namespace Tavorine::SprotoType
