/*
 * Prepares an interpreter domain so that a module's Lua classes can derive from native classes,
 * trade callbacks with the host and work with vector and rotation values. The results go into the
 * LuaBindings that the domain hands out through Bindings(), except for the bridge factories, which
 * are added on the domain itself. HotfixBind::Init insists on a domain and then drives the steps
 * in order, the first of which is HotfixBindHelper::Init. The math members are separate: they
 * belong to the runtime's type descriptors, not to a domain, and are added once. The Reflect
 * methods offer the entry points by name, taking the domain as a Value.
 */
#include "Tavorine/Hotfix/Bind/HotfixBind.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Animation/Animation.h"
#include "Platform/Animation/Skeleton.h"
#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Runtime/ByName.h"
#include "Platform/Runtime/CallbackShapes.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeOf.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Platform/Scene/AsyncOperation.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Transform.h"
#include "Platform/UI/EventData.h"
#include "Tavorine/Core/Interfaces/IAudioService.h"
#include "Tavorine/Hotfix/Bind/CrossBindingAdaptors.h"
#include "Tavorine/Hotfix/Lua/LuaDomain.h"
#include "Tavorine/Core/Types/NetEvent.h"
#include "Tavorine/Core/Types/Packet.h"
#include "Tavorine/Services/Net/Session/ProtocolResolverCallback.h"
#include "Tavorine/Services/UI/UIAdaptors.h"
#include "Tavorine/Services/UI/UIInfo.h"

namespace Tavorine {
namespace {

using Kind = LuaBindings::Kind;
using plat::Value;
using Bytes = std::vector<std::uint8_t>;
using InfoPtr = std::shared_ptr<UIInfo>;

// A shape with the C++ signatures the host's callbacks of that shape have; the first is logged.
template <class Sig, class... Aliases>
void Shape(LuaBindings& b, Kind kind, const char* name) {
  // Signatures are told apart by typeid. void(std::string) and void(const std::string&) are
  // different function types with different typeids, so each form a host callback may be declared
  // with has to be listed, the extra ones as aliases under the same name.
  b.AddShape(kind, typeid(Sig), name);
  (b.AddShapeAlias(typeid(Aliases), name), ...);
}

// target is the delegate type's name, Sig gives the shape, and wraps gives the signature of the
// wrapped callable. The rows in LaterShapes pass the same signature for both; where wraps is none,
// Sig is void() too.
template <class Sig>
void Convertor(LuaBindings& b, const char* target, const std::type_info& wraps) {
  b.AddConvertor(target, typeid(Sig), wraps);
}

// Covered is a holder struct such as BehaviourBinderAdaptor. Its static BaseType() is the
// framework class that module classes name as their base, and the factory is registered for that
// type. The name is used for the log entry alone.
template <class Covered>
void Adaptor(LuaDomain& d, const char* name, BridgeFactory make) {
  d.AddBridgeFactory(Covered::BaseType(), std::move(make));
  d.Bindings().Log(Kind::Adaptor, name);
}

// A row whose types live in a client library (its lists, the world map's province names):
// registered with the signatures that library declared, and left out when it is not linked.
void Declared(LuaBindings& b, Kind kind, const char* name) {
  const auto* sigs = plat::FindCallbackShape(name);
  // An empty list has to be caught as well as a null answer, because front() below needs at least
  // one element.
  if (!sigs || sigs->empty()) return;
  b.AddShape(kind, *sigs->front(), name);
  // Starts at 1 because entry 0 is already registered as the shape itself. With three declared
  // signatures, entry 0 is the shape and entries 1 and 2 become its aliases.
  for (std::size_t i = 1; i < sigs->size(); ++i) b.AddShapeAlias(*(*sigs)[i], name);
}

// Uses the first declared signature both as shape and as wrapped signature, the same one Declared
// registers as the main shape of that name. When the library is not linked, the shape and its
// convertor are left out together.
void DeclaredConvertor(LuaBindings& b, const char* target, const char* shape) {
  if (const auto* sigs = plat::FindCallbackShape(shape); sigs && !sigs->empty())
    b.AddConvertor(target, *sigs->front(), *sigs->front());
}

using SceneObject = plat::Weak<plat::GameObject>;
using IntPair = std::pair<int, int>;
using IntListPair = std::pair<int, std::vector<Value>>;

// Table A, rows registered by the first step.
void FirstShapes(LuaBindings& b) {
  constexpr Kind M = Kind::MethodShape;
  Declared(b, M, "HUDUI");
  Shape<void(int, int)>(b, M, "integer, integer");
  // Scene objects, assets and module objects cross as values; the host's own callbacks hand a
  // scene object over as a handle that tests false once it is destroyed.
  Shape<void(Value), void(SceneObject), void(plat::GameObject*)>(b, M, "scene object");
  Shape<void(AudioHandlerPtr)>(b, M, "AudioHandler");
  Shape<void(bool)>(b, M, "bool");
  Shape<void(std::int64_t)>(b, M, "64-bit integer");
  // Has the same C++ signature as the scene object row, void(Value). Such rows differ only in
  // their name, which says what the Value is expected to hold; nothing in the signature enforces
  // it.
  Shape<void(Value)>(b, M, "IAsset");
  Shape<void(std::string), void(const std::string&)>(b, M, "text");
  Shape<void(float)>(b, M, "float");
  Shape<void(plat::Vector3), void(const plat::Vector3&)>(b, M, "3-D vector");
  Shape<void(float, float)>(b, M, "float, float");
  Shape<void(float, float, float)>(b, M, "float, float, float");
  Shape<void(int, int, std::string, std::string), void(int, int, const std::string&, const std::string&)>(
      b, M, "integer, integer, text, text");
  Declared(b, M, "bool, HUDUI");
  Shape<void(NetEvent, int)>(b, M, "NetEvent, integer");
  Shape<void(plat::Transform*)>(b, M, "transform");
  // What a connection hands the module: each received frame.
  Shape<void(Bytes), void(const Bytes&), void(const Packet&)>(b, M, "memory stream");
  Shape<void(int)>(b, M, "integer");
  Shape<void(int, plat::Transform*)>(b, M, "integer, transform");
  Shape<void(Value, plat::Transform*)>(b, M, "any-object, transform");
  // The reference and pointer forms are separate signatures, so both are listed. The event trigger
  // and click listener convertors in LaterShapes use the reference form.
  Shape<void(plat::PointerEventData&), void(plat::PointerEventData*)>(b, M, "pointer event data");
  Shape<void(plat::Vector2), void(const plat::Vector2&)>(b, M, "2-D vector");
  Declared(b, M, "PageView.ListItem");
  Declared(b, M, "ScrollView.ScrollItem");
  Shape<void(int, plat::Vector3), void(int, const plat::Vector3&)>(b, M, "integer, 3-D vector");
}

// The rest of table A, tables B and C.
void LaterShapes(LuaBindings& b) {
  // The kind follows the return type: the rows under M that spell out a signature return void, and
  // those under F return a value.
  constexpr Kind M = Kind::MethodShape, F = Kind::FunctionShape;
  Shape<void(std::int64_t, std::int64_t)>(b, M, "64-bit integer, 64-bit integer");
  Declared(b, M, "sequence player");
  Shape<void(NetEvent)>(b, M, "NetEvent");
  Shape<void(int, int, float)>(b, M, "integer, integer, float");
  Shape<void(InfoPtr), void(const InfoPtr&)>(b, M, "UIInfo");
  Shape<void(Value)>(b, M, "dictionary from 64-bit integer to interpreted object");
  Shape<void(Value)>(b, M, "interpreted object");
  Shape<void(Value, Value)>(b, M, "scene object, module message");
  // The alias covers a host callback that passes a real std::map of weak scene object handles
  // instead of a dictionary wrapped in a Value.
  Shape<void(Value), void(std::map<std::string, SceneObject>)>(b, M, "dictionary from text to scene object");
  Shape<void(Value)>(b, M, "dictionary from text to IAsset");
  Shape<void(Value, Value)>(b, M, "scene object, interpreted object");
  Shape<void(const plat::AsyncOperation&), void(plat::AsyncOperation*)>(b, M, "engine asynchronous operation");
  Declared(b, M, "MarchLine");
  Shape<void(plat::BaseEventData&), void(plat::BaseEventData*)>(b, M, "base event data");
  Shape<void(plat::AxisEventData&), void(plat::AxisEventData*)>(b, M, "axis event data");
  Shape<void(Value)>(b, M, "module message");
  Declared(b, M, "ListView.ListItem");
  Declared(b, M, "ProvinceName");
  Shape<void(const plat::TrackEntry*)>(b, M, "skeletal-animation track entry");
  Declared(b, M, "ManorItem");
  Shape<void(plat::Animation*)>(b, M, "animation object");
  Declared(b, M, "ManorLod3Data");
  Shape<void(Value)>(b, M, "list of interpreted objects");
  Shape<void(std::int64_t, std::int64_t, std::string), void(std::int64_t, std::int64_t, const std::string&)>(
      b, M, "64-bit integer, 64-bit integer, text");
  Declared(b, M, "task");
  // Registered again by this step.
  Shape<void(int, int)>(b, M, "integer, integer");
  Shape<void(AudioHandlerPtr)>(b, M, "AudioHandler");
  Shape<void(bool)>(b, M, "bool");
  Shape<void(std::int64_t)>(b, M, "64-bit integer");
  Shape<void(Value)>(b, M, "IAsset");
  Shape<void(float)>(b, M, "float");
  Shape<void(float, float)>(b, M, "float, float");
  Shape<void(float, float, float)>(b, M, "float, float, float");
  // The repeated rows give only the main signature. The aliases of this row, of the memory stream
  // row and of the pointer event data row are listed in FirstShapes alone.
  Shape<void(int, int, std::string, std::string)>(b, M, "integer, integer, text, text");
  Declared(b, M, "bool, HUDUI");
  Shape<void(NetEvent, int)>(b, M, "NetEvent, integer");
  Shape<void(plat::Transform*)>(b, M, "transform");
  Shape<void(Bytes)>(b, M, "memory stream");
  Shape<void(int)>(b, M, "integer");
  Shape<void(plat::PointerEventData&)>(b, M, "pointer event data");

  Shape<Value(const plat::Type*)>(b, F, "type descriptor -> any-object");
  // The span only borrows the bytes, so a callback of this shape must copy whatever it wants to
  // keep after it returns. An empty optional means that it has no NetPackInfo to give.
  Shape<std::optional<NetPackInfo>(std::span<const std::uint8_t>)>(b, F, "byte segment -> NetPackInfo");
  Shape<Value()>(b, F, "none -> interpreted object");
  Shape<std::int64_t(Value)>(b, F, "module message -> 64-bit integer");
  Shape<int(Value, Value)>(b, F, "interpreted object, interpreted object -> integer");
  Shape<bool(Value)>(b, F, "interpreted object -> bool");
  Shape<bool(int)>(b, F, "integer -> bool");
  Shape<int(IntPair, IntPair), int(const IntPair&, const IntPair&)>(
      b, F, "pair (integer, integer), pair (integer, integer) -> integer");
  Shape<int(std::int64_t, std::int64_t)>(b, F, "64-bit integer, 64-bit integer -> integer");
  Declared(b, F, "ListView.ListItem -> text");
  Declared(b, F, "ListView.ListItem -> float");
  // The page view's item size and name callbacks, which the tables leave out: without them a
  // module that ran the set-up could not fill a page view.
  Declared(b, F, "PageView.ListItem -> text");
  Declared(b, F, "PageView.ListItem -> float");
  Shape<int(Value, Value)>(b, F, "module message, module message -> integer");
  Shape<int(int, int)>(b, F, "integer, integer -> integer");
  Shape<float()>(b, F, "none -> float");
  // This pair crosses as a single Value, unlike the IntPair and IntListPair rows, so the signature
  // is the same bool(Value) as in the interpreted object and module message predicates.
  Shape<bool(Value)>(b, F, "pair (integer, interpreted object) -> bool");
  Shape<bool(std::int64_t)>(b, F, "64-bit integer -> bool");
  Shape<bool(std::string), bool(const std::string&)>(b, F, "text -> bool");
  // The by-value form may copy two whole lists for each comparison; the alias admits comparers
  // that take the pairs by const reference.
  Shape<int(IntListPair, IntListPair), int(const IntListPair&, const IntListPair&)>(
      b, F, "pair (integer, list of interpreted objects), pair (integer, list of interpreted objects) -> integer");
  Shape<bool()>(b, F, "none -> bool");
  Shape<bool(Value)>(b, F, "module message -> bool");
  Declared(b, F, "embedded web view -> bool");

  // Stands for a callable with no parameters and no result. Holding a reference is enough, since
  // type_info objects live until the program ends.
  const std::type_info& none = typeid(void());
  Convertor<Value(const plat::Type*)>(b, "CreateInstance", typeid(Value(const plat::Type*)));
  Convertor<std::optional<NetPackInfo>(std::span<const std::uint8_t>)>(
      b, "ProtocolResolverDelegate", typeid(std::optional<NetPackInfo>(std::span<const std::uint8_t>)));
  Convertor<void()>(b, "UnityAction", none);
  Convertor<void(InfoPtr)>(b, "OnShowUI", typeid(void(InfoPtr)));
  Convertor<void(int)>(b, "UnityAction<int>", typeid(void(int)));
  Convertor<std::int64_t(Value)>(b, "SprotoTypeDeserialize.gen_key_func", typeid(std::int64_t(Value)));
  // Each delegate type needs its own row even where signatures agree. Comparison<object> and
  // Comparison<message> both use int(Value, Value), just as Predicate<object> and
  // Predicate<message> both use bool(Value).
  Convertor<int(Value, Value)>(b, "Comparison<object>", typeid(int(Value, Value)));
  Convertor<bool(Value)>(b, "Predicate<object>", typeid(bool(Value)));
  Convertor<void(InfoPtr)>(b, "OnCloseUI", typeid(void(InfoPtr)));
  Convertor<void(bool)>(b, "UnityAction<bool>", typeid(void(bool)));
  Convertor<void()>(b, "TweenCallback", none);
  Convertor<bool(int)>(b, "Predicate<int>", typeid(bool(int)));
  Convertor<int(IntPair, IntPair)>(b, "Comparison<KeyValuePair<int,int>>", typeid(int(IntPair, IntPair)));
  Convertor<void(std::string)>(b, "UnityAction<string>", typeid(void(std::string)));
  Convertor<int(std::int64_t, std::int64_t)>(b, "Comparison<long>", typeid(int(std::int64_t, std::int64_t)));
  DeclaredConvertor(b, "ListView.FuncTab.ReturnString", "ListView.ListItem -> text");
  DeclaredConvertor(b, "ListView.FuncTab.ReturnFloat", "ListView.ListItem -> float");
  Convertor<int(Value, Value)>(b, "Comparison<message>", typeid(int(Value, Value)));
  Convertor<void(float)>(b, "UnityAction<float>", typeid(void(float)));
  Convertor<int(int, int)>(b, "Comparison<int>", typeid(int(int, int)));
  Convertor<void(plat::PointerEventData&)>(b, "UIEventTrigger.EventTriggerCB1", typeid(void(plat::PointerEventData&)));
  Convertor<void(plat::BaseEventData&)>(b, "UIEventTrigger.EventTriggerCB2", typeid(void(plat::BaseEventData&)));
  Convertor<void(plat::AxisEventData&)>(b, "UIEventTrigger.EventTriggerCB3", typeid(void(plat::AxisEventData&)));
  Convertor<float()>(b, "DOGetter<float>", typeid(float()));
  Convertor<void(float)>(b, "DOSetter<float>", typeid(void(float)));
  Convertor<void(plat::Vector2)>(b, "UnityAction<Vector2>", typeid(void(plat::Vector2)));
  Convertor<void(const plat::TrackEntry*)>(b, "Spine.AnimationState.TrackEntryDelegate",
                                           typeid(void(const plat::TrackEntry*)));
  Convertor<bool(std::int64_t)>(b, "Predicate<long>", typeid(bool(std::int64_t)));
  Convertor<bool(std::string)>(b, "Predicate<string>", typeid(bool(std::string)));
  Convertor<int(IntListPair, IntListPair)>(b, "Comparison<KeyValuePair<int,List<object>>>",
                                           typeid(int(IntListPair, IntListPair)));
  Convertor<void(plat::PointerEventData&)>(b, "UIClickListener.EventTriggerCB1", typeid(void(plat::PointerEventData&)));
  Convertor<bool(Value)>(b, "Predicate<message>", typeid(bool(Value)));
  DeclaredConvertor(b, "WebView.ShouldClose", "embedded web view -> bool");
}

// ---- the math value types' members ----

template <class T>
const T& Self(const Value& v) {
  // The result refers to the object that v gives access to and is no copy, so it must not be kept
  // longer than v.
  if (const T* p = v.Get<T>()) return *p;
  // Has to leave by an exception: the function has no value to return once v turns out to hold
  // another type.
  v.ThrowCast(plat::TypeOf<T>());
}

template <class T>
const T& Arg(std::span<const Value> a, std::size_t i) {
  // Indexing a span is unchecked, so i must stay below the arity the member is registered with in
  // Function.
  return Self<T>(a[i]);
}

void Property(plat::Type& t, const char* name, std::function<Value(const Value&)> get) {
  plat::Member m;
  m.name = name;
  m.isProperty = true;
  // Declared as the general object type because the helper is not told what get returns: magnitude
  // yields a number, while normalized yields a vector.
  m.type = &plat::Object::StaticType();
  m.get = std::move(get);
  t.AddMember(std::move(m));
}

// Adds a read-only constant of the type's own kind, such as Vector3.zero. The getter ignores its
// receiver and returns a copy of the captured value, so a caller that changes its result leaves
// the constant as it was.
void StaticValue(plat::Type& t, const char* name, Value v) {
  plat::Member m;
  m.name = name;
  m.isProperty = true;
  m.isStatic = true;
  m.type = &t;
  m.get = [v](const Value&) { return v; };
  t.AddMember(std::move(m));
}

// Adds one overload, described by name and parameter count only; the parameters get no types or
// names. Argument types are therefore checked when f runs, by Arg or As. Two overloads of one name
// need different counts to be told apart, as with the two Euler forms.
void Function(plat::Type& t, const char* name, std::size_t arity, std::function<Value(std::span<const Value>)> f,
              bool isStatic = true) {
  plat::Method m;
  m.name = name;
  m.params.resize(arity);
  m.isStatic = isStatic;
  m.returnType = &plat::Object::StaticType();
  if (isStatic) {
    m.call = [f](const Value&, std::span<const Value> a) { return f(a); };
  } else {
    // Instance methods get the receiver as their first argument.
    m.call = [f](const Value& self, std::span<const Value> a) {
      std::vector<Value> all{self};
      all.insert(all.end(), a.begin(), a.end());
      return f(all);
    };
  }
  // Both ways of calling the method share one callable, so they give the same result.
  m.callOwn = m.call;
  t.AddMethod(std::move(m));
}

void AddVector3Members() {
  using V = plat::Vector3;
  // TypeOf hands out a const descriptor, yet members have to be added to it. The cast is valid
  // only as long as the descriptor was not itself defined const. The additions are seen by
  // everything that uses this type, not by one domain.
  auto& t = const_cast<plat::Type&>(plat::TypeOf<V>());
  // x, y and z are the runtime's own component members.
  Property(t, "magnitude", [](const Value& s) { return Value(Self<V>(s).magnitude()); });
  // Avoids the square root: for (3, 4, 0) this is 25, where magnitude is 5. Comparing squared
  // lengths gives the same order as comparing lengths.
  Property(t, "sqrMagnitude", [](const Value& s) { return Value(Self<V>(s).sqrMagnitude()); });
  Property(t, "normalized", [](const Value& s) { return Value(Self<V>(s).normalized()); });
  Function(t, "Dot", 2, [](auto a) { return Value(V::Dot(Arg<V>(a, 0), Arg<V>(a, 1))); });
  Function(t, "Cross", 2, [](auto a) { return Value(V::Cross(Arg<V>(a, 0), Arg<V>(a, 1))); });
  Function(t, "Distance", 2, [](auto a) { return Value(V::Distance(Arg<V>(a, 0), Arg<V>(a, 1))); });
  Function(t, "Angle", 2, [](auto a) { return Value(V::Angle(Arg<V>(a, 0), Arg<V>(a, 1))); });
  Function(t, "Normalize", 1, [](auto a) { return Value(V::Normalize(Arg<V>(a, 0))); });
  Function(t, "Magnitude", 1, [](auto a) { return Value(V::Magnitude(Arg<V>(a, 0))); });
  // The template keyword is needed because the lambda takes its argument as auto, which makes a[2]
  // a dependent expression; without it the < would be parsed as a comparison.
  Function(t, "Lerp", 3, [](auto a) { return Value(V::Lerp(Arg<V>(a, 0), Arg<V>(a, 1), a[2].template As<float>())); });
  Function(t, "Scale", 2, [](auto a) { return Value(V::Scale(Arg<V>(a, 0), Arg<V>(a, 1))); });
  Function(t, "Equals", 2, [](auto a) { return Value(Arg<V>(a, 0) == Arg<V>(a, 1)); });
  // The first entry spells out std::pair so that the element type of the list can be deduced; the
  // braced entries after it are converted to that type. The constants are copied at this point,
  // which is normally during static initialization, so they must already hold their values by
  // then.
  for (auto [name, v] : {std::pair{"zero", V::zero}, {"one", V::one}, {"up", V::up}, {"down", V::down},
                         {"left", V::left}, {"right", V::right}, {"forward", V::forward}, {"back", V::back}})
    StaticValue(t, name, Value(v));
}

void AddQuaternionMembers() {
  using Q = plat::Quaternion;
  using V = plat::Vector3;
  auto& t = const_cast<plat::Type&>(plat::TypeOf<Q>());
  // x, y, z and w are the runtime's own component members.
  Property(t, "eulerAngles", [](const Value& s) { return Value(Self<Q>(s).eulerAngles()); });
  // Takes three separate angles. The overload below takes the same angles in one vector, and the
  // argument count, 3 or 1, decides between them.
  Function(t, "Euler", 3, [](auto a) {
    return Value(Q::Euler(a[0].template As<float>(), a[1].template As<float>(), a[2].template As<float>()));
  });
  Function(t, "Euler", 1, [](auto a) { return Value(Q::Euler(Arg<V>(a, 0))); });
  // The angle comes first and the axis second; swapping them fails on the argument types.
  Function(t, "AngleAxis", 2, [](auto a) { return Value(Q::AngleAxis(a[0].template As<float>(), Arg<V>(a, 1))); });
  Function(t, "Angle", 2, [](auto a) { return Value(Q::Angle(Arg<Q>(a, 0), Arg<Q>(a, 1))); });
  Function(t, "Dot", 2, [](auto a) { return Value(Q::Dot(Arg<Q>(a, 0), Arg<Q>(a, 1))); });
  Function(t, "Inverse", 1, [](auto a) { return Value(Q::Inverse(Arg<Q>(a, 0))); });
  Function(t, "Slerp", 3, [](auto a) { return Value(Q::Slerp(Arg<Q>(a, 0), Arg<Q>(a, 1), a[2].template As<float>())); });
  Function(t, "LookRotation", 1, [](auto a) { return Value(Q::LookRotation(Arg<V>(a, 0))); });
  StaticValue(t, "identity", Value(Q::identity));
  // Made from its components: plat.Quaternion(x, y, z, w).
  plat::Constructor c;
  // Only the count is recorded, as in Function. The four arguments are read as floats in the order
  // x, y, z, w when create runs.
  c.params.resize(4);
  c.create = [](std::span<const Value> a) {
    return Value(Q(a[0].As<float>(), a[1].As<float>(), a[2].As<float>(), a[3].As<float>()));
  };
  t.AddConstructor(std::move(c));
}

// Offers less than the 3-D vector does: there is no Cross, Normalize, Magnitude, Scale or Equals,
// and no forward or back constant. A module normalizes a 2-D vector through the normalized
// property.
void AddVector2Members() {
  using V = plat::Vector2;
  auto& t = const_cast<plat::Type&>(plat::TypeOf<V>());
  // x and y are the runtime's own component members.
  Property(t, "magnitude", [](const Value& s) { return Value(Self<V>(s).magnitude()); });
  Property(t, "sqrMagnitude", [](const Value& s) { return Value(Self<V>(s).sqrMagnitude()); });
  Property(t, "normalized", [](const Value& s) { return Value(Self<V>(s).normalized()); });
  Function(t, "Dot", 2, [](auto a) { return Value(V::Dot(Arg<V>(a, 0), Arg<V>(a, 1))); });
  Function(t, "Distance", 2, [](auto a) { return Value(V::Distance(Arg<V>(a, 0), Arg<V>(a, 1))); });
  Function(t, "Angle", 2, [](auto a) { return Value(V::Angle(Arg<V>(a, 0), Arg<V>(a, 1))); });
  Function(t, "Lerp", 3, [](auto a) { return Value(V::Lerp(Arg<V>(a, 0), Arg<V>(a, 1), a[2].template As<float>())); });
  for (auto [name, v] : {std::pair{"zero", V::zero}, {"one", V::one}, {"up", V::up}, {"down", V::down},
                         {"left", V::left}, {"right", V::right}})
    StaticValue(t, name, Value(v));
}

// Called from the initializer of kMathMembers and again from RegisterValueTypeBinder. The flag
// turns the later call into a no-op; without it the same members would be added to the descriptors
// a second time.
void AddMathMembers() {
  static std::once_flag once;
  std::call_once(once, [] {
    AddVector3Members();
    AddQuaternionMembers();
    AddVector2Members();
  });
}

// The members are plain by-name members, there from the start; the binders add the operators.
[[maybe_unused]] const bool kMathMembers = (AddMathMembers(), true);

// Turns the by-name argument into a plain pointer, with a null Value becoming nullptr so that each
// entry point can apply its own rule for a missing domain. The pointer owns nothing: the local
// shared_ptr ends here, so the caller's Value has to keep the domain alive during the call.
LuaDomain* DomainArg(const Value& v) {
  if (v.IsNull()) return nullptr;
  auto d = v.Cast<std::shared_ptr<LuaDomain>>();
  return d.get();
}

}  // namespace

void HotfixBindHelper::Init(LuaDomain* domain) {
  // A missing domain is accepted silently here, whereas HotfixBind's own steps raise an error
  // through Need.
  if (!domain) return;
  (void)Sproto::SprotoByNameLinked();
  LuaDomain& d = *domain;
  // Each row pairs a holder struct with a factory for its nested Adaptor class. The two must come
  // from the same holder, or a module class would get a bridge built for a different base.
  Adaptor<Sproto::ProtocolBaseAdaptor>(d, "Sproto.ProtocolBaseAdaptor", BridgeFactoryOf<Sproto::ProtocolBaseAdaptor::Adaptor>(d));
  Adaptor<Sproto::SprotoTypeBaseAdaptor>(d, "Sproto.SprotoTypeBaseAdaptor",
                                         BridgeFactoryOf<Sproto::SprotoTypeBaseAdaptor::Adaptor>(d));
  Adaptor<UIPopValueAdaptor>(d, "Tavorine.UIPopValueAdaptor", BridgeFactoryOf<UIPopValueAdaptor::Adaptor>(d));
  Adaptor<BehaviourBinderAdaptor>(d, "Tavorine.BehaviourBinderAdaptor", BridgeFactoryOf<BehaviourBinderAdaptor::Adaptor>(d));
  Adaptor<GameViewAdaptor>(d, "Tavorine.GameViewAdaptor", BridgeFactoryOf<GameViewAdaptor::Adaptor>(d));
  Adaptor<ScenoLikeEntityAdaptor>(d, "Tavorine.ScenoLikeEntityAdaptor", BridgeFactoryOf<ScenoLikeEntityAdaptor::Adaptor>(d));
  Adaptor<ViewBinderAdaptor>(d, "Tavorine.ViewBinderAdaptor", BridgeFactoryOf<ViewBinderAdaptor::Adaptor>(d));
  FirstShapes(d.Bindings());
}

// Changes no method: a target that is found is only written to the log, and one that is not found
// is skipped without an error, so the rest of the list still runs.
void RegisterRedirections(LuaDomain& domain, std::span<const Redirection> targets) {
  for (const Redirection& r : targets) {
    // Find may answer null, and that test has to come first because Offers takes the type by
    // reference. Both member kinds are then tried, since the list mixes static operations such as
    // rcjson.ToObject with ones called on an object such as QueryRecord.
    const plat::Type* t = plat::TypeRegistry::Get().Find(r.type);
    // A type whose by-name face is not linked into this program offers nothing to redirect; a
    // module calling it meets the error naming type and member.
    if (!t || (!plat::byname::Offers(*t, r.method, plat::byname::MemberKind::Method) &&
               !plat::byname::Offers(*t, r.method, plat::byname::MemberKind::StaticMethod)))
      continue;
    // Joins type and method with a dot, for example Tavorine.ITable.QueryRecord. The explicit
    // std::string is needed because a const char* cannot be added to a string literal.
    domain.Bindings().Log(LuaBindings::Kind::Redirection, std::string(r.type) + "." + r.method);
  }
}

// A null argument passes through DomainArg as nullptr, so calling Init by name without a domain
// does nothing.
void HotfixBindHelper::Reflect(plat::TypeBuilder<HotfixBindHelper>& t) {
  t.StaticFn("Init", [](const Value& domain) { Init(DomainArg(domain)); }).Names({"appdomain"});
}

}  // namespace Tavorine

namespace HotfixBind {

using Tavorine::LuaDomain;

namespace {
// Gives a usable reference or throws. The text starts with what, as in "HotfixBind.Init: no
// interpreter domain", and claims that nothing was registered, so callers must use it before they
// register anything.
LuaDomain& Need(LuaDomain* domain, const char* what) {
  if (!domain)
    throw plat::InvalidOperationError(std::string(what) +
                                      ": no interpreter domain (the reflection mode has none); nothing was registered");
  return *domain;
}
}  // namespace

void HotfixBind::Init(LuaDomain* domain) {
  // Has to come before the helper's Init, which would return quietly on null and leave the error
  // to be raised by a later step under that step's name.
  LuaDomain& d = Need(domain, "HotfixBind.Init");
  Tavorine::HotfixBindHelper::Init(&d);
  RegisterValueTypeBinder(&d);
  RegisterMethodRedirection(&d);
  RegisterDelegates(&d);
}

void HotfixBind::RegisterValueTypeBinder(LuaDomain* domain) {
  LuaDomain& d = Need(domain, "HotfixBind.RegisterValueTypeBinder");
  // Makes sure the members exist before the types are bound, even if this is reached before the
  // static initializer of kMathMembers has run; otherwise it does nothing.
  Tavorine::AddMathMembers();
  d.Bindings().BindValueType(plat::ValueKind::Vector3, "plat.Vector3");
  d.Bindings().BindValueType(plat::ValueKind::Quaternion, "plat.Quaternion");
  d.Bindings().BindValueType(plat::ValueKind::Vector2, "plat.Vector2");
}

// Skips Need as well, so a null domain raises no error here, unlike in the other steps.
void HotfixBind::RegisterCrossBindingAdaptor(LuaDomain*) {}

void HotfixBind::RegisterMethodRedirection(LuaDomain* domain) {
  LuaDomain& d = Need(domain, "HotfixBind.RegisterMethodRedirection");
  // The generic operations are offered by name in forms that take the record type as an
  // argument (data:QueryRecord(key, RecordClass), rcjson.ToObject(text, RecordClass),
  // connection:ORM(RecordClass)); in this order: the JSON mapper's, the data module's and its
  // tables', the database connection's.
  static constexpr Tavorine::Redirection kRedirected[] = {
      {"Tavorine.rcjson", "ToObject"},           {"Tavorine.IDataService", "QueryRecord"},
      {"Tavorine.IDataService", "QueryRecords"}, {"Tavorine.IDataService", "QueryTable"},
      {"Tavorine.ITable", "QueryRecord"},        {"Tavorine.ITable", "QueryRecords"},
      {"Tavorine.OrmConnection", "ORM"}};
  // The array converts to a span that keeps its order, so the log entries follow the order of the
  // list.
  Tavorine::RegisterRedirections(d, kRedirected);
}

// Does not replace the first step. LaterShapes leaves out rows such as text and the 2-D vector,
// yet its UnityAction<string> and UnityAction<Vector2> convertors use the signatures
// void(std::string) and void(plat::Vector2), which only FirstShapes registers.
// HotfixBindHelper::Init should therefore have run on the same domain.
void HotfixBind::RegisterDelegates(LuaDomain* domain) {
  LuaDomain& d = Need(domain, "HotfixBind.RegisterDelegates");
  Tavorine::LaterShapes(d.Bindings());
}

// Each wrapper converts its argument with DomainArg and calls the static method of the same name.
// A null domain therefore ends in the error from Need, except for RegisterCrossBindingAdaptor,
// which ignores it.
void HotfixBind::Reflect(plat::TypeBuilder<HotfixBind>& t) {
  using Tavorine::DomainArg;
  t.StaticFn("Init", [](const plat::Value& d) { Init(DomainArg(d)); }).Names({"appdomain"});
  t.StaticFn("RegisterValueTypeBinder", [](const plat::Value& d) { RegisterValueTypeBinder(DomainArg(d)); })
      .Names({"appdomain"});
  t.StaticFn("RegisterCrossBindingAdaptor", [](const plat::Value& d) { RegisterCrossBindingAdaptor(DomainArg(d)); })
      .Names({"appdomain"});
  t.StaticFn("RegisterMethodRedirection", [](const plat::Value& d) { RegisterMethodRedirection(DomainArg(d)); })
      .Names({"appdomain"});
  t.StaticFn("RegisterDelegates", [](const plat::Value& d) { RegisterDelegates(DomainArg(d)); }).Names({"appdomain"});
}

}  // namespace HotfixBind
