#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/Cut/Listeners/CutPackListener.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Dw/SceneGraph/ResourceUid.h"

namespace {

namespace Cut = YORB::Ulka::Engine::Cut;
namespace Fw = YORB::Ulka::Engine::Fw::SceneObject;
using Cut::Scheduler::ResourceNode;
using YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid;

// Nodes the doubles hand out by address; nothing reads them.
alignas(16) unsigned char g_nodes[2][16];
ResourceNode* Node(int i) {
  return reinterpret_cast<ResourceNode*>(g_nodes[i]);
}

class RecordingPacks : public Cut::Scheduler::IPackHandler {
 public:
  bool Load(const char* name, ResourceNode* node) override { return Add("load", name, node); }
  bool Unload(const char* name, ResourceNode* node) override { return Add("unload", name, node); }
  bool IsLoaded(const char* name, ResourceNode* node) override { return Add("loaded", name, node); }
  bool Add(const char* what, const char* name, ResourceNode* node) {
    calls.push_back(std::string(what) + " " + name + (node == Node(0) ? " cut" : " other"));
    return answer;
  }
  std::vector<std::string> calls;
  bool answer = true;
};

class FakeReferences : public Fw::IReferenceResource {
 public:
  std::int32_t GetCount() const override { return 0; }
  ResourceNode* GetAt(std::int32_t) const override { return nullptr; }
  ResourceNode* Find(std::uint32_t type, const ResourceUid& id) override {
    ++finds;
    return type == 7 && id == ResourceUid::FromText("model") ? Node(1) : nullptr;
  }
  void Insert(ResourceNode*, std::int32_t) override {}
  void Remove(ResourceNode*) override {}
  void Clear() override {}
  bool AddListener(Fw::IReferenceResourceListener*) override { return false; }
  bool RemoveListener(Fw::IReferenceResourceListener*) override { return false; }
  int finds = 0;
};

TEST(CutPackListener, GoesToTheWorldsPackHandlerWithTheCutsNode) {
  RecordingPacks packs;
  Cut::Scheduler::SchedulerParameter parameter(nullptr, 0);
  parameter.SetPackHandler(&packs);
  Cut::Scheduler::ResourceReference reference(nullptr, &parameter, nullptr, Node(0));
  Cut::Listeners::CutPackListener listener;
  EXPECT_TRUE(listener.LoadPackEx(nullptr, nullptr, &reference, nullptr, "voice", 0));
  EXPECT_TRUE(listener.IsPackLoaded(nullptr, nullptr, &reference, "voice", 0));
  listener.UnloadPack(nullptr, nullptr, &reference, "voice", 0);
  EXPECT_EQ(packs.calls,
            (std::vector<std::string>{"load voice cut", "loaded voice cut", "unload voice cut"}));
  packs.answer = false;
  EXPECT_FALSE(listener.IsPackLoadedEx(nullptr, nullptr, &reference, nullptr, "voice", 0));
  EXPECT_FALSE(listener.LoadPack(nullptr, nullptr, nullptr, "voice", 0));
}

TEST(CutResourceListener, TheCutsReferenceResourceAnswersForGood) {
  FakeReferences references;
  Cut::Scheduler::SchedulerParameter parameter(nullptr, 0);
  Cut::Scheduler::ResourceReference reference(&references, &parameter, nullptr, Node(0));
  Cut::Listeners::CutResourceListener listener;
  const ResourceUid model = ResourceUid::FromText("model");
  const ResourceUid other = ResourceUid::FromText("other");
  const std::uint32_t type = 7;
  EXPECT_EQ(listener.FindResource(nullptr, nullptr, &reference, model.bytes, &type), Node(1));
  EXPECT_EQ(listener.FindResourceForClip(nullptr, nullptr, &reference, other.bytes, &type), nullptr);
  EXPECT_EQ(listener.FindResource(nullptr, nullptr, nullptr, model.bytes, &type), nullptr);
  EXPECT_EQ(references.finds, 2);
  EXPECT_TRUE(listener.CheckMessage(nullptr, nullptr, "x", 0, 3));
  EXPECT_FALSE(listener.CheckMessage(nullptr, nullptr, "x", 0, 2));
}

TEST(ResourceReference, RequestsAskTheCallersLookupFirst) {
  FakeReferences cuts;
  FakeReferences callers;
  Cut::Scheduler::ResourceReference reference(&cuts, nullptr, nullptr, Node(0));
  const ResourceUid model = ResourceUid::FromText("model");
  EXPECT_EQ(reference.Request(&callers, model.bytes, 7), Node(1));
  EXPECT_EQ(callers.finds, 1);
  EXPECT_EQ(cuts.finds, 0);
  const std::uint8_t zero[16] = {};
  EXPECT_EQ(reference.Request(&callers, zero, 7), nullptr);  // the null id matches nothing
  EXPECT_EQ(reference.RequestByIndex(nullptr, 0), nullptr);  // no resource table
  EXPECT_FALSE(reference.RequestPackLoad(3));
}

}  // namespace
