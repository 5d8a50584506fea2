#pragma once
// A world camera over the rectangle [0, 1000] x [0, 1000], looking down at 45 degrees on the
// centre (500, 500) from the "min" zoom, with a fake input service, a fake window seam and an
// event system.
#include <memory>

#include "Client/World/ClientUtils.h"
#include "Client/World/LevelDetailManager.h"
#include "Client/World/WorldCamera.h"
#include "FakeServices.h"
#include "Platform/Scene/Transform.h"
#include "Platform/UI/EventSystem.h"
#include "WorldTestSupport.h"

namespace worldtest {

class CameraTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    input = std::make_shared<FakeInput>();
    Tavorine::CoreUtils::inputManager(input);
    ui = std::make_shared<FakeUi>();
    Client::WorldUiSeam::Install(ui);
    events = plat::GameObject::Create("EventSystem")->AddComponent<plat::EventSystem>();
    plat::GameObject* go = plat::GameObject::Create("WorldCamera");
    go->transform().SetEulerAngles({45.0f, 0.0f, 0.0f});
    go->transform().SetPosition(plat::Vector3(500, 0, 500) - go->transform().forward() * 15.47f);
    cam = go->AddComponent<plat::Camera>();
    cam->fieldOfView = 5.33f;
    cam->isMainCamera = true;
    wc = go->AddComponent<Client::WorldCamera>();
    wc->worldMaxX = wc->worldMaxY = 1000.0;
    Step(1, 0.02f);
  }
  void TearDown() override {
    WorldTest::TearDown();
    Client::WorldUiSeam::Install(nullptr);
  }
  float Dxf() const { return wc->getCurrentCameraDxf(); }
  // Frames of `ms` milliseconds.
  static void Frames(int n, int ms = 20) { Step(n, static_cast<float>(ms) / 1000.0f); }
  void Zoom(float dxf) { wc->SetCameraDxf(dxf, Client::WorldCamera::INVALID_FLOAT_VALUE, nullptr); }
  static Client::LevelDetailManager* lod() { return Client::ClientUtils::lodManager(); }

  std::shared_ptr<FakeInput> input;
  std::shared_ptr<FakeUi> ui;
  plat::EventSystem* events = nullptr;
  plat::Camera* cam = nullptr;
  Client::WorldCamera* wc = nullptr;
};

}  // namespace worldtest
