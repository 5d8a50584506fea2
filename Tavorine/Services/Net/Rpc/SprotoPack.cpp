#include "Tavorine/Services/Net/Rpc/SprotoPack.h"

#include <bit>
#include <cstring>
#include <string>

namespace Tavorine::Sproto {
namespace {

constexpr std::size_t kGroup = 8;
constexpr int kMaxRun = 256;  // groups one 0xff header can carry (count byte 0..255)
constexpr int kDenseInRun = 6;  // a run, once started, also takes groups this dense

// Bit i set when byte i of the group is non-zero, without a branch per byte.
unsigned NonZeroMask(const std::uint8_t* b) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t x;
  std::memcpy(&x, b, 8);
  std::uint64_t t = (((x & 0x7f7f7f7f7f7f7f7full) + 0x7f7f7f7f7f7f7f7full) | x) & 0x8080808080808080ull;
  return unsigned(((t >> 7) * 0x0102040810204080ull) >> 56);
}

// Bits set in a group mask; std::popcount becomes a library call without -mpopcnt.
int Bits(unsigned m) {
  m = m - ((m >> 1) & 0x55);
  m = (m & 0x33) + ((m >> 2) & 0x33);
  return int((m + (m >> 4)) & 0x0f);
}

}  // namespace

void SprotoPack::Pack(std::span<const std::uint8_t> data, Bytes& out) {
  const std::size_t groups = (data.size() + kGroup - 1) / kGroup;
  out.resize(groups * (kGroup + 2));  // worst case: every group opens a run of one
  std::uint8_t* o = out.data();
  std::uint8_t* run = nullptr;  // the 0xff header of the open run
  int runLen = 0;
  auto closeRun = [&] {
    if (runLen) run[1] = std::uint8_t(runLen - 1);
    runLen = 0;
  };
  for (std::size_t g = 0; g < groups; ++g) {
    std::uint8_t b[kGroup] = {};
    std::size_t n = std::min(kGroup, data.size() - g * kGroup);
    std::memcpy(b, data.data() + g * kGroup, n);
    unsigned mask = NonZeroMask(b);
    int nz = Bits(mask);
    if (runLen && nz >= kDenseInRun) {
      std::memcpy(o, b, kGroup);
      o += kGroup;
      if (++runLen == kMaxRun) closeRun();
      continue;
    }
    closeRun();
    if (nz == 8) {
      run = o;
      o[0] = 0xff;
      std::memcpy(o + 2, b, kGroup);
      o += kGroup + 2;
      runLen = 1;
      continue;
    }
    *o++ = std::uint8_t(mask);
    // Every byte is stored, but only non-zero ones advance; the group's room covers the rest.
    for (int i = 0; i < 8; ++i) {
      *o = b[i];
      o += b[i] != 0;
    }
  }
  closeRun();
  out.resize(std::size_t(o - out.data()));
}

void SprotoPack::Unpack(std::span<const std::uint8_t> data, Bytes& out) {
  // First pass validates and sizes, so a truncated input is refused before anything is copied.
  std::size_t size = 0;
  for (std::size_t i = 0; i < data.size();) {
    std::uint8_t h = data[i++];
    std::size_t take;
    if (h == 0xff) {
      if (i >= data.size()) throw SprotoError("sproto unpack: 0xff group without a count");
      take = (std::size_t(data[i++]) + 1) * kGroup;
    } else {
      take = std::size_t(Bits(h));
    }
    if (data.size() - i < take)
      throw SprotoError("sproto unpack: truncated input at byte " + std::to_string(i - 1));
    i += take;
    size += kGroup * (h == 0xff ? take / kGroup : 1);
  }
  out.resize(size);
  std::uint8_t* o = out.data();
  for (std::size_t i = 0; i < data.size();) {
    std::uint8_t h = data[i++];
    if (h == 0xff) {
      std::size_t n = (std::size_t(data[i++]) + 1) * kGroup;
      std::memcpy(o, data.data() + i, n);
      o += n;
      i += n;
      continue;
    }
    for (int b = 0; b < 8; ++b) *o++ = (h >> b) & 1 ? data[i++] : 0;
  }
}

Bytes SprotoPack::Pack(std::span<const std::uint8_t> data) {
  Bytes out;
  Pack(data, out);
  return out;
}

Bytes SprotoPack::Unpack(std::span<const std::uint8_t> data) {
  Bytes out;
  Unpack(data, out);
  return out;
}

}  // namespace Tavorine::Sproto
