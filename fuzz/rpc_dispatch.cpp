// RPC dispatch of a received packet, on the server side (requests with sessions, answered) and
// on the client side (answers to the sessions it has open): a dispatched message or SprotoError.
#include "../tests/Tavorine/Services/Net/Rpc/TestSchemas.h"
#include "FuzzSupport.h"
#include "Tavorine/Services/Net/Rpc/SprotoRpc.h"

using namespace Tavorine::Sproto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const rpctest::Schemas& s = rpctest::Schemas::Get();
  static rpctest::C2S c2s;
  static rpctest::S2C s2c;
  SprotoRpc server{&c2s}, client{&s2c};
  SprotoRpc::RpcRequest send = client.Attach(&c2s);
  for (std::int64_t session : {1, 77}) send.Invoke(Message(s.chatRequest), session);
  send.Invoke(Message(s.loginRequest), 2);
  for (SprotoRpc* rpc : {&server, &client}) {
    try {
      SprotoRpc::RpcInfo info = rpc->Dispatch(fuzz::Bytes(data, size));
      if (info.Response) info.Response(Message(s.chatResponse));
    } catch (const SprotoError&) {
    }
  }
  return 0;
}
