/*
 * Name look-ups, hierarchy tests and building steps of type descriptors. Each method or member
 * look-up hands one recursive search a predicate that filters by name, visibility and staticness,
 * and sometimes collects state across the whole walk. Types and parameter types are compared by
 * descriptor address, so one type must have one descriptor. The Add steps also move the
 * process-wide generation on, which outdates look-ups cached elsewhere.
 */
#include "Platform/Runtime/Type.h"

#include "Platform/Runtime/Value.h"

#include <algorithm>

namespace plat {

Type::Type(Info info)
    : fullName_(std::move(info.fullName)),
      assembly_(std::move(info.assembly)),
      kind_(info.kind),
      origin_(info.origin),
      base_(info.base),
      native_(info.native),
      element_(info.element),
      key_(info.key) {
  // "Ns.Sub.Outer+Inner": the namespace ends at the last dot before the first '+'.
  std::string_view full = fullName_;
  // For "Ns.Sub.Outer+Inner", plus is 12 and the last dot before it is 6, giving namespace
  // "Ns.Sub" and name "Inner". Without a '+', plus is npos and substr takes the whole name;
  // without a dot the namespace stays empty.
  std::size_t plus = full.find('+');
  std::size_t dot = full.substr(0, plus).rfind('.');
  if (dot != std::string_view::npos) namespace_ = std::string(full.substr(0, dot));
  std::size_t last = full.find_last_of(".+");
  name_ = std::string(last == std::string_view::npos ? full : full.substr(last + 1));
}

bool Type::IsA(const Type& other) const {
  for (const Type* t = this; t; t = t->base_) {
    if (t == &other) return true;
    // The recursion also covers interfaces that an interface itself extends.
    for (const Type* i : t->interfaces_)
      if (i->IsA(other)) return true;
  }
  return false;
}

const EnumValue* Type::FindEnum(std::string_view name) const {
  for (const auto& e : enumValues_)
    if (e.name == name) return &e;
  return nullptr;
}

// When several names share a value, the one added first is returned.
const EnumValue* Type::FindEnum(std::int64_t value) const {
  for (const auto& e : enumValues_)
    if (e.value == value) return &e;
  return nullptr;
}

namespace {
bool VisibleBy(Visibility v, BindingFlags f) {
  // Protected, Internal and Private all count as NonPublic.
  return v == Visibility::Public ? Has(f, BindingFlags::Public) : Has(f, BindingFlags::NonPublic);
}
bool StaticnessBy(bool isStatic, BindingFlags f) {
  return isStatic ? Has(f, BindingFlags::Static) : Has(f, BindingFlags::Instance);
}

// This type and its bases first, then the interfaces of each, depth first.
template <class Item, class Items, class Pred>
const Item* Search(const Type* start, Items items, Pred&& pred) {
  for (const Type* t = start; t; t = t->Base())
    for (const Item& m : (t->*items)())
      if (pred(m)) return &m;
  // Runs only after the whole base chain has failed, so a base class's declaration wins over an
  // interface's. An interface reachable by two paths is visited twice, so predicates must tolerate
  // seeing an item again.
  for (const Type* t = start; t; t = t->Base())
    for (const Type* i : t->Interfaces())
      if (const Item* m = Search<Item>(i, items, pred)) return m;
  return nullptr;
}

bool MethodMatches(const Method& m, std::string_view name, BindingFlags flags) {
  return m.name == name && VisibleBy(m.visibility, flags) && StaticnessBy(m.isStatic, flags);
}

}  // namespace

const Method* Type::FindMethod(std::string_view name, std::size_t arity, BindingFlags flags) const {
  if (!Has(flags, BindingFlags::InvokeMethod)) return nullptr;
  return Search<Method>(this, &Type::Methods, [&](const Method& m) {
    return m.Arity() == arity && MethodMatches(m, name, flags);
  });
}

const Method* Type::FindMethod(std::string_view name, std::span<const Value> args, BindingFlags flags) const {
  if (!Has(flags, BindingFlags::InvokeMethod)) return nullptr;
  const Method* first = nullptr;
  const Method* fit = Search<Method>(this, &Type::Methods, [&](const Method& m) {
    if (m.Arity() != args.size() || !MethodMatches(m, name, flags)) return false;
    // Remembered before the arguments are tested, as the fallback when no overload accepts them.
    // The arity check above keeps params[i] in range.
    if (!first) first = &m;
    for (std::size_t i = 0; i < args.size(); ++i)
      if (!m.params[i].Accepts(args[i])) return false;
    return true;
  });
  return fit ? fit : first;
}

const Method* Type::SoleMethod(std::string_view name, std::size_t arity, BindingFlags flags) const {
  if (!Has(flags, BindingFlags::InvokeMethod)) return nullptr;
  const Method* first = nullptr;
  bool same = true;
  Search<Method>(this, &Type::Methods, [&](const Method& m) {
    if (m.Arity() != arity || !MethodMatches(m, name, flags)) return false;
    if (!first) {
      first = &m;
      return false;
    }
    // Stopping at the first difference matters: for (int, string) against (float, string), going
    // on to the second parameter would set same back to true.
    for (std::size_t i = 0; i < arity && same; ++i) same = m.params[i].type == first->params[i].type;
    // True only ends the walk early; the search's own result is discarded. An overload repeating
    // the same types, such as an override's base declaration, lets it continue.
    return !same;
  });
  return same ? first : nullptr;
}

bool Type::HasMethodNamed(std::string_view name, BindingFlags flags) const {
  return Search<Method>(this, &Type::Methods, [&](const Method& m) { return MethodMatches(m, name, flags); });
}

const Member* Type::FindMember(std::string_view name, BindingFlags flags) const {
  return Search<Member>(this, &Type::Members, [&](const Member& m) {
    if (m.name != name || !VisibleBy(m.visibility, flags) || !StaticnessBy(m.isStatic, flags)) return false;
    BindingFlags kind = m.isProperty ? BindingFlags::GetProperty | BindingFlags::SetProperty
                                     : BindingFlags::GetField | BindingFlags::SetField;
    // One accessor bit is enough: GetProperty alone also finds a property that has only a setter.
    return (std::uint32_t(kind) & std::uint32_t(flags)) != 0;
  });
}

std::vector<const Member*> Type::AllMembers() const {
  std::vector<const Type*> chain;
  for (const Type* t = this; t; t = t->base_) chain.push_back(t);
  std::vector<const Member*> out;
  // Walks the chain from the root down. A name declared again in a derived type appears twice, and
  // interface members are not included.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const Member& m : (*it)->members_) out.push_back(&m);
  return out;
}

Type& Type::AddInterface(const Type& i) {
  if (std::find(interfaces_.begin(), interfaces_.end(), &i) == interfaces_.end())
    interfaces_.push_back(&i);
  Changed();
  return *this;
}

Type& Type::AddEnumValue(std::string name, std::int64_t value) {
  // A vector may move its elements as it grows, so pointers from FindEnum do not survive this
  // call.
  enumValues_.push_back({std::move(name), value});
  Changed();
  return *this;
}

Method& Type::AddMethod(Method m) {
  m.declaringType = this;
  Changed();
  // Appending to a deque leaves references to earlier elements valid, which cached Method pointers
  // and TypeBuilder's last_ depend on.
  return methods_.emplace_back(std::move(m));
}

Member& Type::AddMember(Member m) {
  m.declaringType = this;
  Changed();
  return members_.emplace_back(std::move(m));
}

Constructor& Type::AddConstructor(Constructor c) {
  Changed();
  return constructors_.emplace_back(std::move(c));
}

Type& Type::SetCreator(Creator c) {
  creator_ = std::move(c);
  return *this;
}

}  // namespace plat
