#include "Application/Scene/Actor/System/CommonResourceActor.h"

#include <gtest/gtest.h>

#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Resource/ResourceNodeName.h"
#include "Application/Scene/Resource/TalmereResourceContext.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"
#include "src/Dw/SceneGraph/ResourceNode.h"

namespace {

using Application::Scene::TalmereResourceContext;
using Application::Scene::TalmereResourceSceneGraph;
using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::System::CommonResourceActor;
using YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

TEST(CommonResourceActor, FilesHangBelowTheCommonRootAndStayReferencedWhileTheActorLives) {
  TalmereResourceSceneGraph graph;
  TalmereResourceContext context(&graph, nullptr);
  TalmereActorContainer container;
  auto* actor = new CommonResourceActor("common", &container, CommonResourceActor::kFixedId, nullptr);
  actor->SetResourceContext(&context);
  actor->Initialize();
  EXPECT_EQ(actor->GetKind(), CommonResourceActor::kKind);

  auto& event = actor->GetCommonEvent();
  EXPECT_EQ(event.GetParentNode(actor, nullptr, graph.GetRoot(), 0), graph.GetCommonRoot());

  auto* node = new ResourceNode("file");
  node->AddRef();
  graph.GetCommonRoot()->AddChild(node);
  event.OnNodeCreated(actor, node, 0);
  EXPECT_EQ(actor->GetCount(), 1);
  EXPECT_EQ(actor->GetAt(0), node);

  // Events of kind 1 and above, and event 0 without a file id, do nothing;
  // without a resource module event 0 requests nothing.
  const std::uint32_t fileId = 42;
  actor->OnReceiveEvent(1, &fileId, sizeof(fileId));
  actor->OnReceiveEvent(0, &fileId, 2);
  actor->OnReceiveEvent(0, &fileId, sizeof(fileId));
  EXPECT_EQ(actor->GetCount(), 1);

  actor->Release();
  container.FlushReleasedActors();
  node->Release();
}

}  // namespace
