#pragma once
// The message types the service tests send, a rig that records what each client reports, and a
// fixture that leaves no plug-in manager behind.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Tavorine/Core/Plugin/PluginManager.h"
#include "Tavorine/Services/Net/Rpc/Message.h"
#include "Tavorine/Services/Net/Rpc/ProtocolBase.h"
#include "Tavorine/Services/Net/Service/NetService.h"
#include "Tavorine/Services/Net/Session/NetTestSupport.h"

namespace svctest {

using Tavorine::Sproto::Message;
using Tavorine::Sproto::Schema;

// Process-lifetime schemas, like module-declared types.
struct Schemas {
  Schema loginRequest{"Game.login.request", 1};
  Schema loginResponse{"Game.login.response", 1};
  Schema chatRequest{"Game.chat.request", 25};
  static const Schemas& Get();

 private:
  Schemas();
};

// What the client sends (and the server receives). Counts the messages its factories made.
struct C2S : Tavorine::Sproto::ProtocolBase {
  C2S();
  std::shared_ptr<std::atomic<int>> made = std::make_shared<std::atomic<int>>(0);
};
// What the server pushes: nothing.
struct S2C : Tavorine::Sproto::ProtocolBase {};

const char* Name(Tavorine::NetEvent e);

// Each client's reports as "<client> <event> <code>" and "<client> packet <text>", in one trace.
struct Recorder {
  std::vector<std::string> trace;
  std::thread::id main = std::this_thread::get_id();
  bool offMain = false;

  Tavorine::NetConnectEvent Events(std::string who);
  Tavorine::NetReceiveEvent Packets(std::string who);
  void Note(std::string line);
  bool Has(const std::string& line) const;
  std::vector<std::string> Take() { return std::exchange(trace, {}); }
};

class ServiceTest : public ::testing::Test {
 protected:
  void TearDown() override;
  nettest::LogCapture log;
};

// Runs the module pass until pred holds (or the time-out).
bool PumpUntil(Tavorine::IModule& m, const std::function<bool()>& pred);

}  // namespace svctest
