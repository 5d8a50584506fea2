/*
 * Holds the host's hooks for intents and restarts, with the last network settings, in one
 * process-wide state. Both calls pass the intent to their hook or throw when it is unset, so a
 * host installs them before the panel buttons are used.
 */
#include "Tavorine/Startup/StartupBridge.h"

#include <stdexcept>

#include "Tavorine/Core/Errors.h"

namespace Tavorine {
namespace {

struct State {
  NetworkSettings net;
  StartupBridge::IntentSink intents;
  StartupBridge::Restarter restarter;
};

State& S() {
  // Built on first use, so a setter also works during static initialization.
  static State s;
  return s;
}

}  // namespace

void StartupBridge::ApplyNetworkSettings(const NetworkSettings& s) { S().net = s; }
NetworkSettings StartupBridge::CurrentNetworkSettings() { return S().net; }

void StartupBridge::SetIntentSink(IntentSink sink) { S().intents = std::move(sink); }

void StartupBridge::StartActivity(const Intent& intent) {
  if (!S().intents)
    throw UnavailableError("no Android runtime to open " + intent.uri + " (the host sets one with StartupBridge::SetIntentSink)");
  S().intents(intent);
}

void StartupBridge::SetRestarter(Restarter r) { S().restarter = std::move(r); }

void StartupBridge::Restart(const Intent& launch) {
  if (!S().restarter)
    throw UnavailableError("no Android runtime to restart " + launch.package +
                           " (the host sets one with StartupBridge::SetRestarter)");
  S().restarter(launch);
}

}  // namespace Tavorine
