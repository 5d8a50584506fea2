#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestSchemas.h"
#include "Tavorine/Services/Net/Rpc/Package.h"
#include "Tavorine/Services/Net/Rpc/SprotoPack.h"
#include "Tavorine/Services/Net/Rpc/StructReader.h"
#include "Tavorine/Services/Net/Rpc/StructWriter.h"

using namespace Tavorine::Sproto;
using namespace rpctest;

namespace {

Bytes Padded(Bytes b) {
  b.resize((b.size() + 7) / 8 * 8);
  return b;
}

std::string ErrorOf(auto&& fn) {
  try {
    fn();
  } catch (const SprotoError& e) {
    return e.what();
  }
  return "(no error)";
}

// The packing rule spelled out a byte at a time, to hold the table-driven packer to.
Bytes PlainPack(const Bytes& in) {
  Bytes out;
  std::size_t run = 0;
  int runLen = 0;
  for (std::size_t g = 0; g < in.size(); g += 8) {
    std::uint8_t b[8] = {};
    for (std::size_t i = 0; i < 8 && g + i < in.size(); ++i) b[i] = in[g + i];
    int nz = 0;
    std::uint8_t mask = 0;
    for (int i = 0; i < 8; ++i)
      if (b[i]) mask |= std::uint8_t(1 << i), ++nz;
    if (runLen && nz >= 6) {  // a run, once open, takes groups of six or more
      out.insert(out.end(), b, b + 8);
      if (++runLen == 256) out[run + 1] = 255, runLen = 0;
      continue;
    }
    if (runLen) out[run + 1] = std::uint8_t(runLen - 1), runLen = 0;
    if (nz == 8) {
      run = out.size();
      out.push_back(0xff);
      out.push_back(0);
      out.insert(out.end(), b, b + 8);
      runLen = 1;
      continue;
    }
    out.push_back(mask);
    for (int i = 0; i < 8; ++i)
      if (b[i]) out.push_back(b[i]);
  }
  if (runLen) out[run + 1] = std::uint8_t(runLen - 1);
  return out;
}

}  // namespace

TEST(SprotoVectors, StructsEncodePackAndDecodeBack) {
  int n = 0;
  for (const auto& d : ReadJsonl("sproto.jsonl")) {
    if (std::string((*d)["kind"].GetString()) != "struct") continue;
    ++n;
    SCOPED_TRACE((*d)["name"].GetString());
    const Schema& schema = Schemas::Get().Struct((*d)["type"].GetString());
    Bytes encoded = Hex((*d)["encoded"].GetString()), packed = Hex((*d)["packed"].GetString());

    auto m = FromJson(schema, (*d)["value"]);
    EXPECT_EQ(ToHex(Encode(*m)), ToHex(encoded));
    EXPECT_EQ(ToHex(SprotoPack::Pack(encoded)), ToHex(packed));
    EXPECT_EQ(ToHex(SprotoPack::Unpack(packed)), ToHex(Padded(encoded)));

    Message back(schema);
    EXPECT_EQ(back.init(encoded), int(encoded.size()));
    EXPECT_TRUE(Matches(&back, (*d)["value"]));
    // From the unpacked bytes, zero padding and all.
    Bytes unpacked = SprotoPack::Unpack(packed);
    EXPECT_EQ(back.init(unpacked), int(encoded.size()));
    EXPECT_TRUE(Matches(&back, (*d)["value"]));
  }
  EXPECT_EQ(n, 12);
}

TEST(SprotoVectors, PackOnly) {
  for (const auto& d : ReadJsonl("sproto.jsonl")) {
    if (std::string((*d)["kind"].GetString()) != "pack") continue;
    SCOPED_TRACE((*d)["name"].GetString());
    Bytes raw = Hex((*d)["unpacked"].GetString()), packed = Hex((*d)["packed"].GetString());
    EXPECT_EQ(ToHex(SprotoPack::Pack(raw)), ToHex(packed));
    EXPECT_EQ(ToHex(SprotoPack::Unpack(packed)), ToHex(Padded(raw)));
  }
}

// Where raw runs (0xff) start, continue and end.
TEST(SprotoPack, RunBoundaries) {
  Bytes dense(8, 0x11), six = Hex("1111111111110000"), five = Hex("1111111111000000");
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
  };
  struct Case {
    const char* name;
    Bytes in;
    Bytes want;
  } cases[] = {
      {"empty", {}, {}},
      {"zeros", Bytes(8, 0), Hex("00")},
      {"one dense group", dense, cat({Hex("ff00"), dense})},
      {"seven alone stays a mask", Hex("11111111111111 00"), Hex("7f11111111111111")},
      {"six continues a run", cat({dense, six}), cat({Hex("ff01"), dense, six})},
      {"five ends a run", cat({dense, five}), cat({Hex("ff00"), dense, Hex("1f1111111111")})},
      {"short tail inside a run", cat({dense, Hex("111111111111")}), cat({Hex("ff01"), dense, six})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToHex(SprotoPack::Pack(c.in)), ToHex(c.want)) << c.name;
    EXPECT_EQ(ToHex(SprotoPack::Unpack(c.want)), ToHex(Padded(c.in))) << c.name;
  }
  // A run carries at most 256 groups; the next dense group opens a new one.
  Bytes long257(257 * 8, 0x22);
  Bytes p = SprotoPack::Pack(long257);
  ASSERT_EQ(p.size(), 2 + 256 * 8 + 2 + 8u);
  EXPECT_EQ(p[0], 0xff);
  EXPECT_EQ(p[1], 0xff);
  EXPECT_EQ(p[2 + 2048], 0xff);
  EXPECT_EQ(p[3 + 2048], 0x00);
  EXPECT_EQ(SprotoPack::Unpack(p), long257);
}

// Runs longer than one header carries, and what follows a full run: a six-dense group does
// not continue a run that has just closed at 256 groups.
TEST(SprotoPack, LongRunsSplitEvery256Groups) {
  Bytes dense(600 * 8, 0x33);
  Bytes p = SprotoPack::Pack(dense);
  ASSERT_EQ(p.size(), 3 * 2 + 600 * 8u);
  EXPECT_EQ(ToHex(Bytes{p[0], p[1]}), "ffff");
  EXPECT_EQ(ToHex(Bytes{p[2 + 2048], p[3 + 2048]}), "ffff");
  EXPECT_EQ(ToHex(Bytes{p[4 + 4096], p[5 + 4096]}), "ff57");  // 88 groups
  EXPECT_EQ(SprotoPack::Unpack(p), dense);

  Bytes in(256 * 8, 0x44);
  Bytes six = Hex("4444004444440044");
  in.insert(in.end(), six.begin(), six.end());
  p = SprotoPack::Pack(in);
  ASSERT_EQ(p.size(), 2 + 2048 + 7u);
  EXPECT_EQ(ToHex(Bytes(p.end() - 7, p.end())), "bb444444444444");
  EXPECT_EQ(SprotoPack::Unpack(p), in);
}

// Every length around the group boundaries (and past a run's 256 groups), every density, into
// output vectors that already hold a longer or a shorter earlier result: the bytes are the
// plain rule's, the forms that reuse a vector give the same bytes as fresh ones, and unpacking
// gives the input back, zero padded.
TEST(SprotoPack, GroupBoundariesAndReusedOutput) {
  std::uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  Bytes packedOut(3, 0xee), unpackedOut(1000, 0xee);
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 41; ++n) lengths.push_back(n);
  for (std::size_t n : {200, 2047, 2048, 2049, 4104, 4200}) lengths.push_back(n);  // past one run's 256 groups
  for (int density = 0; density <= 8; ++density) {
    for (std::size_t n : lengths) {
      Bytes in(n);
      for (auto& b : in) b = next() % 8 < unsigned(density) ? std::uint8_t(1 + next() % 255) : 0;
      Bytes fresh = SprotoPack::Pack(in);
      ASSERT_EQ(ToHex(fresh), ToHex(PlainPack(in))) << "n " << n << " density " << density;
      SprotoPack::Pack(in, packedOut);
      ASSERT_EQ(packedOut, fresh) << "n " << n << " density " << density;
      SprotoPack::Unpack(fresh, unpackedOut);
      ASSERT_EQ(unpackedOut, Padded(in)) << "n " << n << " density " << density;
      ASSERT_EQ(SprotoPack::Unpack(fresh), Padded(in));
      // Packing never takes more than a mask byte per group, plus a run header per 256 groups.
      ASSERT_LE(fresh.size(), (n + 7) / 8 * 9 + 2);
    }
  }
}

TEST(SprotoPack, TruncatedInputIsRefused) {
  const char* cases[] = {"ff", "ff00010203040506", "0301", "ff01" "0102030405060708", "ff51"};
  for (const char* c : cases) EXPECT_NE(ErrorOf([&] { SprotoPack::Unpack(Hex(c)); }), "(no error)") << c;
}

TEST(StructWriter, IntegerForms) {
  struct Case {
    std::int64_t v;
    const char* encoded;  // a struct holding just this value at tag 0
  } cases[] = {
      {0, "01000200"},
      {0x7ffe, "0100feff"},
      {0x7fff, "0100000004000000ff7f0000"},
      {-1, "01000000" "04000000ffffffff"},
      {std::numeric_limits<std::int32_t>::max(), "01000000" "04000000ffffff7f"},
      {std::numeric_limits<std::int32_t>::min(), "01000000" "0400000000000080"},
      {std::int64_t(1) << 31, "01000000" "080000000000008000000000"},
      {std::numeric_limits<std::int32_t>::min() - std::int64_t(1), "01000000" "08000000ffffff7fffffffff"},
      {std::numeric_limits<std::int64_t>::min(), "01000000" "080000000000000000000080"},
  };
  for (const Case& c : cases) {
    SprotoStream s;
    StructWriter w(s, 1);
    w.WriteInteger(0, c.v);
    w.Finish();
    EXPECT_EQ(ToHex(s.Written()), ToHex(Hex(c.encoded))) << c.v;
    StructReader r(s.Written());
    ASSERT_EQ(r.ReadTag(), 0);
    EXPECT_EQ(r.ReadInteger(), c.v);
    EXPECT_EQ(r.ReadTag(), -1);
  }
}

TEST(StructWriter, GapsBecomeSkipSlotsAndHeaderRoomGrows) {
  SprotoStream s;
  s.WriteByte(0xaa);  // the struct starts mid-stream, as nested ones do
  StructWriter w(s, 1);  // too small a hint: the header room must grow under the data
  w.WriteString(0, "ab");
  w.WriteInteger(5, 2);
  w.WriteString(6, "cd");
  w.WriteInteger(40000, 7);  // a gap wider than one skip slot can jump
  int size = w.Finish();
  Bytes want = Hex("0700" "0000" "0700" "0600" "0000" "ffff" "7138" "1000"
                   "02000000" "6162" "02000000" "6364");
  ASSERT_EQ(size, int(want.size()));
  EXPECT_EQ(ToHex(s.Written().subspan(1)), ToHex(want));

  StructReader r(s.Written().subspan(1));
  EXPECT_EQ(r.Size(), want.size());
  ASSERT_EQ(r.ReadTag(), 0);
  EXPECT_EQ(r.ReadString(), "ab");
  ASSERT_EQ(r.ReadTag(), 5);
  EXPECT_EQ(r.ReadInteger(), 2);
  ASSERT_EQ(r.ReadTag(), 6);  // unread fields are skipped by the next ReadTag
  ASSERT_EQ(r.ReadTag(), 40000);
  EXPECT_EQ(r.ReadInteger(), 7);
  EXPECT_EQ(r.ReadTag(), -1);
}

TEST(StructWriter, TagsMustAscend) {
  SprotoStream s;
  StructWriter w(s, 2);
  w.WriteInteger(3, 1);
  EXPECT_NE(ErrorOf([&] { w.WriteInteger(3, 1); }), "(no error)");
  EXPECT_NE(ErrorOf([&] { w.WriteBoolean(1, true); }), "(no error)");
}

TEST(SprotoMessage, ArraysAndDecimals) {
  const Schema& data = Schemas::Get().data;
  struct Case {
    const char* name;
    Value v;
    const char* field;
    const char* payload;  // the data-part entry of the field
  };
  Case cases[] = {
      {"mixed widths go 8 wide", std::vector<std::int64_t>{-1, std::int64_t(1) << 40}, "numbers",
       "11000000" "08" "ffffffffffffffff" "0000000000010000"},
      {"negative 32-bit", std::vector<std::int64_t>{-1}, "numbers", "05000000" "04" "ffffffff"},
      {"empty integers", std::vector<std::int64_t>{}, "numbers", "00000000"},
      {"empty doubles", std::vector<double>{}, "doubles", "00000000"},
      {"empty strings", std::vector<std::string>{}, "names", "00000000"},
      {"empty structs", std::vector<MessagePtr>{}, "people", "00000000"},
  };
  for (Case& c : cases) {
    Message m(data);
    m.Set(c.field, std::move(c.v));
    Bytes enc = Encode(m);
    std::string hex = ToHex(enc);
    EXPECT_EQ(hex.substr(hex.size() - std::string(c.payload).size()), c.payload) << c.name;
    Message back(data);
    back.init(enc);
    EXPECT_TRUE(back.Has(c.field)) << c.name;
    EXPECT_EQ(ToHex(Encode(back)), hex) << c.name;
  }
  // Fixed point: scaled and rounded on the way out, divided on the way in.
  Message m(data);
  m.Set("fpn", -0.5);
  Message back(data);
  back.init(Encode(m));
  EXPECT_EQ(back.As<double>("fpn"), -0.5);
  m.Set("fpn", std::nan(""));
  EXPECT_NE(ErrorOf([&] { Encode(m); }), "(no error)");
  m.Set("fpn", 1e300);
  EXPECT_NE(ErrorOf([&] { Encode(m); }), "(no error)");
}

TEST(SprotoMessage, SetChecksTheFieldKind) {
  const Schemas& s = Schemas::Get();
  Message m(s.person);
  EXPECT_NE(ErrorOf([&] { m.Set("age", std::string("x")); }), "(no error)");
  EXPECT_NE(ErrorOf([&] { m.Set("name", std::int64_t(1)); }), "(no error)");
  std::vector<MessagePtr> wrong;
  wrong.push_back(std::make_unique<Message>(s.data));
  EXPECT_NE(ErrorOf([&] { m.Set("children", std::move(wrong)); }), "(no error)");
  EXPECT_NE(ErrorOf([&] { m.Set("nope", true); }), "(no error)");
  m.Set("age", 7);
  EXPECT_EQ(m.As<std::int64_t>("age"), 7);
  EXPECT_EQ(m.As<std::string>("name"), "");  // absent: the default
  EXPECT_NE(ErrorOf([&] { m.As<std::string>("age"); }), "(no error)");
}

// A newer peer's fields are skipped, data and all, and the struct's size still counts them.
TEST(SprotoMessage, UnknownTagsAreSkipped) {
  Schema v2("Test.PersonV2");
  v2.Add("name", 0, FieldKind::String).Add("age", 1, FieldKind::Integer).Add("extra", 2, FieldKind::String);
  v2.Add("more", 4, FieldKind::Integer).Add("blob", 30, FieldKind::Binary);
  Schema older("Test.PersonV1");
  older.Add("name", 0, FieldKind::String).Add("age", 1, FieldKind::Integer);
  Message m(v2);
  m.Set("name", std::string("Zed"));
  m.Set("age", 3);
  m.Set("extra", std::string("xyz"));
  m.Set("more", 100000);
  m.Set("blob", std::string("\0\1", 2));
  Bytes enc = Encode(m);
  Message old(older);
  EXPECT_EQ(old.init(enc), int(enc.size()));
  EXPECT_EQ(old.As<std::string>("name"), "Zed");
  EXPECT_EQ(old.As<std::int64_t>("age"), 3);

  // The header skips them too.
  SprotoStream s;
  StructWriter w(s, 4);
  w.WriteInteger(1, 9);
  w.WriteString(2, "junk");
  w.WriteInteger(3, 4);
  w.Finish();
  Tavorine::SprotoType::Package p(s.Written());
  EXPECT_FALSE(p.HasType());
  EXPECT_TRUE(p.HasSession());
  EXPECT_EQ(p.session(), 9);
}

TEST(SprotoPackage, EncodesOnlyPresentFields) {
  Tavorine::SprotoType::Package p;
  EXPECT_EQ(ToHex(Encode(p)), "0000");
  p.session(77);
  EXPECT_EQ(ToHex(Encode(p)), "020001009c00");  // tag 0 skipped
  p.type(25);
  EXPECT_EQ(ToHex(Encode(p)), "020034009c00");
  p.clear();
  EXPECT_FALSE(p.HasType() || p.HasSession());
}

// Each input is a corrupt struct of the named type; each must fail with the given text.
TEST(SprotoDecode, BadInputs) {
  struct Case {
    const char* type;
    const char* hex;
    const char* error;
  } cases[] = {
      {"Person", "", "truncated struct header"},
      {"Person", "01", "truncated struct header"},
      {"Person", "0100", "field count past the end"},
      {"Person", "010000", "field count past the end"},
      {"Person", "ffff0000", "field count past the end"},
      {"Person", "01000000", "field data past the end"},
      {"Person", "01000000" "050000004142", "field data past the end"},
      {"Person", "01000000" "ffffffff", "field data past the end"},
      {"Person", "01000400", "expected a string, got an inline value"},
      {"Person", "020001000000" "03000000010203", "an integer of 3 bytes"},
      {"Person", "020003000000" "0100000001", "expected a boolean, got data"},
      {"Person", "020005000400", "expected an array, got an inline value"},
      {"Person", "020005000000" "06000000" "050000000000", "array element past the end"},
      {"Person", "020005000000" "02000000" "0000", "truncated array element length"},
      {"Person", "020005000000" "05000000" "0100000000", "truncated struct header"},
      {"Data", "01000000" "04000000" "03010203", "array element width 3"},
      {"Data", "01000000" "05000000" "0001020304", "array element width 0"},
      {"Data", "01000000" "06000000" "040102030405", "not a multiple of its element width"},
      {"Data", "020007000000" "0400000000000000", "a double of 4 bytes"},
      {"Data", "020009000000" "050000000400000000", "array element width 4"},
      {"Data", "02000f000000" "06000000" "090000004142", "array element past the end"},
      {"Data", "02000b000000" "03000000" "010203", "an integer of 3 bytes"},
  };
  for (const Case& c : cases) {
    Message m(Schemas::Get().Struct(c.type));
    std::string err = ErrorOf([&] { m.init(Hex(c.hex)); });
    EXPECT_NE(err.find(c.error), std::string::npos) << c.hex << " -> " << err;
  }
}

// Nested structs: each level is one Person whose only field is a one-element children array.
TEST(SprotoDecode, NestingIsBounded) {
  auto nest = [](int levels) {
    Bytes b = Hex("0000");
    for (int i = 0; i < levels; ++i) {
      Bytes outer = Hex("020005000000");
      auto u32 = [&](std::size_t v) {
        for (int k = 0; k < 4; ++k) outer.push_back(std::uint8_t(v >> (8 * k)));
      };
      u32(b.size() + 4);
      u32(b.size());
      outer.insert(outer.end(), b.begin(), b.end());
      b = std::move(outer);
    }
    return b;
  };
  Message m(Schemas::Get().person);
  EXPECT_NO_THROW(m.init(nest(SprotoTypeBase::kMaxDepth)));
  EXPECT_NE(ErrorOf([&] { m.init(nest(SprotoTypeBase::kMaxDepth + 1)); }).find("nested too deeply"),
            std::string::npos);
  EXPECT_NE(ErrorOf([&] { m.init(nest(5000)); }).find("nested too deeply"), std::string::npos);
}

// The decoder walks the header against the schema's fields side by side: wire tags before,
// between and far past the known ones are skipped with their data still checked, an error
// names the field's tag, and the fields decoded before an error stay decoded.
TEST(SprotoDecode, WireTagsAroundTheSchema) {
  Schema sparse("Test.Sparse");
  sparse.Add("a", 2, FieldKind::Integer).Add("b", 5, FieldKind::String).Add("c", 9, FieldKind::Boolean);
  Schema empty("Test.Empty");
  constexpr int kFar = 2'000'000'000;  // ~61000 skip slots: near the highest tag a header reaches
  auto build = [&](auto&& fields) {
    SprotoStream s;
    StructWriter w(s, 8);
    fields(w);
    w.Finish();
    return Bytes(s.Written().begin(), s.Written().end());
  };
  Bytes enc = build([&](StructWriter& w) {
    w.WriteString(0, "x");
    w.WriteInteger(2, 70000);
    w.WriteInteger(3, 5);
    w.WriteString(5, "hi");
    w.WriteString(7, "skip");
    w.WriteBoolean(9, true);
    w.WriteString(kFar, "far");
  });
  Message m(sparse);
  EXPECT_EQ(m.init(enc), int(enc.size()));
  EXPECT_EQ(m.As<std::int64_t>("a"), 70000);
  EXPECT_EQ(m.As<std::string>("b"), "hi");
  EXPECT_TRUE(m.As<bool>("c"));
  Message e(empty);
  EXPECT_EQ(e.init(enc), int(enc.size()));

  // The far field's length runs past the end: refused although no schema field is there.
  Bytes bad = enc;
  bad[bad.size() - 7] = 4;
  EXPECT_EQ(ErrorOf([&] { m.init(bad); }), "sproto decode: field data past the end of the buffer");
  EXPECT_EQ(m.As<std::int64_t>("a"), 70000);
  EXPECT_EQ(m.As<std::string>("b"), "hi");
  EXPECT_TRUE(m.Has("c"));
  EXPECT_EQ(ErrorOf([&] { e.init(bad); }), "sproto decode: field data past the end of the buffer");

  struct Case {
    Bytes bytes;
    const char* error;
  } cases[] = {
      {build([](StructWriter& w) { w.WriteString(2, "abc"); }), "sproto decode: field tag 2: an integer of 3 bytes"},
      {build([](StructWriter& w) { w.WriteInteger(5, 1); }),
       "sproto decode: field tag 5: expected a string, got an inline value"},
      {build([](StructWriter& w) {
         w.WriteInteger(2, 1);
         w.WriteString(9, "");
       }),
       "sproto decode: field tag 9: expected a boolean, got data"},
  };
  for (const Case& c : cases) {
    Message f(sparse);
    EXPECT_EQ(ErrorOf([&] { f.init(c.bytes); }), c.error);
    // The field in error is left absent rather than half set.
    EXPECT_FALSE(f.Has("b") || f.Has("c"));
  }
}
