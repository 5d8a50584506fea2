#pragma once
// Creating objects from class names that come from files ("Plugin.xml" and the like). Only
// classes in the type registry can be made, so a name can never reach anything else.
//
// Lookup: an empty assembly means the framework's own classes first, then any module's;
// otherwise only the named assembly's classes.
#include <memory>
#include <string_view>

#include "Platform/Runtime/Object.h"

namespace plat {

class ClassFactory {
 public:
  // TypeLoadError for an unknown name.
  static const Type& Resolve(std::string_view assembly, std::string_view fullName);

  // TypeLoadError for an unknown name, an interface, enum or value type, or a class without a
  // parameterless constructor.
  static std::shared_ptr<Object> Create(std::string_view assembly, std::string_view fullName);

  // As above; the class must also be a T, which is checked before anything is constructed
  // (InvalidCastError otherwise).
  template <class T>
  static std::shared_ptr<T> Create(std::string_view assembly, std::string_view fullName) {
    const Type& t = Resolve(assembly, fullName);
    RequireA(t, TypeOf<T>());
    return std::dynamic_pointer_cast<T>(Make(t));
  }

 private:
  static void RequireA(const Type& t, const Type& base);
  static std::shared_ptr<Object> Make(const Type& t);
};

}  // namespace plat
