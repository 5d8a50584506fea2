#pragma once
// An object that lives in a script interpreter (a Lua table, say), as the host sees it. The
// host's implementation pins the script object for as long as this handle lives (e.g. with a
// registry reference) and releases it in its destructor; several handles may refer to the same
// script object, which Identity tells.
#include <memory>
#include <string>

namespace plat {

class Object;
class Type;

class ScriptObject {
 public:
  virtual ~ScriptObject();
  // The module type the object was created as.
  virtual const Type& GetType() const = 0;
  // Equal for two handles of the same script object.
  virtual const void* Identity() const = 0;
  // False once the interpreter that owns the object is gone; the handle is then inert.
  virtual bool Pinned() const = 0;
  // The framework-side object (bridge) that stands for it, if its class has a framework base.
  virtual std::shared_ptr<Object> FrameworkObject() const { return nullptr; }
  // The module's text form; by default its type's full name.
  virtual std::string ToString() const;
};

}  // namespace plat
