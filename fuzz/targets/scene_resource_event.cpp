// A loaded scene file on its way to the world: the bytes are a data file that
// an actor's set event requests by path; the file thread reads it into the
// event's buffers and the event builds it into the resource scene graph
// ("PWIB" wrapper, "KVDB" container or resource tree), then lets it go.

#include <cstdint>
#include <string>

#include "Application/Scene/Resource/ActorResourceOwner.h"
#include "Application/Scene/Resource/ResourceNodeFactories.h"
#include "Application/Scene/Resource/TalmereResourceContext.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"
#include "Application/Scene/Resource/UlkaActorSetResourceEvent.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "tests/support/ResourceTestFiles.h"
#include "tests/support/ServeFileThread.h"

namespace {

using Application::Scene::TalmereResourceContext;
using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

constexpr const char* kPath = "/client/fuzz/file.bin";
constexpr int kServeRounds = 8;

// An actor that keeps nothing of its own: nodes hang below the graph root.
class Owner : public Application::Scene::ActorResourceOwner {
 public:
  explicit Owner(TalmereResourceContext* context) : context_(context) {}
  TalmereResourceContext* GetResourceContext() const override { return context_; }
  ResourceNode* GetActorResourceRoot() const override { return nullptr; }
  void AddResourceReference(ResourceNode*, bool) override {}
  void ReleaseResourceReferences(ResourceNode*) override {}
  void AttachActorResource(ResourceNode*, std::int32_t) override {}
  void DetachActorResource(ResourceNode*) override {}
  bool AcceptActorResource(Component::Resource::Resource*, ResourceNode*, std::int32_t) override {
    return true;
  }
  void OnActorResourceNode(ResourceNode*, std::int32_t) override {}
  Component::Resource::Resource* RequestResourceByPath(const Yorb::Misc::Utf8String& path, std::int32_t user,
                                                       Component::Resource::ResourceEvent* event,
                                                       Component::Resource::FileEvent* fileEvent,
                                                       std::int32_t fileUser) override {
    return context_->RequestByPath(path, event, user, fileEvent, fileUser);
  }
  Component::Resource::Resource* RequestResourceById(std::uint32_t fileId, std::int32_t user,
                                                     Component::Resource::ResourceEvent* event,
                                                     Component::Resource::FileEvent* fileEvent,
                                                     std::int32_t fileUser) override {
    return context_->RequestById(fileId, event, user, fileEvent, fileUser);
  }

 private:
  TalmereResourceContext* context_;
};

// The data root, the world's graph and the resource module live for the run.
struct World {
  int factories = Application::Scene::RegisterResourceNodeFactories();
  ResourceTest::DataRoot data;
  Application::Scene::TalmereResourceSceneGraph graph;
  Component::Resource::FileThread thread{100, 1000};
  Component::Resource::ResourceModule module{&thread, 1000};
  TalmereResourceContext context{&graph, &module};
  Owner owner{&context};
};

std::uint64_t CountNodes(const YORB::Ulka::Engine::Dw::SceneGraph::DagNode* node) {
  std::uint64_t count = 0;
  for (; node != nullptr; node = node->GetNextSibling()) count += 1 + CountNodes(node->GetFirstChild());
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size > 1u << 20) return 0;
  world.data.WriteName(kPath, std::string(reinterpret_cast<const char*>(data), size));
  std::uint64_t sum = 0;
  {
    Application::Scene::Actor::UlkaActorSetResourceEvent event(&world.owner, 1);
    if (event.RequestByPath(0, Yorb::Misc::Utf8String(kPath), 0)) {
      ResourceTest::ServeUntilSettled(world.thread, world.module, kServeRounds);
      if (ResourceNode* node = event.GetNode(0)) sum += CountNodes(node);
    }
  }
  world.module.Update();
  return sum == 1 ? 1 : 0;
}
