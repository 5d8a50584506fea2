// The default frame splitter over received bytes: every frame it cuts lies within the segment,
// and cutting repeatedly consumes the segment front to back.
#include "FuzzSupport.h"
#include "Tavorine/Services/Net/Session/BytesProtocolResolver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Tavorine::BytesProtocolResolver r;
  std::span<const std::uint8_t> seg(data, size);
  while (!seg.empty()) {
    int used = -1;
    const auto packet = r.PacketProtocolResolve(seg, used);
    if (!packet) {
      fuzz::Check(used == 0 || used > int(seg.size()));
      break;
    }
    fuzz::Check(used >= 2 && std::size_t(used) <= seg.size() && packet->size() + 2 == std::size_t(used));
    seg = seg.subspan(std::size_t(used));
  }
  return 0;
}
