// Sproto zero-unpacking of received bytes: an unpacked result or SprotoError, and what unpacks
// packs and unpacks back to itself.
#include "FuzzSupport.h"
#include "Tavorine/Services/Net/Rpc/SprotoPack.h"

using Tavorine::Sproto::SprotoError;
using Tavorine::Sproto::SprotoPack;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Tavorine::Sproto::Bytes out;
  try {
    SprotoPack::Unpack(fuzz::Bytes(data, size), out);
  } catch (const SprotoError&) {
    return 0;
  }
  fuzz::Check(out.size() % 8 == 0);
  fuzz::Check(SprotoPack::Unpack(SprotoPack::Pack(out)) == out);
  return 0;
}
