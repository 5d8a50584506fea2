// links: tav_net_rpc
// The sproto codec against the lower bound of its work: an encoder and a decoder written by hand
// for the same structs (no schema, no values, no generic machinery; the decoder checks every
// length as ours does), and a plain C-style zero-packer into a caller buffer. Two messages: the
// person with two children of the golden vectors, and one holding 50 people and 64 numbers.
// Each pair runs in the same benchmark and prints ours / base as "ratio".
#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Tavorine/Services/Net/Rpc/Message.h"
#include "Tavorine/Services/Net/Rpc/SprotoPack.h"
#include "Tavorine/Services/Net/Rpc/SprotoStream.h"
#include "bench/PairRatio.h"

using namespace Tavorine::Sproto;

namespace {

// ---- the hand-written side -------------------------------------------------------------

struct PersonS {
  std::string name;
  std::int64_t age = 0;
  bool marital = false;
  // Presence is kept apart from the value: an absent field gets no header slot, while a present 0
  // or false does.
  bool hasName = false, hasAge = false, hasMarital = false, hasChildren = false;
  std::vector<PersonS> children;
};

struct DataS {
  std::vector<std::int64_t> numbers;
  std::vector<PersonS> people;
};

// The size of v is the capacity and n the count of bytes written; what lies past n is left over
// from growth or an earlier encode. Setting n to 0 reuses the storage.
struct Buf {
  std::vector<std::uint8_t> v;
  std::size_t n = 0;
  // Reserves k bytes and returns where they start. Growth at least doubles: with 2 bytes full,
  // Take(4) resizes to max(4, 6) = 6. A resize can move the storage, so the pointer holds only
  // until the next Take.
  std::uint8_t* Take(std::size_t k) {
    if (n + k > v.size()) v.resize(std::max(v.size() * 2, n + k));
    std::uint8_t* p = v.data() + n;
    n += k;
    return p;
  }
  // Copies in host byte order, which matches the little-endian wire format on a little-endian host
  // only.
  void U16(std::uint16_t x) { std::memcpy(Take(2), &x, 2); }
  void U32(std::uint32_t x) { std::memcpy(Take(4), &x, 4); }
  // Fills in a length reserved earlier. It takes an offset, not a pointer, because the buffer may
  // have moved since.
  void PutU32(std::size_t at, std::uint32_t x) { std::memcpy(v.data() + at, &x, 4); }
};

bool Fits32(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Writes the slot count, the slots, then the data of the fields whose slot is 0, in tag order. A
// non-zero even slot is an inline value and an odd one skips absent tags. Bob, aged 40 with
// children and no marital field, gives the slots 0, 82, 1, 0.
void EncodePerson(const PersonS& p, Buf& b) {
  std::uint16_t slot[8];
  int ns = 0, last = -1;
  auto add = [&](int tag, std::uint16_t v) {
    // From tag 1 to tag 3 one tag is missing, so the skip slot is 2 * 1 - 1 = 1.
    if (tag - last > 1) slot[ns++] = std::uint16_t(2 * (tag - last - 1) - 1);
    slot[ns++] = v;
    last = tag;
  };
  // 0x7ffe is the largest inline value: (0x7ffe + 1) * 2 = 0xfffe. One more would wrap to 0, which
  // means that data follows.
  bool ageInline = p.age >= 0 && p.age <= 0x7ffe;
  if (p.hasName) add(0, 0);
  if (p.hasAge) add(1, ageInline ? std::uint16_t((p.age + 1) * 2) : 0);
  if (p.hasMarital) add(2, p.marital ? 4 : 2);
  if (p.hasChildren) add(3, 0);
  b.U16(std::uint16_t(ns));
  std::memcpy(b.Take(2 * std::size_t(ns)), slot, 2 * std::size_t(ns));
  if (p.hasName) {
    b.U32(std::uint32_t(p.name.size()));
    std::memcpy(b.Take(p.name.size()), p.name.data(), p.name.size());
  }
  if (p.hasAge && !ageInline) {
    if (Fits32(p.age)) {
      b.U32(4);
      b.U32(std::uint32_t(p.age));
    } else {
      b.U32(8);
      std::memcpy(b.Take(8), &p.age, 8);
    }
  }
  if (p.hasChildren) {
    // The total and each child's length are known only after the recursion, so both are reserved
    // as 0 and patched. The 4 taken off leaves out the length word itself: two children of 15
    // bytes give 2 * (4 + 15) = 38.
    std::size_t mark = b.n;
    b.U32(0);
    for (const PersonS& c : p.children) {
      std::size_t at = b.n;
      b.U32(0);
      EncodePerson(c, b);
      b.PutU32(at, std::uint32_t(b.n - at - 4));
    }
    b.PutU32(mark, std::uint32_t(b.n - mark - 4));
  }
}

void EncodeData(const DataS& d, Buf& b) {
  b.U16(3);
  b.U16(0);   // numbers
  // The skip slot is 2 * (9 - 0 - 1) - 1 = 15.
  b.U16(15);  // skip tags 1..8
  b.U16(0);   // people
  std::size_t mark = b.n;
  b.U32(0);
  // An empty array is a length of 0 with no width byte.
  if (!d.numbers.empty()) {
    bool wide = false;
    // One value outside 32 bits makes every element 8 bytes wide, since the array has a single
    // width byte.
    for (std::int64_t x : d.numbers) wide |= !Fits32(x);
    *b.Take(1) = wide ? 8 : 4;
    for (std::int64_t x : d.numbers) {
      if (wide) std::memcpy(b.Take(8), &x, 8);
      else b.U32(std::uint32_t(x));
    }
  }
  b.PutU32(mark, std::uint32_t(b.n - mark - 4));
  mark = b.n;
  b.U32(0);
  for (const PersonS& c : d.people) {
    std::size_t at = b.n;
    b.U32(0);
    EncodePerson(c, b);
    b.PutU32(at, std::uint32_t(b.n - at - 4));
  }
  b.PutU32(mark, std::uint32_t(b.n - mark - 4));
}

std::uint16_t Ld16(const std::uint8_t* p) {
  std::uint16_t v;
  // memcpy because the position may be unaligned, for example after a string of odd length.
  std::memcpy(&v, p, 2);
  return v;
}
std::uint32_t Ld32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

[[noreturn]] void Bad() { throw std::runtime_error("bad message"); }

// Walks a struct's header; calls field(tag, inlineValue, data, len) for each present field.
template <class Field>
std::size_t Walk(const std::uint8_t* d, std::size_t n, Field field) {
  if (n < 2) Bad();
  // pos is the start of the next data block, first the byte after the header. From here on pos <=
  // n holds, so the checks below can subtract from n without wrapping.
  std::size_t fn = Ld16(d), pos = 2 + 2 * fn;
  if (pos > n) Bad();
  int tag = -1;
  for (std::size_t i = 0; i < fn; ++i) {
    std::uint16_t v = Ld16(d + 2 + 2 * i);
    ++tag;
    if (v & 1) {
      // Together with the ++tag above, slot 15 advances 1 + 7 = 8 tags, so after tag 0 the next
      // slot is tag 9.
      tag += v / 2;
      continue;
    }
    // Null data tells the callback that the value is inline; an empty block still has a non-null
    // pointer, with len 0.
    const std::uint8_t* data = nullptr;
    std::size_t len = 0;
    if (v == 0) {
      if (n - pos < 4) Bad();
      len = Ld32(d + pos);
      if (len > n - pos - 4) Bad();
      data = d + pos + 4;
      pos += 4 + len;
    }
    field(tag, v, data, len);
  }
  // The count of bytes used, which may be less than n: trailing bytes are not an error.
  return pos;
}

// Calls elem for each length-prefixed element. Both the prefix and the body must fit in what is
// left, and a len of 0 makes no call.
template <class Elem>
void Elements(const std::uint8_t* d, std::size_t len, Elem elem) {
  for (std::size_t q = 0; q < len;) {
    if (len - q < 4) Bad();
    std::size_t el = Ld32(d + q);
    q += 4;
    if (el > len - q) Bad();
    elem(d + q, el);
    q += el;
  }
}

std::size_t DecodePerson(const std::uint8_t* d, std::size_t n, PersonS& p) {
  // p may hold an earlier decode. Only the flags are cleared, so the value of an absent field is
  // stale and must be read together with its flag.
  p.hasName = p.hasAge = p.hasMarital = p.hasChildren = false;
  return Walk(d, n, [&](int tag, std::uint16_t v, const std::uint8_t* data, std::size_t len) {
    switch (tag) {
      case 0:
        if (!data) Bad();
        p.name.assign(reinterpret_cast<const char*>(data), len);
        p.hasName = true;
        break;
      case 1:
        // Undoes the inline form: 82 / 2 - 1 = 40. The 4-byte form below goes through int32_t so
        // that negative ages keep their sign.
        if (!data) p.age = v / 2 - 1;
        else if (len == 4) p.age = std::int32_t(Ld32(data));
        else if (len == 8) std::memcpy(&p.age, data, 8);
        else Bad();
        p.hasAge = true;
        break;
      case 2:
        if (data) Bad();
        p.marital = v / 2 - 1 != 0;
        p.hasMarital = true;
        break;
      case 3: {
        if (!data) Bad();
        std::size_t k = 0;
        Elements(data, len, [&](const std::uint8_t* e, std::size_t el) {
          // Children from an earlier decode are overwritten in place, which keeps their strings
          // and vectors allocated; the resize afterwards drops any surplus.
          if (k == p.children.size()) p.children.emplace_back();
          DecodePerson(e, el, p.children[k++]);
        });
        p.children.resize(k);
        p.hasChildren = true;
        break;
      }
      // Unknown tags are ignored; Walk has already stepped over their data.
      default: break;
    }
  });
}

std::size_t DecodeData(const std::uint8_t* d, std::size_t n, DataS& out) {
  out.numbers.clear();
  return Walk(d, n, [&](int tag, std::uint16_t, const std::uint8_t* data, std::size_t len) {
    if (tag == 0) {
      if (!data) Bad();
      // Must come before the width byte is read, as an empty array has none.
      if (!len) return;
      std::size_t w = data[0];
      // The elements must fill the rest exactly: a len of 257 with width 4 gives 256 / 4 = 64
      // numbers.
      if ((w != 4 && w != 8) || (len - 1) % w) Bad();
      out.numbers.resize((len - 1) / w);
      for (std::size_t i = 0, p = 1; p < len; ++i, p += w)
        out.numbers[i] = w == 4 ? std::int64_t(std::int32_t(Ld32(data + p))) : [&] {
          std::int64_t x;
          std::memcpy(&x, data + p, 8);
          return x;
        }();
    } else if (tag == 9) {
      if (!data) Bad();
      std::size_t k = 0;
      Elements(data, len, [&](const std::uint8_t* e, std::size_t el) {
        if (k == out.people.size()) out.people.emplace_back();
        DecodePerson(e, el, out.people[k++]);
      });
      out.people.resize(k);
    }
  });
}

// The plain packer: per group a mask and its non-zero bytes, dense runs after 0xff, the same
// choices as ours, a byte at a time into a buffer sized for the worst case by the caller.
std::size_t PlainPack(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  std::uint8_t* o = out;
  // The start of the open dense run. Its second byte, the group count less one, stays unset until
  // the run closes; runLen 0 means no run is open.
  std::uint8_t* run = nullptr;
  int runLen = 0;
  for (std::size_t g = 0; g < n; g += 8) {
    // Zero-filled, so a short last group is packed as if padded to 8 bytes.
    std::uint8_t b[8] = {};
    std::memcpy(b, in + g, std::min<std::size_t>(8, n - g));
    int nz = 0;
    // Bit i stands for byte i. The group 04 00 00 00 52 00 01 00 gives mask 0x51, then 04 52 01.
    std::uint8_t mask = 0;
    for (int i = 0; i < 8; ++i)
      if (b[i]) mask |= std::uint8_t(1 << i), ++nz;
    // Within a run, 6 or 7 non-zero bytes are still copied raw. Six cost 8 bytes instead of 7, but
    // the run stays open and a later full group needs no new 2-byte header.
    if (runLen && nz >= 6) {
      std::memcpy(o, b, 8);
      o += 8;
      // The count byte stores groups less one, so a run must close at 256.
      if (++runLen == 256) run[1] = 255, runLen = 0;
      continue;
    }
    if (runLen) run[1] = std::uint8_t(runLen - 1), runLen = 0;
    if (nz == 8) {
      run = o;
      o[0] = 0xff;
      std::memcpy(o + 2, b, 8);
      o += 10;
      runLen = 1;
      continue;
    }
    *o++ = mask;
    for (int i = 0; i < 8; ++i)
      if (b[i]) *o++ = b[i];
  }
  if (runLen) run[1] = std::uint8_t(runLen - 1);
  return std::size_t(o - out);
}

// The output is always a multiple of 8 bytes, padding included, so cap must allow for the rounding
// up. Input that ends early or output that would pass cap throws.
std::size_t PlainUnpack(const std::uint8_t* in, std::size_t n, std::uint8_t* out, std::size_t cap) {
  std::uint8_t* o = out;
  for (std::size_t i = 0; i < n;) {
    std::uint8_t h = in[i++];
    if (h == 0xff) {
      if (i >= n) Bad();
      std::size_t k = (std::size_t(in[i++]) + 1) * 8;
      if (n - i < k || std::size_t(o - out) + k > cap) Bad();
      std::memcpy(o, in + i, k);
      o += k;
      i += k;
      continue;
    }
    if (std::size_t(o - out) + 8 > cap) Bad();
    for (int b = 0; b < 8; ++b) {
      if (h >> b & 1) {
        if (i >= n) Bad();
        *o++ = in[i++];
      } else {
        *o++ = 0;
      }
    }
  }
  return std::size_t(o - out);
}

// ---- the two messages, both ways -------------------------------------------------------

Bytes FromHex(const char* hex) {
  Bytes out;
  // Stops at the terminator, and a last digit without a partner is dropped.
  for (const char* p = hex; p[0] && p[1]; p += 2) out.push_back(std::uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
  return out;
}

// Holds both messages in each form the pairs need. The schemas are declared before the messages
// built on them, so they are constructed first and destroyed last.
struct Fixture {
  Schema person{"Person"};
  Schema data{"Data"};
  PersonS bob;
  DataS big;
  std::unique_ptr<Message> bobMsg, bigMsg;
  Bytes bobBytes, bigBytes, bobPacked, bigPacked;

  // A marital of -1 leaves the field absent; 0 and 1 make it present as false and true.
  static PersonS P(std::string name, std::int64_t age, int marital = -1) {
    PersonS p;
    p.name = std::move(name), p.hasName = true;
    p.age = age, p.hasAge = true;
    if (marital >= 0) p.marital = marital != 0, p.hasMarital = true;
    return p;
  }
  // Sets just the fields flagged as present, recursing into children, so both encoders see the
  // same set of fields.
  static MessagePtr M(const Schema& s, const PersonS& p) {
    auto m = std::make_unique<Message>(s);
    if (p.hasName) m->Set("name", p.name);
    if (p.hasAge) m->Set("age", p.age);
    if (p.hasMarital) m->Set("marital", p.marital);
    if (p.hasChildren) {
      std::vector<MessagePtr> c;
      for (const PersonS& k : p.children) c.push_back(M(s, k));
      m->Set("children", std::move(c));
    }
    return m;
  }

  Fixture() {
    person.Add("name", 0, FieldKind::String).Add("age", 1, FieldKind::Integer).Add("marital", 2, FieldKind::Boolean);
    person.AddStruct("children", 3, person, true);
    data.Add("numbers", 0, FieldKind::Integer, true).Add("bools", 1, FieldKind::Boolean, true);
    data.Add("number", 2, FieldKind::Integer).Add("bignumber", 3, FieldKind::Integer);
    data.Add("double", 4, FieldKind::Double).Add("doubles", 5, FieldKind::Double, true);
    data.AddDecimal("fpn", 6, 2).Add("blob", 7, FieldKind::Binary).Add("names", 8, FieldKind::String, true);
    data.AddStruct("people", 9, person, true);

    // "person-bob-children" of the golden vectors.
    bob = P("Bob", 40);
    bob.children = {P("Alice", 13), P("Carol", 5)};
    bob.hasChildren = true;
    // Ages start at 40000, above the inline limit of 32766, so each person's age takes the 4-byte
    // data form.
    for (int i = 0; i < 50; ++i) big.people.push_back(P("player_name_" + std::to_string(1000 + i), 40000 + i * 977, i % 2));
    // Runs from -3000 to 31427511, so it covers a negative value and stays within 4-byte elements.
    for (int i = 0; i < 64; ++i) big.numbers.push_back(std::int64_t(i) * i * 7919 - 3000);

    bobMsg = M(person, bob);
    bigMsg = std::make_unique<Message>(data);
    bigMsg->Set("numbers", big.numbers);
    std::vector<MessagePtr> people;
    for (const PersonS& p : big.people) people.push_back(M(person, p));
    bigMsg->Set("people", std::move(people));

    bobBytes = Encode(*bobMsg);
    bigBytes = Encode(*bigMsg);
    // Both sides must make the same bytes, or the comparison is of different work.
    if (bobBytes != FromHex("0400000052000100000003000000426f62260000000f000000020000001c0005000000416c6963650f000000020000000c00050000004361726f6c"))
      throw std::runtime_error("person does not match the golden vector");
    Buf b;
    EncodePerson(bob, b);
    if (Bytes(b.v.begin(), b.v.begin() + std::ptrdiff_t(b.n)) != bobBytes) throw std::runtime_error("hand person differs");
    b.n = 0;
    EncodeData(big, b);
    if (Bytes(b.v.begin(), b.v.begin() + std::ptrdiff_t(b.n)) != bigBytes) throw std::runtime_error("hand data differs");
    bobPacked = SprotoPack::Pack(bobBytes);
    bigPacked = SprotoPack::Pack(bigBytes);
    Bytes plain(bigBytes.size() * 2);
    // PlainPack does not check its output, so the buffer starts at twice the input, above the 10
    // bytes a full group can take, and is then cut to the packed length.
    plain.resize(PlainPack(bigBytes.data(), bigBytes.size(), plain.data()));
    if (plain != bigPacked) throw std::runtime_error("plain packer differs");
  }
  static Bytes Encode(const Message& m) {
    SprotoStream s;
    m.encode(s);
    return Bytes(s.Written().begin(), s.Written().end());
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void Sizes(benchmark::State& state, const Bytes& enc, const Bytes& packed) {
  state.counters["encoded_bytes"] = double(enc.size());
  state.counters["packed_bytes"] = double(packed.size());
}

template <class Obj>
void EncodePair(benchmark::State& state, const Message& msg, const Obj& obj, void (*hand)(const Obj&, Buf&)) {
  // Both buffers live outside the timed lambdas and are rewound, not rebuilt, so the hand side
  // stops allocating once its buffer has grown.
  SprotoStream s;
  Buf b;
  benchpair::Run(
      state,
      [&] {
        s.Seek(0);
        msg.encode(s);
        benchmark::DoNotOptimize(s.Written().data());
      },
      [&] {
        b.n = 0;
        hand(obj, b);
        benchmark::DoNotOptimize(b.v.data());
      });
}

void BM_Pair_EncodePerson(benchmark::State& state) {
  EncodePair(state, *F().bobMsg, F().bob, EncodePerson);
  Sizes(state, F().bobBytes, F().bobPacked);
}
BENCHMARK(BM_Pair_EncodePerson)->Iterations(1);

void BM_Pair_EncodeBig(benchmark::State& state) {
  EncodePair(state, *F().bigMsg, F().big, EncodeData);
  Sizes(state, F().bigBytes, F().bigPacked);
}
BENCHMARK(BM_Pair_EncodeBig)->Iterations(1);

template <class Obj>
void DecodePair(benchmark::State& state, const Schema& schema, const Bytes& bytes,
                std::size_t (*hand)(const std::uint8_t*, std::size_t, Obj&)) {
  // Both targets are reused across passes, so the hand decoder keeps the vectors and strings it
  // has already allocated.
  Message m(schema);
  Obj o;
  benchpair::Run(
      state, [&] { benchmark::DoNotOptimize(m.init(bytes)); },
      [&] { benchmark::DoNotOptimize(hand(bytes.data(), bytes.size(), o)); });
}

void BM_Pair_DecodePerson(benchmark::State& state) {
  DecodePair(state, F().person, F().bobBytes, DecodePerson);
  Sizes(state, F().bobBytes, F().bobPacked);
}
BENCHMARK(BM_Pair_DecodePerson)->Iterations(1);

void BM_Pair_DecodeBig(benchmark::State& state) {
  DecodePair(state, F().data, F().bigBytes, DecodeData);
  Sizes(state, F().bigBytes, F().bigPacked);
}
BENCHMARK(BM_Pair_DecodeBig)->Iterations(1);

void PackPair(benchmark::State& state, const Bytes& in) {
  Bytes out;
  // Room for PlainPack's worst case: 10 bytes per group, and 10 more for a partial one. Bob's 59
  // bytes give 7 * 10 + 10 = 80, enough for 8 groups.
  Bytes raw(in.size() / 8 * 10 + 10);
  benchpair::Run(
      state,
      [&] {
        SprotoPack::Pack(in, out);
        benchmark::DoNotOptimize(out.data());
      },
      [&] { benchmark::DoNotOptimize(PlainPack(in.data(), in.size(), raw.data())); });
}

void BM_Pair_PackPerson(benchmark::State& state) {
  PackPair(state, F().bobBytes);
  Sizes(state, F().bobBytes, F().bobPacked);
}
BENCHMARK(BM_Pair_PackPerson)->Iterations(1);

void BM_Pair_PackBig(benchmark::State& state) {
  PackPair(state, F().bigBytes);
  Sizes(state, F().bigBytes, F().bigPacked);
}
BENCHMARK(BM_Pair_PackBig)->Iterations(1);

void UnpackPair(benchmark::State& state, const Bytes& in, std::size_t unpacked) {
  Bytes out;
  // The spare 8 bytes take the padding: 59 bytes unpack to 64, which would fail the cap check in a
  // buffer of 59.
  Bytes raw(unpacked + 8);
  benchpair::Run(
      state,
      [&] {
        SprotoPack::Unpack(in, out);
        benchmark::DoNotOptimize(out.data());
      },
      [&] { benchmark::DoNotOptimize(PlainUnpack(in.data(), in.size(), raw.data(), raw.size())); });
}

void BM_Pair_UnpackPerson(benchmark::State& state) {
  // The unpacked size is passed in because the packed bytes do not carry it.
  UnpackPair(state, F().bobPacked, F().bobBytes.size());
  Sizes(state, F().bobBytes, F().bobPacked);
}
BENCHMARK(BM_Pair_UnpackPerson)->Iterations(1);

void BM_Pair_UnpackBig(benchmark::State& state) {
  UnpackPair(state, F().bigPacked, F().bigBytes.size());
  Sizes(state, F().bigBytes, F().bigPacked);
}
BENCHMARK(BM_Pair_UnpackBig)->Iterations(1);

}  // namespace
