#include "Tavorine/Services/Net/Rpc/SprotoPack.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

namespace Tavorine::Sproto {
namespace {

static_assert(std::endian::native == std::endian::little);

constexpr std::size_t kGroup = 8;
constexpr int kMaxRun = 256;    // groups one 0xff header can carry (count byte 0..255)
constexpr int kDenseInRun = 6;  // a run, once started, also takes groups this dense

// Per mask: how many bits are set; `pick[k]`, the byte index of the k-th set bit (packing reads
// the set bytes in order); `place[i]`, where byte i of a group comes from among the packed bytes
// (unpacking), 8 for an unset bit, which reads a zero. Table lookups keep the eight byte moves of
// a group independent of each other.
struct MaskTable {
  std::array<std::uint8_t, 256> bits{};
  std::array<std::array<std::uint8_t, 8>, 256> pick{};
  std::array<std::array<std::uint8_t, 8>, 256> place{};
  constexpr MaskTable() {
    for (int m = 0; m < 256; ++m) {
      int k = 0;
      for (int i = 0; i < 8; ++i) {
        place[m][i] = 8;
        if (m >> i & 1) pick[m][k] = std::uint8_t(i), place[m][i] = std::uint8_t(k++);
      }
      bits[m] = std::uint8_t(k);
    }
  }
};
constexpr MaskTable kMask;

std::uint64_t Load(const std::uint8_t* p) {
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  return x;
}

// Bit i set when byte i of the group is non-zero, without a branch per byte.
unsigned NonZeroMask(std::uint64_t x) {
  std::uint64_t t = (((x & 0x7f7f7f7f7f7f7f7full) + 0x7f7f7f7f7f7f7f7full) | x) & 0x8080808080808080ull;
  return unsigned(((t >> 7) * 0x0102040810204080ull) >> 56);
}

// The set bytes of a group, in order, into o[0..7] (o[nz..7] get scratch).
void Compact(const std::uint8_t* g, unsigned mask, std::uint8_t* o) {
  const std::uint8_t* p = kMask.pick[mask].data();
  for (int k = 0; k < 8; ++k) o[k] = g[p[k]];
}

// The inverse: src[0..7] holds the packed bytes, src[8] a zero.
void Expand(const std::uint8_t* src, unsigned mask, std::uint8_t* o) {
  const std::uint8_t* p = kMask.place[mask].data();
  for (int i = 0; i < 8; ++i) o[i] = src[p[i]];
}

// Writing into the caller's vector without zero-filling: the write cursor works on the vector's
// current size and grows it (geometrically) only when a step needs more room. A vector reused
// for messages of a steady size is never resized, hence never filled.
class Out {
 public:
  explicit Out(Bytes& v) : v_(v), o_(v.data()), end_(v.data() + v.size()) {}
  std::uint8_t* At() { return o_; }
  std::size_t Room() const { return std::size_t(end_ - o_); }
  void Need(std::size_t n) {
    if (Room() < n) Grow(n);
  }
  void Advance(std::size_t n) { o_ += n; }
  std::size_t Offset(const std::uint8_t* p) const { return std::size_t(p - v_.data()); }
  std::uint8_t* Ptr(std::size_t off) { return v_.data() + off; }
  void Finish() { v_.resize(Offset(o_)); }

 private:
  void Grow(std::size_t n) {
    std::size_t used = Offset(o_);
    v_.resize(std::max({used + n, v_.size() * 2, std::size_t(64)}));
    o_ = v_.data() + used;
    end_ = v_.data() + v_.size();
  }
  Bytes& v_;
  std::uint8_t* o_;
  std::uint8_t* end_;
};

}  // namespace

void SprotoPack::Pack(std::span<const std::uint8_t> data, Bytes& out) {
  Out w(out);
  const std::uint8_t* in = data.data();
  const std::size_t whole = data.size() / kGroup;
  const std::size_t groups = (data.size() + kGroup - 1) / kGroup;
  std::size_t run = 0;  // offset of the open run's 0xff header
  int runLen = 0;
  auto closeRun = [&] {
    if (runLen) *w.Ptr(run + 1) = std::uint8_t(runLen - 1);
    runLen = 0;
  };
  for (std::size_t g = 0; g < groups; ++g) {
    std::uint64_t x;
    if (g < whole) {
      x = Load(in + g * kGroup);
    } else {  // the short tail, padded with zeros
      x = 0;
      std::memcpy(&x, in + g * kGroup, data.size() - g * kGroup);
    }
    unsigned mask = NonZeroMask(x);
    int nz = kMask.bits[mask];
    if (runLen && nz >= kDenseInRun) {
      w.Need(kGroup);
      std::memcpy(w.At(), &x, kGroup);
      w.Advance(kGroup);
      if (++runLen == kMaxRun) closeRun();
      continue;
    }
    closeRun();
    if (nz == 8) {
      w.Need(kGroup + 2);
      run = w.Offset(w.At());
      w.At()[0] = 0xff;
      std::memcpy(w.At() + 2, &x, kGroup);
      w.Advance(kGroup + 2);
      runLen = 1;
      continue;
    }
    std::uint8_t b[kGroup];
    std::memcpy(b, &x, kGroup);
    if (w.Room() >= 1 + kGroup) {  // all eight moves straight out; the bytes past nz are scratch
      w.At()[0] = std::uint8_t(mask);
      Compact(b, mask, w.At() + 1);
    } else {
      std::uint8_t c[kGroup];
      Compact(b, mask, c);
      w.Need(1 + std::size_t(nz));
      w.At()[0] = std::uint8_t(mask);
      std::memcpy(w.At() + 1, c, std::size_t(nz));
    }
    w.Advance(1 + std::size_t(nz));
  }
  closeRun();
  w.Finish();
}

void SprotoPack::Unpack(std::span<const std::uint8_t> data, Bytes& out) {
  // One pass that checks each step before it copies; on an error the output is unspecified.
  Out w(out);
  const std::uint8_t* in = data.data();
  const std::size_t n = data.size();
  for (std::size_t i = 0; i < n;) {
    unsigned h = in[i++];
    if (h == 0xff) {
      if (i >= n) throw SprotoError("sproto unpack: 0xff group without a count");
      std::size_t take = (std::size_t(in[i++]) + 1) * kGroup;
      if (n - i < take) throw SprotoError("sproto unpack: truncated input at byte " + std::to_string(i - 1));
      w.Need(take);
      std::memcpy(w.At(), in + i, take);
      w.Advance(take);
      i += take;
      continue;
    }
    std::size_t take = kMask.bits[h];
    if (n - i < take) throw SprotoError("sproto unpack: truncated input at byte " + std::to_string(i - 1));
    std::uint8_t src[kGroup + 1];
    std::memcpy(src, in + i, take);
    src[kGroup] = 0;
    w.Need(kGroup);
    Expand(src, h, w.At());
    w.Advance(kGroup);
    i += take;
  }
  w.Finish();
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
