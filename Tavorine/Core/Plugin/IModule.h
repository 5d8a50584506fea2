#pragma once
// The lifecycle every module, plug-in and the plug-in manager go through. Interfaces that extend
// it (services, plug-ins, the manager) derive from it virtually, so one object that is a Module
// and implements a service interface has one IModule.
#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Object.h"

namespace Tavorine {

// A completion callback.
using Action = plat::Delegate<void()>;

class IModule {
  PLAT_INTERFACE(IModule, "Tavorine.IModule")

 public:
  virtual ~IModule() = default;

  // True once set-up has completed.
  virtual bool Initialized() = 0;
  // First set-up pass: look up the modules this one needs.
  virtual void BeforeInit() = 0;
  // Starts set-up, which completes at once or later.
  virtual void Init() = 0;
  // Adds a completion callback (called at once too when already complete).
  virtual void WaitInitAsync(Action complete) = 0;
  // Runs once every plug-in has completed.
  virtual void AfterInit() = 0;
  virtual void Update() = 0;
  virtual void LateUpdate() = 0;
  virtual void BeforeShut() = 0;
  virtual void Shut() = 0;
};

}  // namespace Tavorine
