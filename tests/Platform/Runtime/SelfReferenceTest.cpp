// Classes whose Reflect names their own class, or each other, in member signatures.
#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Runtime/Runtime.h"

namespace rt_self {

// Declared ahead so that TreeNode can name shared_ptr<Leaf> in a signature before Leaf is
// complete.
class Leaf;

class TreeNode : public plat::Object {
  PLAT_TYPE(TreeNode, plat::Object, "Game.TreeNode")
 public:
  std::shared_ptr<TreeNode> parent;
  std::vector<std::shared_ptr<TreeNode>> children;
  int depth = 0;

  static std::shared_ptr<TreeNode> Make(int depth) {
    auto n = std::make_shared<TreeNode>();
    n->depth = depth;
    return n;
  }
  bool SameDepth(const TreeNode& other) const { return other.depth == depth; }
  // Changes the child's depth and nothing else; parent and children stay as they were.
  void Adopt(TreeNode* child) { child->depth = depth + 1; }
  // A base naming a derived class: defining Leaf first must still give one descriptor each.
  static std::shared_ptr<Leaf> MakeLeaf();

  // These signatures name TreeNode while its own descriptor is still being filled, so the type
  // lookup must give the descriptor under construction instead of starting a second one.
  static void Reflect(plat::TypeBuilder<TreeNode>& t) {
    t.Static("Make", &TreeNode::Make)
        .Method("SameDepth", &TreeNode::SameDepth)
        .Method("Adopt", &TreeNode::Adopt)
        .Field("parent", &TreeNode::parent)
        .Field("children", &TreeNode::children)
        .Field("depth", &TreeNode::depth)
        .Static("MakeLeaf", &TreeNode::MakeLeaf);
  }
};

class Leaf : public TreeNode {
  PLAT_TYPE(Leaf, TreeNode, "Game.Leaf")
 public:
  std::shared_ptr<Leaf> next;
  static void Reflect(plat::TypeBuilder<Leaf>& t) { t.Field("next", &Leaf::next); }
};

// Defined after Leaf because make_shared needs the complete class.
inline std::shared_ptr<Leaf> TreeNode::MakeLeaf() { return std::make_shared<Leaf>(); }

class Army;

class General : public plat::Object {
  PLAT_TYPE(General, plat::Object, "Game.General")
 public:
  std::shared_ptr<Army> army;
  // The body comes after Army, which is still incomplete at this point.
  static void Reflect(plat::TypeBuilder<General>& t);
};

class Army : public plat::Object {
  PLAT_TYPE(Army, plat::Object, "Game.Army")
 public:
  std::shared_ptr<General> general;
  // Copies the general, so the result is a new object that shares the same army pointer.
  static std::shared_ptr<General> Promote(const General& g) { return std::make_shared<General>(g); }
  static void Reflect(plat::TypeBuilder<Army>& t) {
    t.Field("general", &Army::general).Static("Promote", &Army::Promote);
  }
};

inline void General::Reflect(plat::TypeBuilder<General>& t) { t.Field("army", &General::army); }

class IChain {
  PLAT_INTERFACE(IChain, "Game.IChain")
 public:
  virtual ~IChain() = default;
  virtual void Link(IChain* next) = 0;
  static void Reflect(plat::TypeBuilder<IChain>& t) { t.Method("Link", &IChain::Link); }
};

}  // namespace rt_self

namespace {

using plat::Type;
using plat::TypeOf;
using namespace rt_self;

const Type* MemberType(const Type& t, const char* name) {
  const plat::Member* m = t.FindMember(name);
  return m ? m->type : nullptr;
}

TEST(SelfReferenceTest, SignaturesNamingTheirOwnClassResolveToOneDescriptor) {
  const Type& node = TreeNode::StaticType();
  ASSERT_EQ(plat::TypeRegistry::Get().Find("Game.TreeNode"), &node);
  const plat::Method* make = node.FindMethod("Make", 1);
  const plat::Method* same = node.FindMethod("SameDepth", 1);
  const plat::Method* adopt = node.FindMethod("Adopt", 1);
  // The table below dereferences these, so a missing method must stop the test here.
  ASSERT_TRUE(make && same && adopt);

  struct Case {
    const char* what;
    const Type* got;
    const Type* want;
  };
  // shared_ptr<Self>, Self* and const Self& resolve to the descriptor of Self, with none of their
  // own. A vector does get one, ListOf(node), whose Element leads back to the node. Comparison is
  // by address, so a second descriptor with the same name would fail.
  const Case cases[] = {
      {"static returning shared_ptr<Self>", make->returnType, &node},
      {"method taking const Self&", same->params[0].type, &node},
      {"method taking Self*", adopt->params[0].type, &node},
      {"field shared_ptr<Self>", MemberType(node, "parent"), &node},
      {"field vector<shared_ptr<Self>>", MemberType(node, "children"), &plat::ListOf(node)},
      {"element of that list", MemberType(node, "children")->Element(), &node},
      {"derived field shared_ptr<Self>", MemberType(Leaf::StaticType(), "next"), &Leaf::StaticType()},
      {"base returning a derived class", node.FindMethod("MakeLeaf", 0)->returnType, &Leaf::StaticType()},
      {"interface taking Self*", IChain::StaticType().FindMethod("Link", 1)->params[0].type,
       &IChain::StaticType()},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(Leaf::StaticType().Base(), &node);
  EXPECT_EQ(plat::TypeRegistry::Get().Find("Game.Leaf"), &Leaf::StaticType());
}

TEST(SelfReferenceTest, SelfTypedMembersWorkThroughTheDescriptor) {
  const Type& node = TreeNode::StaticType();
  // Make is static, so the receiver is an empty Value; root gets depth 2.
  plat::Value root = node.Call({}, "Make", std::vector<plat::Value>{plat::Value(2)});
  auto child = std::make_shared<TreeNode>();
  node.Call(root, "Adopt", std::vector<plat::Value>{plat::Value(child)});
  // Adopt wrote through the raw pointer to the same child: 2 + 1 = 3.
  EXPECT_EQ(child->depth, 3);
  // Adopt does not set parent, so it is stored here through the descriptor, and child then shares
  // ownership of root.
  node.FindMember("parent")->Set(plat::Value(child), root);
  EXPECT_EQ(child->parent, root.Cast<std::shared_ptr<TreeNode>>());
  EXPECT_FALSE(node.Call(root, "SameDepth", std::vector<plat::Value>{plat::Value(child)}).As<bool>());
}

TEST(SelfReferenceTest, MutuallyReferencingClassesSeeEachOther) {
  const Type& general = General::StaticType();
  const Type& army = Army::StaticType();
  // Each descriptor needs the other while being filled; both links must still end at the objects
  // StaticType returns.
  EXPECT_EQ(MemberType(general, "army"), &army);
  EXPECT_EQ(MemberType(army, "general"), &general);
  const plat::Method* promote = army.FindMethod("Promote", 1);
  ASSERT_NE(promote, nullptr);
  EXPECT_EQ(promote->returnType, &general);
  EXPECT_EQ(promote->params[0].type, &general);
  // Both are complete by the time either is visible.
  EXPECT_EQ(general.Members().size(), 1u);
  EXPECT_EQ(army.Methods().size(), 1u);
}

// Two descriptors naming each other, defined on first use from several threads at once.
struct RaceA;
// RaceA and RaceB are used as tags, one per descriptor, so they need no definition.
struct RaceB;
const Type& Race(bool a);

// The fill step asks for the other descriptor, whose own fill step asks for this one. DefineOnce
// therefore has to answer a nested request for an unfinished type without recursing forever or
// waiting on itself.
template <class Tag>
void FillRace(Type& t) {
  plat::Member m;
  m.name = "other";
  m.type = &Race(!std::is_same_v<Tag, RaceA>);
  t.AddMember(std::move(m));
}

const Type& Race(bool a) {
  // The tag arrives wrapped in type_identity because an incomplete type cannot be passed by value.
  auto define = [](auto tag, const char* name) -> const Type& {
    using Tag = typename decltype(tag)::type;
    // Creating and filling are separate steps, so a descriptor has an address the other can point
    // to before its members are in place.
    return plat::detail::DefineOnce<Tag>(
        [&]() -> Type& {
          return plat::TypeRegistry::Get().Register({name, "Test.Race", plat::TypeKind::Class});
        },
        &FillRace<Tag>);
  };
  return a ? define(std::type_identity<RaceA>{}, "Race.A") : define(std::type_identity<RaceB>{}, "Race.B");
}

TEST(SelfReferenceTest, FirstUseFromManyThreadsSeesOneCompleteDescriptor) {
  constexpr int kThreads = 8;
  // Holds the threads until 8 have arrived, so their calls to Race come close together.
  std::latch start(kThreads);
  std::vector<const Type*> seen(kThreads);
  std::vector<std::size_t> members(kThreads);
  {
    // jthread joins on destruction, so seen and members are ready to read once this scope closes.
    // The vectors are sized beforehand and a thread writes only its own index, so no lock is
    // needed.
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i)
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        const Type& t = Race(i % 2 == 0);
        seen[i] = &t;
        // One member here plus one on the type it names gives 2, provided both descriptors are
        // complete when the thread gets its reference.
        members[i] = t.Members().size() + t.Members()[0].type->Members().size();
      });
  }
  EXPECT_EQ(plat::TypeRegistry::Get().TypesOf("Test.Race").size(), 2u);
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(seen[i], &Race(i % 2 == 0));
    EXPECT_EQ(members[i], 2u);
    // Two hops, A to B to A or the reverse, must return to the same address.
    EXPECT_EQ(seen[i]->Members()[0].type->Members()[0].type, seen[i]);
  }
}

}  // namespace
