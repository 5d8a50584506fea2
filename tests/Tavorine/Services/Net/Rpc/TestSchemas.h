#pragma once
// The message types of vectors/sproto-schema.txt described at run time, the protocol tables of
// both sides, and JSON helpers for the golden vectors.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Tavorine/Services/Net/Rpc/Message.h"
#include "Tavorine/Services/Net/Rpc/ProtocolBase.h"
#include "Tavorine/Services/Net/Rpc/SprotoError.h"
#include "Tavorine/Services/Net/Rpc/SprotoRpc.h"

namespace rpctest {

using Tavorine::Sproto::Bytes;
using Tavorine::Sproto::Message;
using Tavorine::Sproto::Schema;

struct Proto {
  std::string name;
  int tag;
  const Schema* request;   // null: none
  const Schema* response;  // null: none
};

// Process-lifetime schemas, like module-declared types.
struct Schemas {
  Schema person{"Test.Person"};
  Schema data{"Test.Data"};
  Schema loginRequest{"Test.login.request", 1};
  Schema loginResponse{"Test.login.response", 1};
  Schema heartbeatRequest{"Test.heartbeat.request", 2};
  Schema moveRequest{"Test.move.request", 7};
  Schema chatRequest{"Test.chat.request", 25};
  Schema chatResponse{"Test.chat.response", 25};
  std::vector<Proto> protos;

  static const Schemas& Get();
  const Schema& Struct(std::string_view name) const;  // "Person" or "Data"
  const Proto& Find(std::string_view proto) const;

 private:
  Schemas();
};

// The messages the client sends (and the server receives), with their answers.
struct C2S : Tavorine::Sproto::ProtocolBase {
  C2S();
  static const C2S& Get();  // process-lifetime, like a module's own table
};
// What the server pushes to the client: nothing in this schema.
struct S2C : Tavorine::Sproto::ProtocolBase {
  static const S2C& Get();
};

// A client (receives S2C, sends C2S) and a server (receives C2S) over the same schema.
struct RpcPair {
  const C2S& c2s = C2S::Get();
  const S2C& s2c = S2C::Get();
  Tavorine::Sproto::SprotoRpc client{&s2c};
  Tavorine::Sproto::SprotoRpc::RpcRequest send = client.Attach(&c2s);
  Tavorine::Sproto::SprotoRpc server{&c2s};

  // Sends a chat request for each session, so that answers to them have a session to meet.
  void OpenChats(std::initializer_list<std::int64_t> sessions);
  // Received bytes dispatched on both sides, a request answered: each outcome is a dispatched
  // message or a SprotoError (which is swallowed; anything else escapes).
  void DispatchOnBothSides(std::span<const std::uint8_t> in);
};

// The bytes `m` encodes to.
Bytes Encode(const Tavorine::Sproto::SprotoTypeBase& m);

Bytes Hex(std::string_view hex);
std::string ToHex(std::span<const std::uint8_t> b);

std::filesystem::path VectorDir();
// One parsed document per line of a .jsonl file.
std::vector<std::unique_ptr<rapidjson::Document>> ReadJsonl(const std::string& name);

std::unique_ptr<Message> FromJson(const Schema& schema, const rapidjson::Value& v);
// True when the message holds exactly the values of `v` (the vectors' conventions).
::testing::AssertionResult Matches(const Tavorine::Sproto::SprotoTypeBase* m, const rapidjson::Value& v);

}  // namespace rpctest
