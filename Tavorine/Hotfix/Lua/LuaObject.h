#pragma once
// The host's handle of one Lua object. It pins the object (a registry reference) for as long as it
// lives and releases it when it dies; it never keeps the interpreter alive: once the domain is
// gone the handle is inert.
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Runtime/ScriptObject.h"

namespace Tavorine {

class LuaDomain;
struct LuaClass;

class LuaObject final : public plat::ScriptObject, public std::enable_shared_from_this<LuaObject> {
 public:
  LuaObject(std::weak_ptr<LuaDomain> domain, std::uint64_t serial, const LuaClass& cls, int ref,
            const void* identity);
  ~LuaObject() override;
  LuaObject(const LuaObject&) = delete;
  LuaObject& operator=(const LuaObject&) = delete;

  const plat::Type& GetType() const override { return *type_; }
  const void* Identity() const override { return identity_; }
  bool Pinned() const override { return !domain_.expired(); }
  // The bridge of a class with a framework base; it lives as long as this handle keeps the
  // object alive.
  std::shared_ptr<plat::Object> FrameworkObject() const override;
  std::string ToString() const override;

  std::uint64_t DomainSerial() const { return serial_; }
  // Valid only while the domain lives.
  const LuaClass& Class() const { return *class_; }
  int Ref() const { return ref_; }

 private:
  std::weak_ptr<LuaDomain> domain_;
  std::uint64_t serial_;
  const LuaClass* class_;
  const plat::Type* type_;
  int ref_;
  const void* identity_;
};

}  // namespace Tavorine
