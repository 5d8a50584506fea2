#pragma once
// What the first screen asks of the platform beyond the engine: the network settings, intents
// (the store page) and restarting the application. There is no Android runtime here: by default
// an intent fails and a restart is refused (both throw), so the first screen logs them; a host
// installs what its platform can do (the client restarts its own process), tests record them.
#include <functional>
#include <string>

namespace Tavorine {

struct NetworkSettings {
  int connectionLimitPerHost = 0;
  int dnsRefreshMilliseconds = 0;
  bool tcpKeepAlive = false;
  int keepAliveIdleMilliseconds = 0;
  int keepAliveIntervalMilliseconds = 0;
};

struct Intent {
  std::string action;   // "android.intent.action.VIEW"
  std::string uri;
  std::string package;  // empty: any app that takes the URI
  int flags = 0;
};

class StartupBridge {
 public:
  static constexpr const char* kActionView = "android.intent.action.VIEW";
  static constexpr int kFlagNewTaskClearTask = 0x10008000;

  // Kept as the process's settings; the web layer opens what it needs per request.
  static void ApplyNetworkSettings(const NetworkSettings& s);
  static NetworkSettings CurrentNetworkSettings();

  using IntentSink = std::function<void(const Intent&)>;
  // Null restores the default (throws UnavailableError, a std::runtime_error).
  static void SetIntentSink(IntentSink sink);
  static void StartActivity(const Intent& intent);

  // Starts the application anew from its launch intent (the package's own identifier and
  // kFlagNewTaskClearTask). Null restores the default (throws UnavailableError).
  using Restarter = std::function<void(const Intent& launch)>;
  static void SetRestarter(Restarter r);
  static void Restart(const Intent& launch);
};

}  // namespace Tavorine
