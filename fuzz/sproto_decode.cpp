// Sproto struct decoding of received bytes against two schemas (nested, arrays, decimals,
// doubles, binary): a value or SprotoError; a decoded Person re-encodes to a stable form.
#include "../tests/Tavorine/Services/Net/Rpc/TestSchemas.h"
#include "FuzzSupport.h"

using namespace Tavorine::Sproto;
using rpctest::Encode;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const rpctest::Schemas& s = rpctest::Schemas::Get();
  const Bytes in(data, data + size);
  for (const Schema* schema : {&s.person, &s.data}) {
    Message m(*schema);
    try {
      m.init(in);
    } catch (const SprotoError&) {
      continue;
    }
    if (schema != &s.person) continue;
    const Bytes once = Encode(m);
    Message again(*schema);
    fuzz::Check(again.init(once) == int(once.size()));
    fuzz::Check(Encode(again) == once);
  }
  return 0;
}
