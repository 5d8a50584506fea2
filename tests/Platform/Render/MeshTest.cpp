// Mesh bounds and the own-copy rule of a mesh filter.
#include <gtest/gtest.h>

#include "Platform/Base/Console.h"
#include "Platform/Render/MeshFilter.h"
#include "Platform/Scene/Engine.h"

namespace {

using plat::Vector3;

// With no vertices the center must be zero. For the three points x runs from -1 to 1, y from 0 to
// 4 and z from 3 to 5, so the center is (0, 2, 4) and the extents, being half sizes, are (1, 2,
// 1).
TEST(Mesh, BoundsFollowTheVertices) {
  plat::Mesh m;
  m.RecalculateBounds();
  EXPECT_EQ(m.bounds.center, Vector3::zero);
  m.vertices = {{1, 2, 3}, {-1, 0, 5}, {0, 4, 4}};
  m.RecalculateBounds();
  EXPECT_EQ(m.bounds.center, Vector3(0, 2, 4));
  EXPECT_EQ(m.bounds.extents, Vector3(1, 2, 1));
}

TEST(MeshFilter, OwnCopyOnFirstUseLeavesTheSharedMeshAlone) {
  plat::PlayerLoop::Reset();
  auto shared = std::make_shared<plat::Mesh>();
  shared->vertices = {{1, 0, 0}};
  plat::GameObject* a = plat::GameObject::Create("A");
  auto* fa = a->AddComponent<plat::MeshFilter>();
  fa->sharedMesh = shared;
  // Cloned before either filter asks for its own mesh, so both start from the same shared pointer.
  plat::GameObject* b = plat::Instantiate(*a);
  auto* fb = b->GetComponent<plat::MeshFilter>();
  EXPECT_EQ(fb->sharedMesh, shared);  // the clone shares it
  auto own = fa->mesh();
  EXPECT_NE(own, shared);
  EXPECT_EQ(fa->mesh(), own);  // once
  // Writing through the private copy must not reach the shared vertices, so the copy has to be
  // deep.
  own->vertices[0] = {2, 0, 0};
  EXPECT_EQ(shared->vertices[0], Vector3(1, 0, 0));
  EXPECT_NE(fb->mesh(), shared);  // the clone makes its own too
  plat::PlayerLoop::Reset();
}

}  // namespace

#include "Platform/Render/Material.h"

namespace {

// The first call to material() makes a copy, marks its name and puts it in sharedMaterial; later
// calls return that same copy. Assigning a material again ends this, so the next call makes a new
// instance.
TEST(Material, RendererInstancesOnceWhileTheSharedOneStaysShared) {
  plat::PlayerLoop::Reset();
  auto shared = std::make_shared<plat::Material>();
  shared->name = "Ground";
  shared->SetFloat("_Alpha", 0.5f);
  auto* r = plat::GameObject::Create("A")->AddComponent<plat::MeshRenderer>();
  r->sharedMaterial = shared;
  auto own = r->material();
  EXPECT_EQ(own->name, "Ground (Instance)");
  EXPECT_EQ(r->material(), own);
  own->SetFloat("_Alpha", 1.0f);
  EXPECT_EQ(shared->GetFloat("_Alpha"), 0.5f);
  EXPECT_EQ(r->sharedMaterial, own);
  r->SetMaterial(shared);
  EXPECT_NE(r->material(), shared);
  plat::Shader::SetGlobalFloat("_TreeScale", 2);
  EXPECT_EQ(plat::Shader::GetGlobalFloat("_TreeScale"), 2.0f);
  EXPECT_EQ(plat::Shader::GetGlobalFloat("_None"), 0.0f);
  // Globals belong to no material and outlive this test unless cleared; an unset name reads as 0.
  plat::Shader::ClearGlobals();
  EXPECT_EQ(plat::Shader::GetGlobalFloat("_TreeScale"), 0.0f);
  plat::PlayerLoop::Reset();
}

}  // namespace
