#pragma once
// Base of every sproto message. A message type writes its fields through StructWriter in
// `encode` and reads them back through StructReader in `decode`; generic messages described at
// run time (Message) and hand-written ones (Package) both derive from it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Tavorine::Sproto {

class SprotoStream;
class StructReader;

class SprotoTypeBase {
 public:
  virtual ~SprotoTypeBase() = default;

  // Writes the struct at the stream's position; returns its size in bytes.
  virtual int encode(SprotoStream& stream) const = 0;
  // The protocol tag of a request or response message; -1 for a plain struct.
  virtual int Tag() const { return -1; }
  // Full name of the message type, which the protocol table checks messages against.
  virtual std::string_view TypeName() const = 0;
  virtual void clear() = 0;

  // Clears the message, then decodes the struct at buffer[offset]; returns the bytes read
  // (trailing bytes, such as unpacking's zero padding, are left alone). On an error the message
  // holds whatever was decoded before it.
  int init(std::span<const std::uint8_t> buffer, std::size_t offset = 0);

  // Deeper nesting than this on the wire is refused rather than recursed into.
  static constexpr int kMaxDepth = 64;

 protected:
  virtual void decode(StructReader& reader) = 0;
  // For messages that stand for another one (a wrapper that owns a module's object).
  static void DecodeOf(SprotoTypeBase& m, StructReader& reader) { m.decode(reader); }

 private:
  friend class StructReader;
  int Decode(std::span<const std::uint8_t> data, int depth);
};

}  // namespace Tavorine::Sproto
