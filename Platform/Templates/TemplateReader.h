#pragma once
// Object templates and scenes as JSON documents. A node:
//
//   { "name": "Button", "layer": 5, "active": true,
//     "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "Client.Spinner", "fields": { "speed": 2.5, "tint": [1, 0, 0, 1] } } ],
//     "children": [ ... ] }
//
// Every member is optional. "rotation" is Euler degrees (3 numbers) or a quaternion x, y, z, w
// (4). Components are created by their registered full name and their fields and properties set
// through the type descriptors; vectors, quaternions, colours and rects are number arrays, enums
// are names or numbers, everything else converts as the runtime converts values.
// A child with "rect": { "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta" } (each
// two numbers, each optional) is an interface object with a rectangle. A field of an object or
// component type takes "@Path/From/Root" ("@" alone is the root): that object, or its component
// of the field's type, set once the whole document is built.
//
//   template: { "format": 1, "root": <node> }       scene: { "format": 1, "roots": [<node>...] }
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace plat {

class Prefab;
class Scene;

// Names the document and the node, component and field at fault.
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A root without a name is named `name`.
std::unique_ptr<Prefab> ReadTemplate(std::string_view json, std::string_view name);

// A parsed scene document, checked for its shape; Build fills a scene being loaded.
class SceneDocument {
 public:
  SceneDocument(std::string_view json, std::string name);  // throws TemplateError
  ~SceneDocument();
  void Build(Scene& scene) const;  // throws TemplateError

 private:
  struct Doc;
  std::unique_ptr<Doc> doc_;
  std::string name_;
};

}  // namespace plat
