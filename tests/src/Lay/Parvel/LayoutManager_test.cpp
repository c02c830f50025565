#include "src/Lay/Parvel/LayoutManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LayoutMemoryScope.h"
#include "src/Lay/Parvel/ILayoutManagerListener.h"
#include "src/Lay/Parvel/LayoutBaseObject.h"
#include "src/Lay/Parvel/LayoutBlock.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutSystem.h"
#include "src/Lay/Parvel/LayoutTypes.h"
#include "src/Lay/Parvel/LightInstanceObjectProperty.h"

namespace LayoutManagerTests {

namespace L = YORB::Ulka::Engine::Lay::Parvel;
namespace Kind = YORB::Ulka::Engine::Lay::Parvel::ObjectKind;

class LayoutManagerTest : public ::testing::Test {
 protected:
  LayoutTesting::LayoutMemoryScope memory_;
};

TEST(LayoutClassCodeTest, SumsTheBytesAsSignedValues) {
  struct Case {
    const char* name;
    const char* text;
    std::int32_t code;
  } cases[] = {{"empty", "", 0},
               {"ascii", "AB", 65 + 66},
               {"high bytes count negative", "\xff\x80", -1 - 128},
               {"null", nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(L::LayoutClassCode(c.text), c.code);
  }
  // Equal codes, different text: not the same name.
  EXPECT_FALSE(L::SameLayoutName(L::LayoutClassCode("ab"), "ab", L::LayoutClassCode("ba"), "ba"));
  EXPECT_TRUE(L::SameLayoutName(L::LayoutClassCode("ab"), "ab", L::LayoutClassCode("ab"), "ab"));
}

TEST_F(LayoutManagerTest, FindsObjectsByKindAndNameOverItsBlocks) {
  L::LayoutManager manager;
  L::LayoutBaseObject* lamp = manager.CreateBaseObject(Kind::kLight, "lamp");
  L::LayoutBaseObject* tree = manager.CreateBaseObject(Kind::kUnitTree, "lamp");  // same name, other kind
  ASSERT_NE(lamp, nullptr);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(manager.FindBaseObjectOfKindByName(Kind::kUnitTree, "lamp"), tree);
  EXPECT_EQ(manager.FindBaseObjectOfKindByName(Kind::kLight, "lamp"), lamp);
  EXPECT_EQ(manager.FindBaseObjectOfKindByName(Kind::kWind, "lamp"), nullptr);
  EXPECT_EQ(manager.FindBaseObjectByName("lamp"), lamp);  // the first one made

  L::LayoutBlock* first = manager.CreateBlock("block_a");
  L::LayoutBlock* second = manager.CreateBlock("block_b_with_a_long_name");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  L::LayoutInstanceObject* unit = first->CreateInstanceObject(tree, "key");
  L::LayoutInstanceObject* light = second->CreateInstanceObject(lamp, "key");
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(manager.FindInstanceObjectOfKindByName(Kind::kLight, "key"), light);
  EXPECT_EQ(manager.FindInstanceObjectOfKindByName(Kind::kUnitTree, "key"), unit);
  EXPECT_EQ(manager.FindInstanceObjectByName("key"), unit);
  EXPECT_EQ(manager.FindInstanceObjectOfKindByName(Kind::kLight, "other"), nullptr);
  EXPECT_EQ(manager.FindInstanceObjectOfKindByName(Kind::kLight, nullptr), nullptr);
  EXPECT_EQ(lamp->GetInstanceCount(), 1);
  EXPECT_EQ(lamp->GetInstance(0), light);
  EXPECT_EQ(lamp->GetInstance(1), nullptr);

  // Block names count on 16 bytes.
  EXPECT_EQ(manager.FindBlockByName("block_b_with_a_l"), second);
  EXPECT_EQ(manager.FindBlockByName("block_b_with_a_lXXX"), second);
  EXPECT_EQ(manager.FindBlockByName("block_a"), first);
  EXPECT_EQ(manager.FindBlockByName("block"), nullptr);
  EXPECT_EQ(first->FindInstanceObjectByName("key"), unit);

  // Only lights get a light property, with a node of their own.
  ASSERT_NE(light->GetLightProperty(), nullptr);
  EXPECT_NE(light->GetLightProperty()->GetLightNode(), nullptr);
  EXPECT_EQ(unit->GetLightProperty(), nullptr);

  // A destroyed block takes its objects off their base object.
  EXPECT_TRUE(manager.DestroyBlock(second));
  EXPECT_FALSE(manager.DestroyBlock(second));
  EXPECT_EQ(lamp->GetInstanceCount(), 0);
  EXPECT_EQ(manager.FindInstanceObjectOfKindByName(Kind::kLight, "key"), nullptr);
}

class RecordingListener : public L::ILayoutManagerListener {
 public:
  explicit RecordingListener(std::vector<std::string>& log, std::string name)
      : log_(log), name_(std::move(name)) {}
  void OnFinalize(L::LayoutManager* manager) override {
    log_.push_back(name_ + " finalize");
    if (removeOnFinalize) manager->RemoveManagerListener(this);
  }
  void OnDestroyBlock(L::LayoutManager*, L::LayoutBlock* block) override {
    log_.push_back(name_ + " block " + block->GetName());
  }
  void OnCreateInstanceObject(L::LayoutManager*, L::LayoutBlock*, L::LayoutInstanceObject* object) override {
    log_.push_back(name_ + " create " + object->GetName());
  }
  void OnReleaseInstanceObject(L::LayoutManager*, L::LayoutBlock*, L::LayoutInstanceObject* object) override {
    log_.push_back(name_ + " release " + object->GetName());
  }
  bool removeOnFinalize = false;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

TEST_F(LayoutManagerTest, TellsItsListenersInOrderAndLetsThemLeaveWhileTold) {
  std::vector<std::string> log;
  RecordingListener a(log, "a"), b(log, "b"), c(log, "c");
  a.removeOnFinalize = true;
  L::LayoutManager manager;
  manager.AddManagerListener(&a);
  manager.AddManagerListener(&b);
  manager.AddManagerListener(&c);
  L::LayoutBaseObject* base = manager.CreateBaseObject(Kind::kWind, "w");
  manager.CreateBlock("blk")->CreateInstanceObject(base, "x");
  manager.Finalize();
  EXPECT_EQ(log, (std::vector<std::string>{"a create x", "b create x", "c create x", "a finalize",
                                           "b finalize", "c finalize", "c block blk", "b block blk",
                                           "c release x", "b release x"}));
  // a left while told: the last listener (c) took its place.
  EXPECT_EQ(manager.GetManagerListenerCount(), 2);
  EXPECT_EQ(manager.GetBuiltBlockCount(), 0);
  EXPECT_EQ(manager.GetBaseObjectCount(), 0);
  log.clear();
  manager.Finalize();  // again: only the notification
  EXPECT_EQ(log, (std::vector<std::string>{"c finalize", "b finalize"}));
  manager.RemoveManagerListener(&b);
  manager.RemoveManagerListener(&c);
}

TEST_F(LayoutManagerTest, AWindObjectIsReadyWhenEveryResourceIsBoundAndKeepsWhatItIsFed) {
  L::LayoutManager manager;
  L::LayoutBaseObject* calm = manager.CreateBaseObject(Kind::kWind, "calm");
  L::LayoutBaseObject* gust = manager.CreateBaseObject(Kind::kWind, "gust");
  L::LayoutBlock* block = manager.CreateBlock("b");
  L::LayoutInstanceObject* calmSource = block->CreateInstanceObject(calm, "calm");
  L::LayoutInstanceObject* gustSource = block->CreateInstanceObject(gust, "gust");
  EXPECT_EQ(calmSource->GetItemCount(), 0);
  EXPECT_TRUE(calmSource->IsReady());  // nothing to wait for
  gust->AddResourceSlot(L::LayoutBaseObject::MakeKey("gust_anim_0"));
  gust->AddResourceSlot(L::LayoutBaseObject::MakeKey("gust_anim_1"));
  EXPECT_EQ(gustSource->GetItemCount(), 2);
  EXPECT_FALSE(gustSource->IsReady());
  EXPECT_FALSE(gust->SetResource(2, nullptr));  // outside the slots

  std::uint8_t item[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  int owner = 0;
  gustSource->AddItem(item, &owner);
  gustSource->AddItem(nullptr, &owner);  // nothing to add
  ASSERT_EQ(gustSource->GetFedItems().size(), 1u);
  EXPECT_EQ(gustSource->GetFedItems()[0].item[15], 16);
  EXPECT_EQ(gustSource->GetFedItems()[0].owner, &owner);
  gustSource->Clear();
  EXPECT_TRUE(gustSource->GetFedItems().empty());
}

TEST_F(LayoutManagerTest, TheSystemFindsWindSourcesOverEveryLayoutAndForgetsADestroyedSetupLayout) {
  ASSERT_TRUE(L::CreateLayoutSystem());
  L::LayoutSystem* system = L::GetLayoutSystem();
  ASSERT_NE(system, nullptr);
  L::LayoutManager* one = system->CreateLayoutManager();
  L::LayoutManager* two = system->CreateLayoutManager();
  ASSERT_NE(two, nullptr);
  L::LayoutBlock* block = two->CreateBlock("b");
  L::LayoutInstanceObject* wind =
      block->CreateInstanceObject(two->CreateBaseObject(Kind::kWind, "breeze"), "breeze");
  block->CreateInstanceObject(one->CreateBaseObject(Kind::kLight, "lamp"), "lamp");
  EXPECT_EQ(system->FindWindSource("breeze"), wind);
  EXPECT_EQ(system->FindWindSource("lamp"), nullptr);  // not a wind
  EXPECT_EQ(system->FindWindSource(nullptr), nullptr);

  {
    L::LayoutSetupScope scope(two);
    EXPECT_EQ(L::LayoutSystem::GetSetupLayoutManager(), two);
  }
  EXPECT_EQ(L::LayoutSystem::GetSetupLayoutManager(), nullptr);
  L::LayoutSystem::SetSetupLayoutManager(two);
  EXPECT_TRUE(system->DestroyLayoutManager(two));
  EXPECT_EQ(L::LayoutSystem::GetSetupLayoutManager(), nullptr);
  EXPECT_FALSE(system->DestroyLayoutManager(two));
  EXPECT_EQ(system->FindWindSource("breeze"), nullptr);
  L::DestroyLayoutSystem();
  EXPECT_EQ(L::GetLayoutSystem(), nullptr);
}

TEST_F(LayoutManagerTest, TheDrawEnvironmentContainerIsWalkedAndSearchedByName) {
  L::LayoutManager manager;
  L::LayoutDrawEnvContainer* container = manager.GetDrawEnvContainer();
  ASSERT_NE(container, nullptr);
  EXPECT_FALSE(container->IsValid(container->Begin()));
  EXPECT_EQ(container->FindByName("sky"), nullptr);
  L::LayoutDrawEnvObject* sky = container->CreateDrawEnvObject("sky", "haze");
  L::LayoutDrawEnvObject* cave = container->CreateDrawEnvObject("cave", nullptr);
  L::LayoutDrawEnvObject* twin = container->CreateDrawEnvObject("sky", nullptr);
  ASSERT_NE(twin, nullptr);
  std::vector<L::LayoutDrawEnvObject*> walked;
  for (auto at = container->Begin(); container->IsValid(at); container->Next(at))
    walked.push_back(container->GetValue(at));
  EXPECT_EQ(walked, (std::vector<L::LayoutDrawEnvObject*>{sky, cave, twin}));
  EXPECT_EQ(container->FindByName("sky"), sky);
  EXPECT_EQ(container->GetValue(3), nullptr);

  // The draw environment carries the name, the fog source text and the wind parameter's name.
  ASSERT_NE(sky->GetDrawEnv(), nullptr);
  EXPECT_STREQ(sky->GetDrawEnv()->GetName(), "sky");
  EXPECT_STREQ(static_cast<const char*>(sky->GetDrawEnv()->GetFogSource()), "haze");
  EXPECT_EQ(cave->GetDrawEnv()->GetFogSource(), nullptr);
  EXPECT_EQ(sky->GetWindParameterName(), nullptr);
  sky->SetWindParameterName("grass");
  EXPECT_STREQ(sky->GetWindParameterName(), "grass");

  // Items: 16-byte wind vectors.
  EXPECT_EQ(sky->AddItem({1.0f, 2.0f, 3.0f, 4.0f}), 0);
  ASSERT_NE(sky->GetItem(0), nullptr);
  float values[4];
  std::memcpy(values, sky->GetItem(0), sizeof(values));
  EXPECT_EQ(values[3], 4.0f);
  EXPECT_EQ(sky->GetItem(1), nullptr);
  EXPECT_EQ(sky->GetItem(-1), nullptr);

  EXPECT_TRUE(container->DestroyDrawEnvObject(cave));
  EXPECT_FALSE(container->DestroyDrawEnvObject(cave));
  EXPECT_EQ(container->GetCount(), 2u);
}

}  // namespace LayoutManagerTests
