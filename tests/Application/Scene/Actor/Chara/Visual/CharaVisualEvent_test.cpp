#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaVisual.h"
#include "Application/Scene/Actor/Chara/Visual/CharaVisualEvent.h"
#include "Application/Scene/Resource/ActorResourceOwner.h"
#include "Application/Scene/Resource/TalmereResourceContext.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "tests/Application/Scene/Actor/Chara/CharaVisualDoubles.h"
#include "tests/support/ResourceTestFiles.h"
#include "tests/support/ServeFileThread.h"
#include "tools/ResourceWrap/ResourceWrapFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace CharaVisualTest = Application::Scene::Actor::Chara::CharaVisualTest;

namespace {

namespace Chara = Application::Scene::Actor::Chara;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using Application::Scene::ActorResourceOwner;
using Application::Scene::TalmereResourceContext;
using Application::Scene::TalmereResourceSceneGraph;
using Res::ResourceNode;
using Utf8 = Yorb::Misc::Utf8String;

std::string FileBytes(const std::string& marker) {
  SceneGraphFiles::ResourceFileWriter writer;
  writer.Add("first.dat", SceneGraphFiles::TypeCode("dat"), SceneGraphFiles::IdFromText(marker),
             ResourceWrapFiles::Bytes(marker.begin(), marker.end()));
  const ResourceWrapFiles::Bytes wrapped = ResourceWrapFiles::WrapPwib(writer.Build(), {});
  return std::string(wrapped.begin(), wrapped.end());
}

// The actor's side of the event: keeps the references it is given.
class ActorOwner : public ActorResourceOwner {
 public:
  explicit ActorOwner(TalmereResourceContext* context)
      : context_(context), root_(new Res::ResourceRoot(Res::ResourceUid::FromText("ResourceRoot"), 0)) {
    root_->AddRef();
  }
  ~ActorOwner() override {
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
  void AttachActorResource(ResourceNode*, std::int32_t) override {}
  void DetachActorResource(ResourceNode*) override {}
  bool AcceptActorResource(Component::Resource::Resource*, ResourceNode*, std::int32_t) override {
    return true;
  }
  void OnActorResourceNode(ResourceNode*, std::int32_t) override {}
  Component::Resource::Resource* RequestResourceByPath(const Utf8& path, std::int32_t user,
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
  std::vector<ResourceNode*> references;

 private:
  TalmereResourceContext* context_;
  Res::ResourceRoot* root_;
};

// The visual over the world's resource module: files under a data root, no
// data sheets. A file that exists but cannot be built ends its slot empty
// and the phases still complete.
TEST(CharaVisualEvent, AFileThatFailsToLoadEndsItsSlotEmptyAndThePhasesComplete) {
  ResourceTest::DataRoot data;
  data.WriteName("/client/chara/pc/cmn/0001", FileBytes("common"));
  data.WriteName("/client/chara/pc/c009/skl/0001", "not a resource file");
  data.WriteName("/client/chara/pc/c009/kao/f003/fac_mdl/0001", FileBytes("face"));
  TalmereResourceSceneGraph graph;
  Component::Resource::FileThread thread(100, 1000);
  Component::Resource::ResourceModule module(&thread, 1000);
  TalmereResourceContext context(&graph, &module);
  ActorOwner actor(&context);
  CharaVisualTest::RecordingOwner owner;
  {
    Chara::Visual::CharaVisualEvent event(&actor, Chara::Core::CharaVisual::kSlotCount, nullptr,
                                          {{"var_equip", 11}, {"var_tex_path", 6}, {"var_wep", 1}});
    Chara::Core::CharaVisual visual(&event, &owner);
    Chara::Visual::AppearanceRecord record;
    record.words[0] = 9;
    record.words[3] = 3u << 8;
    visual.SetAppearance(record);
    EXPECT_FALSE(visual.IsLoaded());  // the common data is outstanding
    ResourceTest::ServeUntilSettled(thread, module, 32);
    ASSERT_TRUE(visual.IsLoaded());
    EXPECT_EQ(owner.readyScale.size(), 1u);
    EXPECT_NE(event.GetNode(Chara::Core::CharaVisual::kSlotCommon), nullptr);
    EXPECT_EQ(event.GetNode(Chara::Core::CharaVisual::kSlotSkeleton), nullptr);
    EXPECT_TRUE(event.HasFailed(Chara::Core::CharaVisual::kSlotSkeleton));
    EXPECT_NE(event.GetNode(Chara::Core::CharaVisual::kSlotFirstModel), nullptr);
    // The model is built from the model parts that arrived: the face.
    EXPECT_TRUE(visual.IsModelPartSlot(Chara::Core::CharaVisual::kSlotFirstModel));
    EXPECT_FALSE(visual.IsModelPartSlot(Chara::Core::CharaVisual::kSlotSkeleton));
    EXPECT_EQ(visual.GetModelPartNodes(),
              (std::vector<ResourceNode*>{event.GetNode(Chara::Core::CharaVisual::kSlotFirstModel)}));
    visual.Unload();
    EXPECT_TRUE(actor.references.empty());
    EXPECT_TRUE(visual.GetModelPartNodes().empty());
  }
  ResourceTest::ServeUntilSettled(thread, module, 4);
}

// The cut visual's event registers each loaded file under the digest of its
// path's last two components (the reference from md5sum and basenc
// --base64url of "c009/mb_idle" and its NUL); any other visual's event keeps
// the file's path (under the data root) as the name.
TEST(CharaVisualEvent, TheCutVisualsNodesAreNamedByTheDigestOfTheirLastTwoComponents) {
  struct Case {
    const char* name;
    bool cutNames;
    const char* nodeName;
  };
  const Case cases[] = {
      {"cut visual", true, "BCpgbesQmzFHO8pevsNWpg=="},
      {"other visuals", false, "/client/cut/evt01/c009/mb_idle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResourceTest::DataRoot data;
    data.WriteName("/client/cut/evt01/c009/mb_idle", FileBytes("motion"));
    TalmereResourceSceneGraph graph;
    Component::Resource::FileThread thread(100, 1000);
    Component::Resource::ResourceModule module(&thread, 1000);
    TalmereResourceContext context(&graph, &module);
    ActorOwner actor(&context);
    {
      Chara::Visual::CharaVisualEvent event(&actor, 1, nullptr, {});
      event.SetCutResourceNames(c.cutNames);
      event.SetResource(0, "/client/cut/evt01/c009/mb_idle", Chara::Visual::CharaVisualHost::kActorResource);
      event.StartLoad(1, 1);
      ResourceTest::ServeUntilSettled(thread, module, 32);
      ResourceNode* node = event.GetNode(0);
      ASSERT_NE(node, nullptr);
      const std::string name = node->GetName();
      if (c.cutNames) {
        EXPECT_EQ(name, c.nodeName);
      } else {
        const std::string ending = c.nodeName;
        ASSERT_GE(name.size(), ending.size());
        EXPECT_EQ(name.substr(name.size() - ending.size()), ending);
      }
      event.ReleaseFrom(0);
    }
    ResourceTest::ServeUntilSettled(thread, module, 4);
  }
}

}  // namespace
