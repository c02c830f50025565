// The root resource node under which a world's effect resource nodes hang,
// and the reference's AttachRoot: references held and given back, the root
// placed under the scene graph's root, effect nodes found below it.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/ExResource/ExModelResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "tools/EffectModelData/StandardModelFiles.h"

namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace UR = YORB::Ulka::Engine::UlkaVfx::Vek::Resource;
namespace ExR = Vek::ExResource;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
namespace S = Corvane::Tools::EffectModelData;

struct RootNode : ::testing::Test {
  RootNode() {
    manager = std::make_unique<Vek::Manager>(nullptr);
    context = manager->CreateDefaultContext();
    exManager = std::make_unique<ExR::ExResourceManager>(*context);
    exManager->SetImmediate(true);
    reference = std::make_unique<UR::UlkaResourceReference>(*exManager);
  }
  ~RootNode() override {
    reference.reset();
    manager.reset();
    exManager.reset();
  }
  std::unique_ptr<Vek::Manager> manager;
  Vek::Context* context = nullptr;
  std::unique_ptr<ExR::ExResourceManager> exManager;
  std::unique_ptr<UR::UlkaResourceReference> reference;
};

TEST_F(RootNode, CarriesTheRootTagAndDerivesFromTheEffectResourceNode) {
  SG::Held<UR::RootResourceSgnode> root(new UR::RootResourceSgnode());
  EXPECT_EQ(root->GetType(), 0x76667872u);
  EXPECT_EQ(root->GetNodeType(), &UR::RootResourceSgnode::kType);
  EXPECT_EQ(root->GetNodeType()->Base(), &UR::BaseResourceSgnode::kType);
  EXPECT_TRUE(root->GetNodeType()->IsA(SG::Resource::ResourceNode::kType));
  EXPECT_EQ(root->GetExResource(), nullptr);
  EXPECT_FALSE(root->HasFailed());
  EXPECT_EQ(root->GetMemoryUsage(), 0u);
}

TEST_F(RootNode, AttachRootHoldsOneRootUnderTheSceneGraphRoot) {
  SG::Held<SG::Resource::ResourceNode> sceneRoot(new SG::Resource::ResourceNode("scene"));
  reference->BindSceneGraphRoot(sceneRoot.Get());

  UR::RootResourceSgnode* first = reference->AttachRoot();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(reference->GetRootNode(), first);
  EXPECT_EQ(first->GetParent(), sceneRoot.Get());
  EXPECT_EQ(first->GetReferenceCount(), 2u);  // the reference's and the parent's
  EXPECT_EQ(first->GetReference(), reference.get());

  // A second root replaces the first in the reference; the scene graph
  // keeps what it holds.
  UR::RootResourceSgnode* second = reference->AttachRoot();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(reference->GetRootNode(), second);
  EXPECT_EQ(first->GetReferenceCount(), 1u);
  EXPECT_EQ(second->GetReferenceCount(), 2u);

  // An effect node hung below the root is found through the scene graph.
  const auto file = S::WriteStandardModelFile(S::StandardModel::Quad, "mdl_quad", "tex", false, true);
  SG::Held<UR::ModelResourceSgnode> model(new UR::ModelResourceSgnode(
      "quad", file.data(), static_cast<std::uint32_t>(file.size()), reference.get()));
  second->AddChild(SG::Held<SG::DagNode>(model.Get()));
  ExR::ResourceId id{};
  std::memcpy(id.words, "mdl_quad", 8);
  EXPECT_EQ(reference->FindResource(ExR::kTagModel, id), model.Get());

  // When the reference goes, its roots forget it and its hold is given back.
  reference.reset();
  EXPECT_EQ(second->GetReferenceCount(), 1u);
  EXPECT_EQ(second->GetReference(), nullptr);
  EXPECT_EQ(first->GetReference(), nullptr);
}

TEST_F(RootNode, AttachRootWithoutASceneGraphRootOnlyHoldsIt) {
  UR::RootResourceSgnode* root = reference->AttachRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetParent(), nullptr);
  EXPECT_EQ(root->GetReferenceCount(), 1u);
}

// A root told that a reference resource went forgets it only when it is
// its own; another reference's end changes nothing.
TEST_F(RootNode, ForgetsOnlyItsOwnReferenceResource) {
  SG::Held<UR::RootResourceSgnode> root(new UR::RootResourceSgnode(reference.get()));
  UR::UlkaResourceReference other(*exManager);
  root->OnReferenceResourceDestroyed(&other);
  EXPECT_EQ(root->GetReference(), reference.get());
  root->OnReferenceResourceDestroyed(nullptr);
  EXPECT_EQ(root->GetReference(), reference.get());
  root->OnReferenceResourceDestroyed(reference.get());
  EXPECT_EQ(root->GetReference(), nullptr);
  // The reference's own end reaches the nodes that still listen to it.
  SG::Held<UR::RootResourceSgnode> listening(new UR::RootResourceSgnode(reference.get()));
  reference.reset();
  EXPECT_EQ(listening->GetReference(), nullptr);
}

}  // namespace
