/*
 * Gives each web test its own server and client, with the test's thread bound as the main thread,
 * and turns an asynchronous send into a blocking call by draining the queue.
 */
#pragma once
#include <gtest/gtest.h>

#include <optional>

#include "Platform/Base/Console.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Web/WebClient.h"
#include "TestServer.h"

namespace webtest {

struct WebTest : ::testing::Test {
  void SetUp() override {
    plat::Console::SetEcho(false);
    plat::MainThread::Clear();
    plat::MainThread::Bind();
  }
  void TearDown() override {
    // Comes before the queue is cleared, so that no transfer is left to post into it afterwards.
    client.Shutdown();
    plat::MainThread::Clear();
    plat::Console::SetEcho(true);
  }
  // Sends and waits for the completion.
  plat::WebResult Run(plat::WebRequest r) {
    std::optional<plat::WebResult> got;
    client.Send(std::move(r), [&](const plat::WebResult& x) { got = x; });
    EXPECT_TRUE(DrainUntil([&] { return got.has_value(); }));
    return got.value_or(plat::WebResult{});
  }

  // Declared before the client, so it is destroyed after it.
  TestServer server;
  plat::WebClient client;
};

}  // namespace webtest
