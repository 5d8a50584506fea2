/*
 * Runs the decoding of a message: init enters at depth 0 and nested structs re-enter Decode one
 * level deeper, so the depth test bounds the recursion.
 */
#include "Tavorine/Services/Net/Rpc/SprotoTypeBase.h"

#include "Tavorine/Services/Net/Rpc/SprotoError.h"
#include "Tavorine/Services/Net/Rpc/StructReader.h"

namespace Tavorine::Sproto {

int SprotoTypeBase::init(std::span<const std::uint8_t> buffer, std::size_t offset) {
  if (offset > buffer.size()) throw SprotoError("sproto: decode offset past the end of the buffer");
  return Decode(buffer.subspan(offset), 0);
}

int SprotoTypeBase::Decode(std::span<const std::uint8_t> data, int depth) {
  if (depth > kMaxDepth) throw SprotoError("sproto: structs nested too deeply");
  clear();
  StructReader reader(data, depth);
  decode(reader);
  // Finish also walks fields that decode left unread, so the size covers the whole struct.
  return int(reader.Finish());
}

}  // namespace Tavorine::Sproto
