/*
 * Turns JSON nodes into game objects with components, in two passes. Fill walks the tree depth
 * first and applies each node's transform, components and children, while references to other
 * objects are only collected in a Pass, since their targets may not exist yet. Resolve sets them
 * when the tree is complete. ReadTemplate runs both passes for a prefab's root,
 * SceneDocument::Build for each root of a scene in turn. What the checks find is thrown through
 * Fail, with a location text that grows on the way down.
 */
#include "Platform/Templates/TemplateReader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "Platform/Base/JsonParse.h"

#include <limits>

#include "Platform/Runtime/TypeRegistry.h"
#include "Platform/Runtime/Value.h"
#include "Platform/Scene/Engine.h"
#include "Platform/UI/RectTransform.h"

namespace plat {
namespace {

using Json = rapidjson::Value;

// Callers rely on this not returning: after a failed check they use the pointer or iterator
// without testing it again.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw TemplateError(where + ": " + what); }

// References to objects of the same document ("@Path/From/Root"), set once the whole tree exists.
struct Reference {
  // Weak, because the component may be gone by the time Resolve runs; Resolve then skips the
  // entry.
  Weak<Component> component;
  const Member* member;
  std::string path;
  std::string where;
};
// State of one tree under construction. Paths are looked up from this root, and each root of a
// scene has its own Pass, so a reference is not searched for under the other roots.
struct Pass {
  GameObject* root = nullptr;
  std::vector<Reference> references;
};

// Only a member of an object or component type reads a leading "@" as a reference; a string field
// set to "@home" keeps its text.
bool IsReference(const Json& j, const Type* t) {
  return t && (t->IsA(GameObject::StaticType()) || t->IsA(Component::StaticType())) && j.IsString() &&
         j.GetStringLength() > 0 && j.GetString()[0] == '@';
}

// Must run after Fill has made the whole tree. For "@Panel/Icon" the stored path is "Panel/Icon".
// A member of object type gets the object found there, any other gets that object's component of
// the member's type. The member's type is not null here, because IsReference turns away members
// without one.
void Resolve(const Pass& b) {
  for (const Reference& r : b.references) {
    Component* c = r.component.get();
    if (!c) continue;
    Transform* t = r.path.empty() ? &b.root->transform() : b.root->transform().Find(r.path);
    if (!t) Fail(r.where, "no object \"" + r.path + "\" in the document");
    Value v;
    if (r.member->type->IsA(GameObject::StaticType())) {
      v = Value(MakeWeak(t->gameObject()));
    } else {
      Component* target = t->gameObject()->GetComponent(*r.member->type);
      if (!target) Fail(r.where, "\"" + r.path + "\" has no " + r.member->type->FullName());
      v = Value(MakeWeak(target));
    }
    // An exception from Set does not know the place in the document, so it is rethrown with the
    // location saved by SetFields.
    try {
      r.member->Set(Value(MakeWeak(c)), v);
    } catch (const std::exception& e) {
      Fail(r.where, e.what());
    }
  }
}

// Both bounds are inclusive: with 3 and 4, [1, 0, 0] and [1, 0, 0, 1] pass and [1, 0] fails.
// Callers index the result up to min without checking its size.
std::vector<float> Numbers(const Json& j, std::size_t min, std::size_t max, const std::string& where) {
  if (!j.IsArray() || j.Size() < min || j.Size() > max)
    Fail(where, "expected " + (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                    " numbers");
  std::vector<float> out;
  for (const auto& n : j.GetArray()) {
    if (!n.IsNumber()) Fail(where, "expected numbers");
    out.push_back(n.GetFloat());
  }
  return out;
}

// Field values nest lists only a few levels deep; the cap keeps a hostile list of lists from
// walking the stack even below the parser's own depth cap.
constexpr int kMaxValueDepth = 32;

// Converts by the JSON value's own type, not the member's. The number tests run from narrow to
// wide: 7 becomes an int, 3000000000 a 64-bit integer, and an integer that fits only unsigned 64
// bits is refused. IsNumber also holds for integers, so it has to come after them; what reaches it
// is a double.
Value Natural(const Json& j, const std::string& where, int depth = 0) {
  // The outermost value has depth 0, so a value at depth 32 still passes and one at 33 fails, even
  // a plain number.
  if (depth > kMaxValueDepth) Fail(where, "lists nested deeper than " + std::to_string(kMaxValueDepth) + " levels");
  if (j.IsNull()) return Value();
  if (j.IsBool()) return Value(j.GetBool());
  if (j.IsInt()) return Value(j.GetInt());
  if (j.IsInt64()) return Value(j.GetInt64());
  if (j.IsUint64()) Fail(where, "number out of range");
  if (j.IsNumber()) return Value(j.GetDouble());
  if (j.IsString()) return Value(std::string(j.GetString(), j.GetStringLength()));
  if (j.IsArray()) {
    std::vector<Value> items;
    for (const auto& x : j.GetArray()) items.push_back(Natural(x, where, depth + 1));
    return Value::List(std::move(items));
  }
  Fail(where, "objects are not field values");
}

// The JSON value as the member's declared type wants it.
Value FieldValue(const Json& j, const Type* t, const std::string& where) {
  // The math types are recognised by their C++ type and enums by their descriptor. The rest, and
  // members without a type, go through Natural, which leaves any further conversion to Set.
  const std::type_info* n = t ? t->Native() : nullptr;
  if (n && *n == typeid(Vector2)) {
    auto v = Numbers(j, 2, 2, where);
    return Vector2(v[0], v[1]);
  }
  if (n && *n == typeid(Vector3)) {
    auto v = Numbers(j, 3, 3, where);
    return Vector3(v[0], v[1], v[2]);
  }
  if (n && *n == typeid(Vector4)) {
    auto v = Numbers(j, 4, 4, where);
    return Vector4(v[0], v[1], v[2], v[3]);
  }
  if (n && *n == typeid(Quaternion)) {
    auto v = Numbers(j, 4, 4, where);
    return Quaternion(v[0], v[1], v[2], v[3]);
  }
  if (n && *n == typeid(Color)) {
    auto v = Numbers(j, 3, 4, where);
    // Three numbers mean full alpha: [1, 0, 0] gives (1, 0, 0, 1).
    return Color(v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f);
  }
  if (n && *n == typeid(Rect)) {
    auto v = Numbers(j, 4, 4, where);
    return Rect(v[0], v[1], v[2], v[3]);
  }
  if (t && t->IsEnum()) {
    if (j.IsString()) {
      const EnumValue* e = t->FindEnum(std::string_view(j.GetString(), j.GetStringLength()));
      if (!e) Fail(where, t->FullName() + " has no value \"" + j.GetString() + "\"");
      return Value::Enum(*t, e->value);
    }
    // A number is taken as it stands, without a lookup among the named values; 2.5 is not an
    // integer and fails below.
    if (j.IsInt64()) return Value::Enum(*t, j.GetInt64());
    Fail(where, "expected a name or a number of " + t->FullName());
  }
  return Natural(j, where);
}

// Plain values are set at once, in the order they stand in the document, while references wait for
// Resolve. A property setter that runs here therefore does not yet see a reference field given in
// the same document.
void SetFields(Component& c, const Json& fields, const std::string& where, Pass& b) {
  if (!fields.IsObject()) Fail(where, "\"fields\" is not an object");
  const Type& type = c.GetType();
  const Value self(MakeWeak(&c));
  for (const auto& f : fields.GetObject()) {
    const std::string name(f.name.GetString(), f.name.GetStringLength());
    const std::string at = where + ": field \"" + name + "\"";
    const Member* m = type.FindMember(name, BindingFlags::Instance | BindingFlags::Public | BindingFlags::NonPublic |
                                                BindingFlags::SetField | BindingFlags::SetProperty);
    if (!m) Fail(at, type.FullName() + " has no such field or property");
    if (!m->CanWrite()) Fail(at, "read-only");
    if (IsReference(f.value, m->type)) {
      // The + 1 and - 1 drop the "@". The location is stored too, so that a failure in Resolve can
      // still name this field.
      b.references.push_back({MakeWeak(&c), m, std::string(f.value.GetString() + 1, f.value.GetStringLength() - 1), at});
      continue;
    }
    try {
      m->Set(self, FieldValue(f.value, m->type, at));
    } catch (const TemplateError&) {
      // FieldValue has already put the location in this error, so it passes unchanged.
      // TemplateError derives from std::exception, so its handler has to stand first.
      throw;
    } catch (const std::exception& e) {
      Fail(at, e.what());
    }
  }
}

// Each component gets its fields before the next one is added, so a setter that runs meanwhile can
// find components earlier in the list but not later ones. The index in error texts starts at 0.
void AddComponents(GameObject& g, const Json& list, const std::string& where, Pass& b) {
  if (!list.IsArray()) Fail(where, "\"components\" is not an array");
  std::size_t i = 0;
  for (const auto& c : list.GetArray()) {
    std::string at = where + ": component " + std::to_string(i++);
    if (!c.IsObject()) Fail(at, "not an object");
    auto t = c.FindMember("type");
    if (t == c.MemberEnd() || !t->value.IsString()) Fail(at, "missing \"type\"");
    const std::string name = t->value.GetString();
    at += " (" + name + ")";
    const Type* type = TypeRegistry::Get().Find(name);
    if (!type) Fail(at, "no type of that name is registered");
    if (!type->IsA(Component::StaticType())) Fail(at, "not a component type");
    // The transform is set through the node's own members, such as "position" and "rect".
    if (type->IsA(Transform::StaticType())) Fail(at, "every object has its transform already");
    Component* comp = g.AddComponent(name);
    if (!comp) Fail(at, "the component cannot be created");
    if (auto f = c.FindMember("fields"); f != c.MemberEnd()) SetFields(*comp, f->value, at, b);
  }
}

// Null means the member is absent. A member present with a JSON null is still returned, so
// "layer": null fails its check instead of counting as left out. The pointer leads into the
// document and is good only while that lives.
const Json* Member_(const Json& o, const char* name) {
  auto it = o.FindMember(name);
  return it == o.MemberEnd() ? nullptr : &it->value;
}

// The fallback stands in only for a missing name; an empty string is kept as the name.
std::string NameOf(const Json& node, const std::string& fallback, const std::string& where) {
  const Json* n = Member_(node, "name");
  if (!n) return fallback;
  if (!n->IsString()) Fail(where, "\"name\" is not a string");
  return std::string(n->GetString(), n->GetStringLength());
}

// Declared ahead because Fill and AddChildren call each other, once per level of the tree.
void Fill(GameObject& g, const Json& node, const std::string& where, Pass& b);

void AddChildren(GameObject& g, const Json& list, const std::string& where, Pass& b) {
  if (!list.IsArray()) Fail(where, "\"children\" is not an array");
  for (const auto& c : list.GetArray()) {
    if (!c.IsObject()) Fail(where, "a child is not an object");
    const std::string name = NameOf(c, "GameObject", where);
    // The kind of transform is settled at creation: SetRect only casts the existing one and cannot
    // replace it.
    GameObject* child = Member_(c, "rect") ? GameObject::CreateWith<RectTransform>(name, &g.transform())
                                           : GameObject::Create(name, &g.transform());
    if (!child) Fail(where + "/" + name, "cannot be created");
    Fill(*child, c, where + "/" + name, b);
  }
}

// "rect": { "anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y], "anchoredPosition": [x, y],
// "sizeDelta": [w, h] }, each optional.
void SetRect(GameObject& g, const Json& r, const std::string& where) {
  auto* rt = dynamic_cast<RectTransform*>(&g.transform());
  if (!rt) Fail(where, "\"rect\" is for children only");
  if (!r.IsObject()) Fail(where, "\"rect\" is not an object");
  // Maps each JSON name to the field it sets, so that all five share one length check and one
  // assignment. A name not in the table is an error.
  struct Slot {
    const char* name;
    Vector2 RectTransform::*field;
  } slots[] = {{"anchorMin", &RectTransform::anchorMin}, {"anchorMax", &RectTransform::anchorMax},
               {"pivot", &RectTransform::pivot}, {"anchoredPosition", &RectTransform::anchoredPosition},
               {"sizeDelta", &RectTransform::sizeDelta}};
  for (const auto& m : r.GetObject()) {
    const std::string name(m.name.GetString(), m.name.GetStringLength());
    const Slot* s = nullptr;
    for (const Slot& x : slots)
      if (name == x.name) s = &x;
    if (!s) Fail(where, "\"rect\" has no \"" + name + "\"");
    auto v = Numbers(m.value, 2, 2, where + ": \"rect\" \"" + name + "\"");
    rt->*(s->field) = Vector2(v[0], v[1]);
  }
}

// Applies members in this fixed order, whatever their order in the JSON; an absent one leaves the
// object as it was. Components come before children, so a setter run by AddComponents finds no
// children of this node yet, while a reference can point to them because it is set later.
void Fill(GameObject& g, const Json& node, const std::string& where, Pass& b) {
  Transform& t = g.transform();
  if (const Json* l = Member_(node, "layer")) {
    if (!l->IsInt() || l->GetInt() < 0 || l->GetInt() > 31) Fail(where, "\"layer\" is not 0 to 31");
    g.SetLayer(l->GetInt());
  }
  if (const Json* p = Member_(node, "position")) {
    auto v = Numbers(*p, 3, 3, where + ": \"position\"");
    t.SetLocalPosition({v[0], v[1], v[2]});
  }
  if (const Json* r = Member_(node, "rotation")) {
    auto v = Numbers(*r, 3, 4, where + ": \"rotation\"");
    if (v.size() == 3)
      t.SetLocalEulerAngles({v[0], v[1], v[2]});
    else
      t.SetLocalRotation({v[0], v[1], v[2], v[3]});
  }
  if (const Json* s = Member_(node, "scale")) {
    auto v = Numbers(*s, 3, 3, where + ": \"scale\"");
    t.SetLocalScale({v[0], v[1], v[2]});
  }
  if (const Json* r = Member_(node, "rect")) SetRect(g, *r, where);
  if (const Json* c = Member_(node, "components")) AddComponents(g, *c, where, b);
  if (const Json* c = Member_(node, "children")) AddChildren(g, *c, where, b);
  // Last, so that the object's own components are set before it may wake up.
  if (const Json* a = Member_(node, "active")) {
    if (!a->IsBool()) Fail(where, "\"active\" is not true or false");
    g.SetActive(a->GetBool());
  }
}

// IsInt is tested before GetInt because rapidjson's getters require the matching type. It also
// refuses "1" and 1.0 as the format.
void Parse(rapidjson::Document& d, std::string_view json, const std::string& what) {
  if (auto r = ParseJson(d, json); !r) Fail(what, r.Describe());
  if (!d.IsObject()) Fail(what, "not a JSON object");
  auto f = d.FindMember("format");
  if (f == d.MemberEnd() || !f->value.IsInt() || f->value.GetInt() != 1) Fail(what, "unsupported \"format\" (expected 1)");
}

}  // namespace

// The unique_ptr owns the prefab while it is being filled, so an exception from Fill or Resolve
// destroys the unfinished one.
std::unique_ptr<Prefab> ReadTemplate(std::string_view json, std::string_view name) {
  const std::string what = "template \"" + std::string(name) + "\"";
  rapidjson::Document d;
  Parse(d, json, what);
  const Json* root = Member_(d, "root");
  if (!root || !root->IsObject()) Fail(what, "missing \"root\" object");
  const std::string rootName = NameOf(*root, std::string(name), what);
  auto prefab = std::make_unique<Prefab>(rootName);
  Pass b{&prefab->root(), {}};
  Fill(prefab->root(), *root, what + ": " + rootName, b);
  Resolve(b);
  return prefab;
}

// Keeps rapidjson out of the header.
struct SceneDocument::Doc {
  rapidjson::Document d;
};

// Checks the format and that "roots" is an array of objects, which Build relies on when it indexes
// the document directly. What lies inside a root is checked only while building.
SceneDocument::SceneDocument(std::string_view json, std::string name)
    : doc_(std::make_unique<Doc>()), name_(std::move(name)) {
  const std::string what = "scene \"" + name_ + "\"";
  Parse(doc_->d, json, what);
  const Json* roots = Member_(doc_->d, "roots");
  if (!roots || !roots->IsArray()) Fail(what, "missing \"roots\" array");
  for (const auto& r : roots->GetArray())
    if (!r.IsObject()) Fail(what, "a root is not an object");
}

// Defined here because deleting Doc needs its complete type.
SceneDocument::~SceneDocument() = default;

// Leaves the document unchanged, so one document can build several scenes. Each root is filled and
// its references resolved before the next root is created.
void SceneDocument::Build(Scene& scene) const {
  const std::string what = "scene \"" + name_ + "\"";
  for (const auto& r : doc_->d["roots"].GetArray()) {
    const std::string name = NameOf(r, "GameObject", what);
    GameObject* g = scene.CreateGameObject(name);
    if (!g) Fail(what + ": " + name, "cannot be created");
    Pass b{g, {}};
    Fill(*g, r, what + ": " + name, b);
    Resolve(b);
  }
}

}  // namespace plat
