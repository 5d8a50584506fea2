// RPC dispatch of a received packet, on the server side (requests with sessions, answered) and
// on the client side (answers to the sessions it has open): a dispatched message or SprotoError.
#include "../tests/Tavorine/Services/Net/Rpc/TestSchemas.h"
#include "FuzzSupport.h"
#include "Tavorine/Services/Net/Rpc/SprotoRpc.h"

using namespace Tavorine::Sproto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  rpctest::RpcPair rpc;
  rpc.OpenChats({1, 77});
  rpc.send.Invoke(Message(rpctest::Schemas::Get().loginRequest), 2);
  rpc.DispatchOnBothSides(fuzz::Bytes(data, size));
  return 0;
}
