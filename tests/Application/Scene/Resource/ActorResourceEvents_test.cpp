#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/Scene/Actor/UlkaActor.h"
#include "Application/Scene/Resource/ActorResourceOwner.h"
#include "Application/Scene/Resource/ResourceNodeName.h"
#include "Application/Scene/Resource/TalmereResourceContext.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"
#include "Application/Scene/Resource/UlkaActorSetResourceEvent.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceModule.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Memory/SystemHeapSpace.h"
#include "tests/support/ResourceTestFiles.h"
#include "tests/support/ServeFileThread.h"
#include "tools/ResourceWrap/ResourceWrapFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace {

namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace Mem = YORB::Ulka::Engine::Memory::Alternative;
using Application::Scene::ActorResourceOwner;
using Application::Scene::TalmereResourceContext;
using Application::Scene::TalmereResourceSceneGraph;
using Application::Scene::Actor::UlkaActor;
using Application::Scene::Actor::UlkaActorSetResourceEvent;
using Res::ResourceNode;
using Utf8 = Yorb::Misc::Utf8String;

constexpr int kServeRounds = 16;

std::string FileBytes(const std::string& marker) {
  SceneGraphFiles::ResourceFileWriter writer;
  writer.Add("first.dat", SceneGraphFiles::TypeCode("dat"), SceneGraphFiles::IdFromText("first"),
             ResourceWrapFiles::Bytes(marker.begin(), marker.end()));
  const ResourceWrapFiles::Bytes wrapped = ResourceWrapFiles::WrapPwib(writer.Build(), {});
  return std::string(wrapped.begin(), wrapped.end());
}

// The actor side of the events: keeps the references it is given and logs
// the hooks.
class RecordingOwner : public ActorResourceOwner {
 public:
  explicit RecordingOwner(TalmereResourceContext* context) : context_(context) {
    root_ = new Res::ResourceRoot(Res::ResourceUid::FromText("ResourceRoot"), 0);
    root_->AddRef();
  }
  ~RecordingOwner() override {
    for (ResourceNode* node : references) node->Release();
    root_->Release();
  }
  TalmereResourceContext* GetResourceContext() const override { return context_; }
  ResourceNode* GetActorResourceRoot() const override { return root_; }
  void AddResourceReference(ResourceNode* node, bool) override {
    node->AddRef();
    references.push_back(node);
  }
  void ReleaseResourceReferences(ResourceNode* node) override {
    for (auto it = references.begin(); it != references.end();) {
      if (*it == node) {
        node->Release();
        it = references.erase(it);
      } else {
        ++it;
      }
    }
  }
  void AttachActorResource(ResourceNode*, std::int32_t) override { ++attaches; }
  void DetachActorResource(ResourceNode*) override { ++detaches; }
  bool AcceptActorResource(Component::Resource::Resource*, ResourceNode*, std::int32_t) override {
    return true;
  }
  void OnActorResourceNode(ResourceNode*, std::int32_t) override {}
  Component::Resource::Resource* RequestResourceByPath(const Utf8& path, std::int32_t user,
                                                       Component::Resource::ResourceEvent* event,
                                                       Component::Resource::FileEvent* fileEvent,
                                                       std::int32_t fileUser) override {
    ++requests;
    return context_->RequestByPath(path, event, user, fileEvent, fileUser);
  }
  Component::Resource::Resource* RequestResourceById(std::uint32_t fileId, std::int32_t user,
                                                     Component::Resource::ResourceEvent* event,
                                                     Component::Resource::FileEvent* fileEvent,
                                                     std::int32_t fileUser) override {
    ++requests;
    return context_->RequestById(fileId, event, user, fileEvent, fileUser);
  }

  std::vector<ResourceNode*> references;
  int attaches = 0;
  int detaches = 0;
  int requests = 0;

 private:
  TalmereResourceContext* context_;
  Res::ResourceRoot* root_;
};

class RecordingSetEvent : public UlkaActorSetResourceEvent {
 public:
  using UlkaActorSetResourceEvent::UlkaActorSetResourceEvent;
  void OnAllResourcesSet(ActorResourceOwner*, ResourceNode* const* nodes, std::int32_t count) override {
    reports.emplace_back(nodes, nodes + count);
  }
  std::vector<std::vector<ResourceNode*>> reports;
};

// A data root in a temporary folder, the world's graph and a resource module
// over a file thread the test serves itself (or starts).
class ActorResourceEventsTest : public ::testing::Test {
 protected:
  void Serve() { ResourceTest::ServeUntilSettled(thread_, module_, kServeRounds); }
  void Write(const std::string& path, const std::string& bytes) { data_.WriteName(path, bytes); }

  ResourceTest::DataRoot data_;
  TalmereResourceSceneGraph graph_;
  Component::Resource::FileThread thread_{100, 1000};
  Component::Resource::ResourceModule module_{&thread_, 1000};
  TalmereResourceContext context_{&graph_, &module_};
  RecordingOwner owner_{&context_};
};

TEST_F(ActorResourceEventsTest, AFileRequestedByPathArrivesAsNodesBelowAFileRootWhateverTheSpelling) {
  Write("/client/cut/man0l000/man0l000.bin", FileBytes("cut"));
  struct Case {
    const char* label;
    const char* path;
    std::int32_t kind;
  };
  const Case cases[] = {
      {"as written, below the common root", "/client/cut/man0l000/man0l000.bin",
       UlkaActorSetResourceEvent::kParentCommonRoot},
      {"backslashes, below the actor's root", "\\client\\cut\\man0l000\\man0l000.bin",
       UlkaActorSetResourceEvent::kParentActorRoot},
      {"other letter case, below the graph root", "/Client/CUT/man0l000/MAN0L000.bin",
       UlkaActorSetResourceEvent::kParentGraphRoot},
  };
  for (const Case& c : cases) {
    RecordingSetEvent event(&owner_, 1);
    ASSERT_TRUE(event.RequestByPath(0, Utf8(c.path), c.kind)) << c.label;
    event.Commit();
    EXPECT_TRUE(event.IsCommitPending()) << c.label;
    Serve();
    ResourceNode* node = event.GetNode(0);
    ASSERT_NE(node, nullptr) << c.label << ": the identity test refused the load";
    EXPECT_EQ(node->GetType(), Application::Scene::ResourceType::kFileRoot) << c.label;
    EXPECT_NE(node->GetFirstChild(), nullptr) << c.label;
    ResourceNode* expectedParent = c.kind == UlkaActorSetResourceEvent::kParentCommonRoot
                                       ? static_cast<ResourceNode*>(graph_.GetCommonRoot())
                                   : c.kind == UlkaActorSetResourceEvent::kParentActorRoot
                                       ? owner_.GetActorResourceRoot()
                                       : graph_.GetRoot();
    EXPECT_EQ(node->GetParent(), expectedParent) << c.label;
    ASSERT_EQ(event.reports.size(), 1u) << c.label;
    EXPECT_EQ(event.reports[0], std::vector<ResourceNode*>{node}) << c.label;
    EXPECT_EQ(owner_.references.size(), 1u) << c.label;
    event.ReleaseAll();
    EXPECT_TRUE(owner_.references.empty()) << c.label;
    EXPECT_EQ(expectedParent->GetFirstChild(), nullptr) << c.label << ": the released file leaves the tree";
  }
}

TEST_F(ActorResourceEventsTest, TheSamePathIsAskedOnceAndAnotherPathReplacesTheFirst) {
  Write("/a.bin", FileBytes("a"));
  Write("/b.bin", FileBytes("b"));
  RecordingSetEvent event(&owner_, 1);
  ASSERT_TRUE(event.RequestByPath(0, Utf8("/a.bin"), 0));
  ASSERT_TRUE(event.RequestByPath(0, Utf8("/a.bin"), 0));
  EXPECT_EQ(owner_.requests, 1);
  ASSERT_TRUE(event.RequestByPath(0, Utf8("/b.bin"), 0));
  EXPECT_EQ(owner_.requests, 2);
  Serve();
  ResourceNode* node = event.GetNode(0);
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetName(), (data_.Path() + "/b.bin").c_str());
  EXPECT_EQ(event.GetSetCount(), 1);
  EXPECT_EQ(graph_.GetRoot()->GetFirstChild(), node) << "only the second file was built";
  EXPECT_EQ(node->GetNextSibling(), nullptr);
}

// A read that fails must end a waiting commit (with what did arrive) and
// must not keep the same path from being asked again.
TEST_F(ActorResourceEventsTest, AFailedReadEndsTheCommitAndTheSamePathCanBeAskedAgain) {
  Write("/present.bin", FileBytes("p"));
  RecordingSetEvent event(&owner_, 2);
  ASSERT_TRUE(event.RequestByPath(0, Utf8("/present.bin"), 0));
  ASSERT_TRUE(event.RequestByPath(1, Utf8("/late.bin"), 0));
  event.Commit();
  Serve();
  ASSERT_EQ(event.reports.size(), 1u) << "the commit must not wait for ever";
  EXPECT_EQ(event.reports[0].size(), 1u);
  EXPECT_FALSE(event.IsCommitPending());
  EXPECT_TRUE(event.HasFailed(1));
  EXPECT_EQ(event.GetNode(1), nullptr);

  Write("/late.bin", FileBytes("l"));
  ASSERT_TRUE(event.RequestByPath(1, Utf8("/late.bin"), 0));
  EXPECT_TRUE(event.IsRequested(1)) << "the retry is a new request";
  event.Commit();
  Serve();
  EXPECT_FALSE(event.HasFailed(1));
  ASSERT_NE(event.GetNode(1), nullptr);
  ASSERT_EQ(event.reports.size(), 2u);
  EXPECT_EQ(event.reports[1].size(), 2u);
}

TEST_F(ActorResourceEventsTest, AFileThatBuildsNoNodeCountsAsAFailure) {
  Write("/junk.bin", "JUNK and more bytes");
  RecordingSetEvent event(&owner_, 1);
  ASSERT_TRUE(event.RequestByPath(0, Utf8("/junk.bin"), 0));
  event.Commit();
  Serve();
  EXPECT_TRUE(event.HasFailed(0));
  EXPECT_EQ(event.reports.size(), 1u);
  EXPECT_EQ(graph_.GetRoot()->GetFirstChild(), nullptr);
}

TEST_F(ActorResourceEventsTest, PathsBeyondTheNameBuffersAreRefusedNeverCut) {
  const std::size_t room = TalmereResourceContext::kPathBufferSize - 1 - data_.Path().size();
  const std::string fits = "/" + std::string(room - 1, 'f');
  const std::string tooLong = fits + "g";
  RecordingSetEvent event(&owner_, 1);
  EXPECT_FALSE(event.RequestByPath(0, Utf8(tooLong.c_str()), 0));
  EXPECT_FALSE(event.IsRequested(0));
  EXPECT_EQ(owner_.requests, 0);
  EXPECT_EQ(module_.GetIndexedCount(), 0u);

  UlkaActor actor("actor", 1, nullptr, 1, nullptr);
  actor.SetResourceContext(&context_);
  EXPECT_EQ(actor.RequestResourceByPath(Utf8(tooLong.c_str()), 0, nullptr, nullptr, 0), nullptr);

  // The longest path that fits is asked (and, missing, fails cleanly).
  EXPECT_TRUE(event.RequestByPath(0, Utf8(fits.c_str()), 0));
  event.Commit();
  Serve();
  EXPECT_TRUE(event.HasFailed(0));
}

TEST_F(ActorResourceEventsTest, CommitCountsAndPartialReleasesFollowTheEntries) {
  for (const char* name : {"/0.bin", "/1.bin", "/3.bin"}) Write(name, FileBytes(name));
  RecordingSetEvent event(&owner_, 4);
  event.Commit();
  ASSERT_EQ(event.reports.size(), 1u) << "nothing outstanding: at once";
  EXPECT_TRUE(event.reports[0].empty());
  ASSERT_TRUE(event.RequestByPath(0, Utf8("/0.bin"), 0));
  ASSERT_TRUE(event.RequestByPath(1, Utf8("/1.bin"), UlkaActorSetResourceEvent::kParentGraphRootAttach));
  ASSERT_TRUE(event.RequestByPath(3, Utf8("/3.bin"), 0));
  event.Commit();
  event.Commit();
  Serve();
  ASSERT_EQ(event.reports.size(), 2u) << "one report however often it was asked";
  EXPECT_EQ(event.reports[1].size(), 3u);
  EXPECT_EQ(owner_.attaches, 1);
  event.ReleaseFrom(2);
  EXPECT_EQ(event.GetSetCount(), 2);
  EXPECT_EQ(event.GetNode(3), nullptr);
  event.ReleaseAll();
  EXPECT_EQ(owner_.detaches, 1);
  EXPECT_EQ(event.GetSetCount(), 0);
}

// The set-up steps in their order, and a file loaded for a resource actor
// hangs below the actor's own root.
class RecordingSetup : public Application::Scene::Actor::UlkaActorSetup {
 public:
  void CreateEffectActor(UlkaActor&) const override { steps.push_back("effect actor"); }
  void CreateControllerList(UlkaActor&) const override { steps.push_back("controller list"); }
  void CreateEffectContainer(UlkaActor&) const override { steps.push_back("effect container"); }
  void CreateScheduleController(UlkaActor&) const override { steps.push_back("schedule controller"); }
  void CreateReferenceResource(UlkaActor& actor) const override {
    steps.push_back("reference resource");
    UlkaActorSetup::CreateReferenceResource(actor);
  }
  void SetUpModel(UlkaActor&) const override { steps.push_back("model"); }
  mutable std::vector<std::string> steps;
};

TEST_F(ActorResourceEventsTest, AResourceActorSetsUpInOrderAndKeepsItsFilesBelowItsRoot) {
  UlkaActor actor("actor", 1, nullptr, 1, nullptr);
  ASSERT_NE(actor.GetResourceRoot(), nullptr);
  EXPECT_STREQ(actor.GetResourceRoot()->GetName(), "ResourceRoot");
  EXPECT_EQ(actor.GetResourceRoot()->GetType(), Application::Scene::ResourceType::kResourceRoot);
  RecordingSetup setup;
  actor.SetSetup(&setup);
  actor.OnCreate();
  EXPECT_EQ(setup.steps, (std::vector<std::string>{"effect actor", "controller list", "effect container",
                                                   "schedule controller", "reference resource", "model"}));
  actor.SetResourceContext(&context_);

  Write("/own.bin", FileBytes("own"));
  RecordingSetEvent event(&actor, 1);
  ASSERT_TRUE(event.RequestByPath(0, Utf8("/own.bin"), UlkaActorSetResourceEvent::kParentActorRoot));
  Serve();
  ResourceNode* node = event.GetNode(0);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetParent(), actor.GetResourceRoot());
  EXPECT_EQ(actor.GetCount(), 1) << "the actor's reference resource holds the file";
  event.ReleaseAll();
  EXPECT_EQ(actor.GetCount(), 0);
}

// The module answers on the scene thread some frames after the request: an
// actor that goes before then gives its event's registration back, so the
// answer reaches nobody (a destroyed listener would be called otherwise).
TEST_F(ActorResourceEventsTest, AnActorThatGoesBeforeItsFileArrivesIsNeverCalledBack) {
  Write("/early.bin", FileBytes("early"));
  Write("/late.bin", FileBytes("late"));
  auto actor = std::make_unique<UlkaActor>("actor", 1, nullptr, 1, nullptr);
  actor->SetResourceContext(&context_);
  ASSERT_NE(actor->RequestResourceByPath(Utf8("/early.bin"), 0, nullptr, nullptr, 0), nullptr);
  ASSERT_NE(actor->RequestResourceByPath(Utf8("/late.bin"), 1, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(actor->GetResourceEvent().GetTrackedRequestCount(), 2u);
  actor.reset();
  Serve();  // under the address sanitizer: no call into the destroyed event

  // An answered request is no longer tracked.
  UlkaActor kept("kept", 1, nullptr, 2, nullptr);
  kept.SetResourceContext(&context_);
  ASSERT_NE(kept.RequestResourceByPath(Utf8("/early.bin"), 0, nullptr, nullptr, 0), nullptr);
  Serve();
  EXPECT_EQ(kept.GetResourceEvent().GetTrackedRequestCount(), 0u);
}

// Hands out blocks of a system-heap space; the first allocation after
// `Arm` says so and then takes its time, so that the scene side acts while
// the file thread is inside the read.
class SlowSpace : public Mem::ISpace {
 public:
  SlowSpace() : inner_(Mem::SystemHeapSpace::Create("ManagedSpace")) {}
  ~SlowSpace() override { Mem::SystemHeapSpace::Destroy(inner_); }
  void Arm() { armed_ = true; }
  bool WaitUntilEntered() {
    for (int i = 0; i < 5000 && !entered_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return entered_;
  }
  std::size_t Blocks() { return inner_->BlockCount(); }

  void* Self() override { return this; }
  Mem::RelocatableKind Kind() const override { return inner_->Kind(); }
  Mem::IHandle* Allocate(std::size_t size, std::uint32_t alignment, const char* category) override {
    Mem::IHandle* handle = inner_->Allocate(size, alignment, category);
    if (armed_.exchange(false)) {
      entered_ = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return handle;
  }
  void Free(Mem::IHandle* handle) override { inner_->Free(handle); }
  void Compact() override {}
  void NotifyMovable() override {}
  void CompactBothWays() override {}
  std::size_t RegionSize() const override { return 0; }
  void* RegionMemory() const override { return nullptr; }
  const char* Name() const override { return inner_->Name(); }
  void Lock() override { inner_->Lock(); }
  void Unlock() override { inner_->Unlock(); }
  bool IsCompacting() const override { return false; }
  void SetHooks(YORB::Ulka::Engine::Memory::AllocationHook, YORB::Ulka::Engine::Memory::FreeHook) override {}
  Mem::IDebugSpace* DebugView() override { return inner_->DebugView(); }

 private:
  Mem::SystemHeapSpace* inner_;
  std::atomic<bool> armed_{false};
  std::atomic<bool> entered_{false};
};

TEST_F(ActorResourceEventsTest, ACancelDuringTheReadFreesItsBuffersAndALaterRequestStillLoads) {
  SlowSpace space;
  context_.SetBufferSpaces(&space, &space);
  Write("/slow.bin", FileBytes(std::string(4096, 's')));
  ASSERT_TRUE(thread_.Start(0));
  {
    RecordingSetEvent event(&owner_, 1);
    space.Arm();
    ASSERT_TRUE(event.RequestByPath(0, Utf8("/slow.bin"), 0));
    event.Commit();
    ASSERT_TRUE(space.WaitUntilEntered());
    // The file thread is inside the read, holding the request: the cancel
    // waits for it and frees what it handed over.
    event.ReleaseAll();
    EXPECT_FALSE(event.IsRequested(0));
    EXPECT_EQ(space.Blocks(), 0u);

    // A new request of the same path after the cancel loads.
    ASSERT_TRUE(event.RequestByPath(0, Utf8("/slow.bin"), 0));
    for (int i = 0; i < 5000 && event.GetNode(0) == nullptr; ++i) {
      module_.Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(event.GetNode(0), nullptr);
    ASSERT_EQ(event.reports.size(), 1u) << "the pending commit ended with the second load";
    EXPECT_EQ(event.reports[0].size(), 1u);
    EXPECT_EQ(space.Blocks(), 0u) << "the nodes copy what they keep";
  }
  thread_.Stop();
  module_.Update();
  EXPECT_EQ(graph_.GetRoot()->GetFirstChild(), nullptr);
}

}  // namespace
