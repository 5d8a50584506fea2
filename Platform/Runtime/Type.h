#pragma once
// Type descriptors: what the runtime knows about a class, interface, enum or value type, whether
// it was compiled into the host (framework), built in (primitives), or registered later by a
// game-rules module (script or native). Descriptors live as long as the process and are never
// moved, so `const Type*` and `const Method*` may be cached freely. A descriptor is filled in
// (Add*) by whoever registered it, before other code can see it; lookups are then read-only.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace plat {

class Object;
class Value;
class Type;

namespace detail {
inline std::atomic<std::uint64_t> typeGeneration{1};
}

enum class TypeKind : std::uint8_t { Primitive, Struct, Enum, Class, Interface, Array, List, Map };
enum class TypeOrigin : std::uint8_t { Builtin, Framework, Module };
enum class Visibility : std::uint8_t { Public, Protected, Internal, Private };

// Member attributes the data service and JSON binding read.
enum class MemberFlags : std::uint32_t {
  None = 0,
  PrimaryKey = 1u << 0,
  Ignore = 1u << 1,
  ReadOnly = 1u << 2,
};
constexpr MemberFlags operator|(MemberFlags a, MemberFlags b) {
  return MemberFlags(std::uint32_t(a) | std::uint32_t(b));
}
constexpr bool Has(MemberFlags set, MemberFlags f) { return (std::uint32_t(set) & std::uint32_t(f)) != 0; }

// Member lookup filter: a member matches only when its staticness, its visibility and its kind
// are each in the set (so Instance alone finds nothing: no visibility is named).
enum class BindingFlags : std::uint32_t {
  None = 0,
  Instance = 1u << 0,
  Static = 1u << 1,
  Public = 1u << 2,
  NonPublic = 1u << 3,
  InvokeMethod = 1u << 4,
  GetField = 1u << 5,
  SetField = 1u << 6,
  GetProperty = 1u << 7,
  SetProperty = 1u << 8,
  Default = Instance | Static | Public | InvokeMethod | GetField | SetField | GetProperty | SetProperty,
};
constexpr BindingFlags operator|(BindingFlags a, BindingFlags b) {
  return BindingFlags(std::uint32_t(a) | std::uint32_t(b));
}
constexpr bool Has(BindingFlags set, BindingFlags f) { return (std::uint32_t(set) & std::uint32_t(f)) != 0; }

// Thunks are type-erased so that script and native modules can supply their own. The receiver
// is a Value (null for statics): a framework object, a script object, or a boxed struct.
using Invoker = std::function<Value(const Value& self, std::span<const Value> args)>;
using Getter = std::function<Value(const Value& self)>;
using Setter = std::function<void(const Value& self, const Value& v)>;
using Creator = std::function<Value(std::span<const Value> args)>;

struct EnumValue {
  std::string name;
  std::int64_t value;
};

struct Parameter {
  std::string name;
  const Type* type = nullptr;  // null: any
  // A callback parameter: the C++ signature the callback is called with (a script's function
  // arrives as one of that signature).
  const std::type_info* callback = nullptr;

  // Whether an argument fits well enough to pick an overload by: numbers fit numeric types
  // (integers also enums), null fits reference types, anything else its own type or a base.
  bool Accepts(const Value& v) const;
};

class Method {
 public:
  std::string name;
  std::vector<Parameter> params;
  const Type* returnType = nullptr;  // null: no result
  const Type* declaringType = nullptr;
  bool isStatic = false;
  bool isVirtual = false;
  Visibility visibility = Visibility::Public;
  // The result is a list of several results (a script receives them as separate values): the
  // form of out-parameters.
  bool spreadsResults = false;
  Invoker call;     // dispatches on the receiver's dynamic type, as a normal call does
  Invoker callOwn;  // runs this declaration even when a derived type overrides it

  std::size_t Arity() const { return params.size(); }
  Value Invoke(const Value& self, std::span<const Value> args) const;
  // The declaration itself, not an override ("base.Method(...)").
  Value InvokeOwn(const Value& self, std::span<const Value> args) const;
};

class Constructor {
 public:
  std::vector<Parameter> params;
  Visibility visibility = Visibility::Public;
  Creator create;

  std::size_t Arity() const { return params.size(); }
};

// A field or a property, in declaration order.
class Member {
 public:
  std::string name;
  const Type* type = nullptr;  // declared type
  const Type* declaringType = nullptr;
  bool isProperty = false;
  bool isStatic = false;
  Visibility visibility = Visibility::Public;
  MemberFlags flags = MemberFlags::None;
  Getter get;
  Setter set;  // empty: read-only
  // Writable native fields only: the field's address inside an object of the declaring type
  // (or one derived from it), and the field's C++ type. Lets readers that know the type write it
  // directly instead of through a Value and the setter.
  std::function<void*(Object& self)> address;
  const std::type_info* nativeType = nullptr;
  // A member holding a callback: its C++ signature.
  const std::type_info* callback = nullptr;

  bool CanRead() const { return bool(get); }
  bool CanWrite() const { return bool(set); }
  bool Is(MemberFlags f) const { return Has(flags, f); }
  Value Get(const Value& self) const;
  void Set(const Value& self, const Value& v) const;
};

class Type {
 public:
  struct Info {
    std::string fullName;  // "Ns.Outer+Inner"
    std::string assembly;  // code module holding it; framework types use "Tavorine"
    TypeKind kind = TypeKind::Class;
    TypeOrigin origin = TypeOrigin::Framework;
    const Type* base = nullptr;
    const std::type_info* native = nullptr;  // C++ type, when there is one
    const Type* element = nullptr;           // arrays and lists: the item type; maps: the value type
    const Type* key = nullptr;               // maps: the key type
  };
  explicit Type(Info info);
  Type(const Type&) = delete;
  Type& operator=(const Type&) = delete;

  const std::string& FullName() const { return fullName_; }
  const std::string& Name() const { return name_; }
  const std::string& Namespace() const { return namespace_; }
  const std::string& Assembly() const { return assembly_; }
  TypeKind Kind() const { return kind_; }
  TypeOrigin Origin() const { return origin_; }
  bool IsModule() const { return origin_ == TypeOrigin::Module; }
  bool IsEnum() const { return kind_ == TypeKind::Enum; }
  bool IsInterface() const { return kind_ == TypeKind::Interface; }
  bool IsClass() const { return kind_ == TypeKind::Class; }
  bool IsNested() const { return fullName_.find('+') != std::string::npos; }
  const Type* Base() const { return base_; }
  const std::vector<const Type*>& Interfaces() const { return interfaces_; }
  const std::type_info* Native() const { return native_; }
  const Type* Element() const { return element_; }
  const Type* Key() const { return key_; }

  // Same type, a subclass, or an implementer of `other` (interfaces of bases included).
  bool IsA(const Type& other) const;
  bool IsSubclassOf(const Type& other) const { return this != &other && IsA(other); }

  const std::vector<EnumValue>& EnumValues() const { return enumValues_; }
  const EnumValue* FindEnum(std::string_view name) const;
  const EnumValue* FindEnum(std::int64_t value) const;

  // Own declarations only, in declaration order.
  const std::deque<Method>& Methods() const { return methods_; }
  const std::deque<Member>& Members() const { return members_; }
  const std::deque<Constructor>& Constructors() const { return constructors_; }

  // Searches this type and its bases, then the interfaces they implement (members a module
  // reaches by an interface's name are declared on the interface). Null when nothing matches.
  const Method* FindMethod(std::string_view name, std::size_t arity,
                           BindingFlags flags = BindingFlags::Default) const;
  // Among the overloads of args.size() parameters, the first whose parameters accept the
  // arguments; none fitting: the first overload of that arity (so the call reports which
  // parameter is wrong); none of that arity: null.
  const Method* FindMethod(std::string_view name, std::span<const Value> args,
                           BindingFlags flags = BindingFlags::Default) const;
  const Member* FindMember(std::string_view name, BindingFlags flags = BindingFlags::Default) const;
  // The method FindMethod(name, args) picks for every argument list of `arity` arguments: the
  // only overload of that arity, or the first when the others take the same parameter types.
  // Null when none exists or when the argument types decide (different parameter types).
  const Method* SoleMethod(std::string_view name, std::size_t arity,
                           BindingFlags flags = BindingFlags::Default) const;
  // Whether any method of that name and staticness is visible under `flags`, whatever its arity.
  bool HasMethodNamed(std::string_view name, BindingFlags flags = BindingFlags::Default) const;
  // Fields and properties of the bases first, then this type's, each in declaration order.
  std::vector<const Member*> AllMembers() const;

  // Calls `name` with `args.size()` parameters; MissingMemberError when there is none.
  Value Call(const Value& self, std::string_view name, std::span<const Value> args) const;

  // Default construction (the registered parameterless constructor or creator).
  bool CanCreate() const;
  Value Create() const;
  // Picks the constructor by argument count, then by argument type; none or several fit: error.
  Value Create(std::span<const Value> args) const;
  // Create(), then the framework object of the result; TypeLoadError when it is not one.
  std::shared_ptr<Object> CreateObject() const;

  // Moves on whenever any descriptor gains a member, method, constructor, interface or enum
  // value, or an assembly is unloaded: what a caller cached from a look-up holds while it stays.
  static std::uint64_t Generation() { return detail::typeGeneration.load(std::memory_order_acquire); }
  static void Changed() { detail::typeGeneration.fetch_add(1, std::memory_order_acq_rel); }

  // ---- building (framework registration, script and native module hosts) ----
  Type& AddInterface(const Type& i);
  Type& AddEnumValue(std::string name, std::int64_t value);
  Method& AddMethod(Method m);
  Member& AddMember(Member m);
  Constructor& AddConstructor(Constructor c);
  Type& SetCreator(Creator c);  // default construction without a declared constructor

 private:
  std::string fullName_, name_, namespace_, assembly_;
  TypeKind kind_;
  TypeOrigin origin_;
  const Type* base_;
  const std::type_info* native_;
  const Type* element_;
  const Type* key_;
  std::vector<const Type*> interfaces_;
  std::vector<EnumValue> enumValues_;
  std::deque<Method> methods_;
  std::deque<Member> members_;
  std::deque<Constructor> constructors_;
  Creator creator_;
};

}  // namespace plat
