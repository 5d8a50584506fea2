// The remembered cross cast gives what dynamic_cast gives, for bases at different offsets, for
// types that are not the target, through const, and after its small cache has turned over.
#include <gtest/gtest.h>

#include "Platform/Base/CrossCast.h"

namespace {

struct Node {
  virtual ~Node() = default;
  int id = 0;
};
struct Measured {
  virtual ~Measured() = default;
  virtual int Size() const = 0;
};
struct Padding {
  virtual ~Padding() = default;
  double pad[3] = {};
};
struct Plain : Node {};
struct Box : Node, Measured {
  int Size() const override { return 1; }
};
// The interface further from the start of the object than in Box.
struct PaddedBox : Node, Padding, Measured {
  int Size() const override { return 2; }
};
struct Shared {
  virtual ~Shared() = default;
};
struct Left : virtual Shared {};
struct Right : virtual Shared {};
struct Diamond : Node, Left, Right, Measured {
  int Size() const override { return 3; }
};
template <int N>
struct Many : Node, Padding, Measured {
  int Size() const override { return 10 + N; }
};

TEST(CachedCast, MatchesDynamicCastAcrossTypesOffsetsAndCacheTurnover) {
  Plain plain;
  Box box;
  PaddedBox padded;
  Diamond diamond;
  Many<0> m0;
  Many<1> m1;
  Many<2> m2;
  Many<3> m3;
  Many<4> m4;
  Many<5> m5;
  Many<6> m6;
  Many<7> m7;
  Many<8> m8;
  Node* all[] = {&plain, &box, &padded, &diamond, &m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8};
  // Several rounds: the first fills the cache, the later ones read it and evict from it.
  for (int round = 0; round < 3; ++round)
    for (Node* n : all) {
      Measured* want = dynamic_cast<Measured*>(n);
      EXPECT_EQ(plat::CachedCast<Measured>(n), want) << typeid(*n).name();
      const Node* cn = n;
      EXPECT_EQ(plat::CachedCast<const Measured>(cn), want);
      if (want) {
        EXPECT_EQ(plat::CachedCast<Measured>(n)->Size(), want->Size());
      }
      EXPECT_EQ(plat::CachedCast<Shared>(n), dynamic_cast<Shared*>(n));
    }
  EXPECT_EQ(plat::CachedCast<Measured>(static_cast<Node*>(nullptr)), nullptr);
}

}  // namespace
