/*
 * Builds the shared message schemas once, registers factories that count what they make, and turns
 * client events and packets into text lines in one trace. A test passes the recorder's callbacks
 * to a client, pumps a module until a condition holds, then compares the trace.
 */
#include "ServiceTestSupport.h"

#include <algorithm>

namespace svctest {

using namespace Tavorine;
using Tavorine::Sproto::FieldKind;

Schemas::Schemas() {
  loginRequest.Add("account", 0, FieldKind::String).Add("version", 1, FieldKind::Integer);
  loginResponse.Add("ok", 0, FieldKind::Boolean).Add("uid", 1, FieldKind::Integer).Add("name", 2, FieldKind::String);
  chatRequest.Add("channel", 0, FieldKind::Integer).Add("text", 1, FieldKind::String);
}

const Schemas& Schemas::Get() {
  static const Schemas s;
  return s;
}

C2S::C2S() {
  const Schemas& s = Schemas::Get();
  // Each factory copies the shared counter, so it never refers back to the C2S object; its raw
  // schema pointer stays valid because the schemas are a function static.
  auto maker = [made = made](const Schema* schema) {
    return [made, schema] {
      ++*made;
      return std::make_unique<Message>(*schema);
    };
  };
  protocol_->SetRequest(1, s.loginRequest.FullName(), maker(&s.loginRequest));
  protocol_->SetResponse(1, s.loginResponse.FullName(), maker(&s.loginResponse));
  protocol_->SetRequest(25, s.chatRequest.FullName(), maker(&s.chatRequest));
}

const char* Name(NetEvent e) {
  switch (e) {
    case NetEvent::ConnectComplete: return "ConnectComplete";
    case NetEvent::DisconnectedComplete: return "DisconnectedComplete";
    case NetEvent::ConnectFail: return "ConnectFail";
    case NetEvent::ReconnectFail: return "ReconnectFail";
    case NetEvent::AuthFail: return "AuthFail";
  }
  return "?";
}

NetConnectEvent Recorder::Events(std::string who) {
  return [this, who](NetEvent e, int code) { Note(who + " " + Name(e) + " " + std::to_string(code)); };
}

NetReceiveEvent Recorder::Packets(std::string who) {
  return [this, who](const Packet& p) { Note(who + " packet " + std::string(p.begin(), p.end())); };
}

void Recorder::Note(std::string line) {
  // Sticky: one call from a thread other than the recorder's creator marks the whole run.
  offMain |= std::this_thread::get_id() != main;
  trace.push_back(std::move(line));
}

bool Recorder::Has(const std::string& line) const { return std::find(trace.begin(), trace.end(), line) != trace.end(); }

void ServiceTest::TearDown() {
  if (auto m = PluginManager::Current()) m->Shut();
}

bool PumpUntil(IModule& m, const std::function<bool()>& pred) {
  // Update runs before the first check, so pred sees at least one pass.
  return nettest::WaitFor([&] {
    m.Update();
    return pred();
  });
}

}  // namespace svctest
