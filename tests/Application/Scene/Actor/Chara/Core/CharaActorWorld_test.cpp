// A character in the benchmark path's scene world: made by the world's
// factory for kind 17 (by a packet and for a cut), and its look-at gating
// against the world's camera.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/BenchmarkWorld.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorCreators.h"
#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Resource/UlkaActorSetResourceWithExcelEvent.h"
#include "Component/source/Font/FontModule.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/support/FrameUnitSteps.h"

namespace {

using namespace Application::Scene::Actor::Chara::CharaTest;
using Application::Scene::Actor::BenchmarkWorld;
using Application::Scene::Actor::BenchmarkWorldSettings;
using Application::Scene::Actor::CutManagerActor;
using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereWorld;

constexpr std::uint32_t kCameraId = 0xC0000002;

BenchmarkWorldSettings Settings(RecordingSink* sink) {
  BenchmarkWorldSettings settings;
  settings.events = sink;
  settings.registerActorCreators = [](TalmereActorFactory& factory) {
    Application::Scene::Actor::Chara::Core::RegisterCharaActorCreator(factory);
    // A stand-in camera: the world reads only its position.
    factory.RegisterCreator(TalmereActorFactory::kCamera,
                            [](const char* name, TalmereActorContainer& container, std::uint32_t id,
                               TalmereWorld* world) -> TalmereActor* {
                              return new TalmereActor(name, TalmereActorFactory::kCamera, &container, id,
                                                      world);
                            });
  };
  return settings;
}

TEST(CharaActorWorld, ThePacketOfKind17MakesACharacterThatAnswersItsElement) {
  RecordingSink sink;
  TalmereWorld world(BenchmarkWorld::MakeSetup(Settings(&sink)));
  const std::uint32_t kind = 17;
  world.DispatchPacket(12, kId, &kind, 4);
  auto* chara = dynamic_cast<CharaActor*>(world.GetTalmereActorContainer()->FindCharacter(kId));
  ASSERT_NE(chara, nullptr);
  EXPECT_TRUE(chara->IsPaired());
  // Command 8 as scene packet 28, command 50 as packet 70.
  const AppearanceRecord record{};
  world.DispatchPacket(20 + CharaCommand::kAppearance, kId, &record, sizeof record);
  const std::int32_t status = 0;
  world.DispatchPacket(20 + CharaCommand::kMainStatus, kId, &status, sizeof status);
  for (int i = 0; i < 8; ++i) world.Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(sink.Of(CharaCommand::kEventStanceChanged).size(), 1u);
  EXPECT_EQ(sink.Of(CharaCommand::kEventStanceChanged).at(0).id, kId);
}

TEST(CharaActorWorld, TheCutManagerActorsNumberedCharacterIsAnUnpairedCharacter) {
  RecordingSink sink;
  TalmereWorld world(BenchmarkWorld::MakeSetup(Settings(&sink)));
  const std::uint32_t cutKind = BenchmarkWorld::kCutManagerKind;
  world.DispatchPacket(12, BenchmarkWorld::kCutManagerId, &cutKind, 4);
  auto* cuts = dynamic_cast<CutManagerActor*>(world.GetSceneCutManagerActor());
  ASSERT_NE(cuts, nullptr);
  TalmereActor* actor = cuts->CreateNumberedCutCharacter("10000", 5, "abc");
  auto* chara = dynamic_cast<CharaActor*>(actor);
  ASSERT_NE(chara, nullptr);
  EXPECT_EQ(chara->GetGroupId(), CharaActor::kUnpairedGroupId);
  EXPECT_FALSE(chara->IsPaired());
  EXPECT_EQ(cuts->GetMainCutActor(), actor);
  EXPECT_STREQ(actor->GetName(), "10000");
  // The cut's clips find it by name; a queued release takes it at the tick.
  EXPECT_EQ(world.GetTalmereActorContainer()->FindActorByName("10000"), actor);
  cuts->QueueRelease("10000");
  cuts->ReleaseQueued();
  EXPECT_TRUE(actor->IsReleased());
}

TEST(CharaActorWorld, LookAtJointsFollowTheCameraDistanceAndTheElementPairing) {
  RecordingSink sink;
  TalmereWorld world(BenchmarkWorld::MakeSetup(Settings(&sink)));
  auto& container = *world.GetTalmereActorContainer();
  TalmereActor* camera = container.CreateActorWithId(TalmereActorFactory::kCamera, kCameraId, nullptr);
  ASSERT_NE(camera, nullptr);
  auto* chara =
      dynamic_cast<CharaActor*>(container.CreateActorWithId(TalmereActorFactory::kCharacter, kId, "pc"));
  ASSERT_NE(chara, nullptr);
  using Joints = std::array<bool, 3>;
  struct Case {
    const char* name;
    float cameraX;
    bool paired;
    Joints joints;
  };
  const Case cases[] = {
      {"near", 10.0f, true, {true, true, true}},
      {"at 50 exactly", 50.0f, true, {true, true, true}},
      {"far", 50.5f, true, {false, false, false}},
      {"unpaired near", 10.0f, false, {true, true, false}},
      {"unpaired far", 500.0f, false, {true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chara->SetGroupId(c.paired ? 0u : CharaActor::kUnpairedGroupId, true);
    camera->SetPosition(Vector{c.cameraX, 0.0f, 0.0f, 1.0f});
    chara->Update(TestSupport::FrameUnitStep(1.0f));
    EXPECT_EQ(chara->GetLookAt().GetEnabledJoints(), c.joints);
  }
}

}  // namespace

namespace {

class CountingPlateOutput : public Application::Scene::Actor::Chara::NamePlate::CharaNamePlateOutput {
 public:
  void DrawPlate(const Application::Scene::Actor::Chara::NamePlate::CharaNamePlateBatch& /*batch*/,
                 const YORB::Ulka::Engine::Math::Matrix& /*transform*/) override {
    ++drawn;
  }
  int drawn = 0;
};

// The creator given a plate output leaves its deferred list with the world
// as the name-plate drawer (service 12) before the first character is made;
// every character of the world draws its plate through it. Without a camera
// actor no plate is placed, so nothing is drawn.
TEST(CharaActorWorld, TheCreatorLeavesTheNamePlateListWithTheWorld) {
  RecordingSink sink;
  auto output = std::make_shared<CountingPlateOutput>();
  BenchmarkWorldSettings settings;
  settings.events = &sink;
  settings.registerActorCreators = [output](TalmereActorFactory& factory) {
    Application::Scene::Actor::Chara::Core::RegisterCharaActorCreator(factory, {}, output, 800.0f, 600.0f);
  };
  TalmereWorld world(BenchmarkWorld::MakeSetup(settings));
  using Application::Scene::World::WorldServiceRegistry;
  EXPECT_EQ(world.GetServiceRegistry().Get(WorldServiceRegistry::kNamePlateEntry), nullptr);
  const std::uint32_t kind = 17;
  world.DispatchPacket(12, kId, &kind, 4);
  world.DispatchPacket(12, kId + 1, &kind, 4);
  auto* first = dynamic_cast<CharaActor*>(world.GetTalmereActorContainer()->FindCharacter(kId));
  auto* second = dynamic_cast<CharaActor*>(world.GetTalmereActorContainer()->FindCharacter(kId + 1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  auto* drawer = first->GetNamePlate().GetDrawer();
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(static_cast<void*>(drawer),
            world.GetServiceRegistry().Get(WorldServiceRegistry::kNamePlateEntry));
  EXPECT_EQ(second->GetNamePlate().GetDrawer(), drawer);
  first->GetNamePlate().SetShown(true);
  first->GetNamePlate().Refresh();
  Application::Scene::Actor::Chara::NamePlate::CharaScreenView view;
  EXPECT_FALSE(drawer->GetScreenView(view));
  first->GetNamePlate().PreDraw();
  first->GetNamePlate().PostDraw();
  EXPECT_EQ(output->drawn, 0);
}

// A font module that hands out no fonts.
class NoFonts : public Component::Font::FontModuleInterface {
 public:
  Component::Font::BitmapFont* GetFont(std::int32_t, std::int32_t) override { return nullptr; }
  Component::Font::FontDrawInterface* GetFontDraw(std::int32_t, std::int32_t) override { return nullptr; }
  void SetMode(std::int32_t) override {}
  void FlushFontData() override {}
  bool TakeLoadedFlag() override { return false; }
};

class FontPlateOutput : public CountingPlateOutput {
 public:
  void SetFontModule(Component::Font::FontModuleInterface* given) override {
    fonts = given;
    ++handed;
  }
  Component::Font::FontModuleInterface* fonts = nullptr;
  int handed = 0;
};

// The plates' names are drawn in the fonts of the world the list is left
// with, handed over once with the list.
TEST(CharaActorWorld, TheCreatorHandsTheWorldsFontsToThePlateOutput) {
  RecordingSink sink;
  NoFonts fonts;
  auto output = std::make_shared<FontPlateOutput>();
  BenchmarkWorldSettings settings;
  settings.events = &sink;
  settings.registerActorCreators = [output](TalmereActorFactory& factory) {
    Application::Scene::Actor::Chara::Core::RegisterCharaActorCreator(factory, {}, output, 800.0f, 600.0f);
  };
  auto setup = BenchmarkWorld::MakeSetup(settings);
  setup.fontModule = &fonts;
  TalmereWorld world(setup);
  EXPECT_EQ(output->handed, 0);
  const std::uint32_t kind = 17;
  world.DispatchPacket(12, kId, &kind, 4);
  world.DispatchPacket(12, kId + 1, &kind, 4);
  EXPECT_EQ(output->fonts, &fonts);
  EXPECT_EQ(output->handed, 1);
}

}  // namespace

namespace {

// Answers no sheet (the sample data has none) and records the names asked.
class RecordingSheets : public Application::Scene::Actor::ISheetSource {
 public:
  Component::Excel::ExcelSheetInterface* FindSheet(const Yorb::Misc::Utf8String& name) override {
    asked.emplace_back(name.GetBuffer());
    return nullptr;
  }
  std::vector<std::string> asked;
};

// The world's sheet source (in the program the scene thread's own sheet
// module) is the one the characters' visuals wait on; a sheet it does not
// have completes at once, so the character still gets ready.
TEST(CharaActorWorld, TheCharactersVisualWaitsOnTheWorldsSheets) {
  // The visual's phase after eight frames, with and without the source.
  auto run = [](const std::shared_ptr<RecordingSheets>& sheets) {
    RecordingSink sink;
    BenchmarkWorldSettings settings = Settings(&sink);
    settings.sheets = sheets;
    TalmereWorld world(BenchmarkWorld::MakeSetup(settings));
    EXPECT_EQ(world.GetSheetSource(), sheets.get());
    // The world holds the source itself: its maker (the benchmark path) is
    // torn down before the scene thread's world.
    settings.sheets.reset();
    if (sheets != nullptr) EXPECT_GT(sheets.use_count(), 1) << "only the test holds the source";
    const std::uint32_t kind = 17;
    world.DispatchPacket(12, kId, &kind, 4);
    const AppearanceRecord record{};
    world.DispatchPacket(20 + CharaCommand::kAppearance, kId, &record, sizeof record);
    for (int i = 0; i < 8; ++i) world.Update(TestSupport::FrameUnitStep(1.0f));
    auto* chara = dynamic_cast<CharaActor*>(world.GetTalmereActorContainer()->FindCharacter(kId));
    return chara != nullptr ? chara->GetVisual().GetPhase() : -100;
  };
  auto sheets = std::make_shared<RecordingSheets>();
  const std::int32_t withSheets = run(sheets);
  EXPECT_EQ(withSheets, run(nullptr));
  EXPECT_NE(withSheets, -100);
  // Each of the visual's three sheets, asked at each phase that waits on it.
  ASSERT_FALSE(sheets->asked.empty());
  std::vector<std::string> distinct = sheets->asked;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  EXPECT_EQ(distinct, (std::vector<std::string>{"var_equip", "var_tex_path", "var_wep"}));
}

}  // namespace
