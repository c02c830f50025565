// The element container: start-up by "gamemode", the registry and its update
// pass, main-packet dispatch, the id pools and the shared state.

#include "Application/Main/Element/TalmereElementContainer.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "Application/Main/Element/BenchmarkElements.h"
#include "Application/Main/Element/DebugElements.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/MainElement.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/BindingExpressionFactory.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Data/Binding.h"
#include "Component/source/Tovi/Data/BindingOperations.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "ElementTestSupport.h"
#include "tests/support/ResourceTestFiles.h"

namespace Application::Main::Element::talmere_element_container_test {
namespace {

using TestSupport::ProbeElement;
using TestSupport::RecordingSender;

constexpr ElementKind kProbeKind = ElementKind::kLight;

TalmereElement* CreateProbe(std::uint32_t id, Scene::SceneModuleInterface* sender,
                            TalmereElementContainer* container, ScriptClient* scripts) {
  return new ProbeElement(id, sender, container, scripts);
}

std::array<std::uint32_t, kPoolCount> PoolUse() {
  return {GetIdPool(0).GetUsed(), GetIdPool(1).GetUsed(), GetIdPool(2).GetUsed()};
}

class ContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    poolsBefore_ = PoolUse();
    container_ = std::make_unique<TalmereElementContainer>(&sender_, config_, nullptr);
    container_->GetFactory().SetCreator(kProbeKind, &CreateProbe);
  }
  void TearDown() override {
    container_.reset();
    EXPECT_EQ(poolsBefore_, PoolUse()) << "every id goes back to its pool";
  }
  ProbeElement* MakeProbe(std::uint32_t id) {
    return static_cast<ProbeElement*>(container_->CreateElementWithId(kProbeKind, id));
  }

  std::array<std::uint32_t, kPoolCount> poolsBefore_{};
  RecordingSender sender_;
  Misc::SystemConfig config_;
  std::unique_ptr<TalmereElementContainer> container_;
};

TEST_F(ContainerTest, GameMode3StartsTheSystemElementsThenTheLogo) {
  config_.SetInt(Misc::SystemConfigKeys::kGameMode, 3);
  container_->CreateManagers();
  container_->CreateStartupElements(false);
  // The paired system elements ask for their actors in creation order; the
  // debug-info element (kind 18, made at start-up) asks for none.
  EXPECT_EQ((std::vector<std::uint32_t>{kCameraId, kCommonResourceId, kCutManagerId, kTargetId,
                                        kGameManagerId, kMapLayoutId}),
            sender_.TargetsOf(TalmereElement::kPacketCreate));
  EXPECT_NE(nullptr, dynamic_cast<DebugInfoElement*>(container_->FindElement(kDebugInfoId)));
  EXPECT_EQ((std::vector<std::uint32_t>{kDebugInfoId, kCommonResourceId, kCameraId, kCutManagerId,
                                        kGameManagerId, kTargetId, kMainElementId, kMapLayoutId}),
            container_->GetElementIds());
  ASSERT_NE(nullptr, container_->GetMainElement());
  EXPECT_EQ(PhaseId::kLogo, container_->GetMainElement()->GetCurrentPhaseId());
  // A second start-up finds every fixed id taken and makes nothing twice.
  container_->CreateStartupElements(false);
  EXPECT_EQ(8u, container_->GetElementCount());
}

TEST_F(ContainerTest, StartUpByGameModeAndRegion) {
  struct Case {
    const char* name;
    std::int32_t mode;
    std::int32_t region;
    std::size_t elements;
    PhaseId phase;  // kNone: no main element
  };
  const Case cases[] = {
      {"benchmark", 3, 1, 8, PhaseId::kLogo},
      {"benchmark with rating", 3, 2, 8, PhaseId::kEsrb},
      {"boot", 2, 1, 8, PhaseId::kLogo},
      {"patch", 4, 1, 1, PhaseId::kPatchManager},
      {"optimise", 7, 1, 8, PhaseId::kOptimizeTest},
      {"no flow", 6, 1, 0, PhaseId::kNone},
      {"tools", 1, 1, 7, PhaseId::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Misc::SystemConfig config;
    config.SetInt(Misc::SystemConfigKeys::kGameMode, c.mode);
    config.SetRegion(c.region, false);
    RecordingSender sender;
    TalmereElementContainer container(&sender, config, nullptr);
    container.CreateManagers();
    container.CreateStartupElements(false);
    EXPECT_EQ(c.elements, container.GetElementCount());
    MainElement* main = container.GetMainElement();
    EXPECT_EQ(c.phase == PhaseId::kNone, main == nullptr);
    if (main != nullptr) EXPECT_EQ(c.phase, main->GetCurrentPhaseId());
  }
}

TEST_F(ContainerTest, AnElementDeletingALaterOneInThePassSkipsItAndFreesItsIdAfterThePass) {
  ProbeElement* first = MakeProbe(MakeId(0, 100));
  ProbeElement* second = MakeProbe(MakeId(0, 101));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  bool idFreeInPass = true;
  first->onUpdate = [&](ProbeElement&) {
    container_->DeleteElement(MakeId(0, 101));
    idFreeInPass = !GetIdPool(0).IsUsed(101);
    // The id is not free yet: taking it again in the pass is refused.
    EXPECT_EQ(nullptr, MakeProbe(MakeId(0, 101)));
    first->onUpdate = nullptr;
  };
  EXPECT_TRUE(container_->Update());
  EXPECT_FALSE(idFreeInPass);
  EXPECT_EQ(1, first->updates);
  EXPECT_EQ(nullptr, container_->FindElement(MakeId(0, 101)));
  EXPECT_FALSE(GetIdPool(0).IsUsed(101));
  EXPECT_EQ((std::vector<std::uint32_t>{MakeId(0, 100)}), container_->GetElementIds());
}

TEST_F(ContainerTest, AnElementDeletingItselfInThePassLeavesTheRestRunning) {
  ProbeElement* self = MakeProbe(MakeId(0, 100));
  ProbeElement* after = MakeProbe(MakeId(0, 102));
  self->onUpdate = [&](ProbeElement& element) { delete &element; };
  EXPECT_TRUE(container_->Update());
  EXPECT_EQ(1, after->updates);
  EXPECT_EQ(1u, container_->GetElementCount());
}

TEST_F(ContainerTest, ElementsMadeInThePassRunInItOnlyWhenTheirIdIsHigher) {
  ProbeElement* maker = MakeProbe(MakeId(0, 200));
  ProbeElement* lower = nullptr;
  ProbeElement* higher = nullptr;
  maker->onUpdate = [&](ProbeElement&) {
    lower = MakeProbe(MakeId(0, 150));
    higher = MakeProbe(MakeId(0, 250));
    maker->onUpdate = nullptr;
  };
  EXPECT_TRUE(container_->Update());
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(higher, nullptr);
  EXPECT_EQ(1, maker->updates) << "the maker is not run twice after a lower id moved it";
  EXPECT_EQ(0, lower->updates);
  EXPECT_EQ(1, higher->updates);
  EXPECT_TRUE(container_->Update());
  EXPECT_EQ((std::array<int, 3>{1, 2, 2}),
            (std::array<int, 3>{lower->updates, maker->updates, higher->updates}));
}

TEST_F(ContainerTest, MainPacketsReachTheirElementByType) {
  ProbeElement* probe = MakeProbe(MakeId(1, 5));
  struct Case {
    std::uint32_t type;
    std::uint32_t id;
    bool delivered;
    std::uint32_t kind;
  };
  const Case cases[] = {
      {3, MakeId(1, 5), true, 0},  {259, MakeId(1, 5), true, 256}, {260, MakeId(1, 5), false, 0},
      {2, MakeId(1, 5), false, 0}, {4, MakeId(1, 6), false, 0},    {4, kNullId, false, 0},
      {4, 0xE1000005u, false, 0},
  };
  const std::uint8_t payload[4] = {1, 2, 3, 9};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    probe->kinds.clear();
    container_->OnMainPacket(c.type, c.id, payload, sizeof payload);
    EXPECT_EQ(c.delivered, probe->kinds.size() == 1);
    if (c.delivered) {
      EXPECT_EQ(c.kind, probe->kinds[0]);
      EXPECT_EQ(9, probe->lastByte);
    }
  }
}

TEST_F(ContainerTest, FixedIdsAreTakenOnceAndIdsOutsideThePoolsTakeNothing) {
  EXPECT_NE(nullptr, MakeProbe(MakeId(0, 40)));
  EXPECT_EQ(nullptr, MakeProbe(MakeId(0, 40)));
  const auto before = PoolUse();
  const std::uint32_t outside = 0xC3000001;
  ProbeElement* element = MakeProbe(outside);
  ASSERT_NE(nullptr, element);
  EXPECT_EQ(before, PoolUse());
  EXPECT_EQ(element, container_->FindElement(outside));
  // The same id outside the pools cannot shadow the registered element.
  EXPECT_EQ(nullptr, MakeProbe(outside));
  container_->DeleteElement(outside);
  EXPECT_EQ(before, PoolUse());
  EXPECT_EQ(nullptr, container_->FindElement(outside));
  // The null id names no element.
  EXPECT_EQ(nullptr, MakeProbe(kNullId));
}

TEST_F(ContainerTest, AFullPoolOneMakesNoElementUnderTheNullId) {
  std::vector<std::uint32_t> taken;
  Yorb::Misc::BitIndexAllocator& pool = GetIdPool(1);
  while (pool.GetUsed() < pool.GetCapacity()) taken.push_back(pool.Allocate());
  EXPECT_EQ(nullptr, container_->CreateElement(kProbeKind));
  EXPECT_EQ(0u, container_->GetElementCount());
  for (std::uint32_t index : taken) pool.Free(index);
  TalmereElement* element = container_->CreateElement(kProbeKind);
  ASSERT_NE(nullptr, element);
  EXPECT_EQ(1u, SlotOf(element->GetId()).pool);
}

TEST_F(ContainerTest, UnbuiltKindsGiveNull) {
  for (std::uint32_t kind : {23u, 24u, 200u}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(nullptr,
              container_->CreateElementWithId(static_cast<ElementKind>(kind), MakeId(0, 300 + kind % 50)));
  }
}

TEST_F(ContainerTest, RequestExitEndsTheNextUpdateWithoutRunningElements) {
  ProbeElement* probe = MakeProbe(MakeId(0, 60));
  EXPECT_TRUE(container_->Update());
  probe->onUpdate = [&](ProbeElement&) { container_->RequestExit(); };
  EXPECT_FALSE(container_->Update()) << "an exit asked for in the pass ends this update";
  EXPECT_FALSE(container_->Update());
  EXPECT_EQ(2, probe->updates);
}

TEST_F(ContainerTest, ActiveElementChangesOnceAndGoesWithItsElement) {
  ProbeElement* first = MakeProbe(MakeId(0, 70));
  ProbeElement* second = MakeProbe(MakeId(0, 71));
  container_->SetActiveElement(first);
  container_->SetActiveElement(first);
  EXPECT_EQ((std::vector<bool>{true}), first->activations);
  EXPECT_TRUE(second->Activate());
  EXPECT_EQ((std::vector<bool>{true, false}), first->activations);
  EXPECT_EQ(second, container_->GetActiveElement());
  EXPECT_EQ(TalmereElement::kPacketFocus, sender_.packets.back().type);
  delete second;
  EXPECT_EQ(nullptr, container_->GetActiveElement());
}

TEST_F(ContainerTest, ControlledCharacterIsTheInputTargetUntilItGoes) {
  ProbeElement* active = MakeProbe(MakeId(0, 80));
  ProbeElement* character = MakeProbe(MakeId(1, 81));
  container_->SetActiveElement(active);
  EXPECT_EQ(active, container_->GetInputTarget());
  container_->SetControlledCharacter(character->GetId());
  EXPECT_EQ(character, container_->GetInputTarget());
  EXPECT_EQ(character->GetId(), container_->GetMacroModule().GetCharacterId());
  delete character;
  EXPECT_EQ(active, container_->GetInputTarget());
  container_->SetControlledCharacter(kNullId);
  EXPECT_EQ(kNullId, container_->GetControlledCharacterId());
}

TEST_F(ContainerTest, ActiveGroupGoesToTheScenesActorContainer) {
  EXPECT_EQ(1, container_->GetActiveGroup());
  container_->SetActiveGroup(0x7FFFFFFF);
  ASSERT_FALSE(sender_.packets.empty());
  EXPECT_EQ(kNullId, sender_.packets.back().id);
  EXPECT_EQ(TalmereElementContainer::kPacketActiveGroup, sender_.packets.back().type);
  EXPECT_EQ(0x7FFFFFFFu, sender_.packets.back().Word(0));
}

TEST_F(ContainerTest, FindFreeIdSkipsRegisteredIds) {
  MakeProbe(MakeId(0, 90));
  MakeProbe(MakeId(0, 91));
  EXPECT_EQ(MakeId(0, 92), container_->FindFreeId(MakeId(0, 90), MakeId(0, 95)));
  EXPECT_EQ(kNullId, container_->FindFreeId(MakeId(0, 90), MakeId(0, 92)));
}

TEST_F(ContainerTest, ShutdownEmptiesTheRegistryAndThePools) {
  config_.SetInt(Misc::SystemConfigKeys::kGameMode, 3);
  container_->CreateManagers();
  container_->CreateStartupElements(false);
  for (int i = 0; i < 5; ++i) container_->CreateElement(kProbeKind);
  container_->Shutdown();
  EXPECT_EQ(0u, container_->GetElementCount());
  EXPECT_EQ(poolsBefore_, PoolUse());
  EXPECT_EQ(nullptr, container_->GetMainElement());
  EXPECT_EQ(nullptr, container_->GetGameManagerElement());
}

// The container is the main thread's toolkit desktop: top-level elements
// hang below it as input children (and leave it with their elements), and
// the managers start the toolkit's scale factors at 1.
TEST_F(ContainerTest, TheContainerIsTheDesktopAndTheRootOfTheElementsInput) {
  EXPECT_EQ(static_cast<Tovi::Controls::DesktopWindow*>(container_.get()),
            Tovi::Controls::DesktopWindow::GetInstance());
  ProbeElement* first = MakeProbe(MakeId(1, 40));
  ProbeElement* second = MakeProbe(MakeId(1, 41));
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(container_.get(), first->GetInputParent());
  EXPECT_EQ(container_.get(), second->GetInputParent());
  container_->DeleteElement(first->GetId());
  EXPECT_EQ(container_.get(), second->GetInputParent());
  container_->SetLayoutScale(2.0f, 2.0f, 2.0f);
  container_->CreateManagers();
  EXPECT_FLOAT_EQ(1.0f, container_->GetLayoutScale());
}

// Made on a thread whose toolkit context has no binding factory, the
// container installs it: a form's "{Binding" text then becomes a binding,
// and a change of its source reaches its target.
TEST(ContainerBindings, TheMainThreadsBindingsAreMadeAndFollowTheirSources) {
  Tovi::ThreadContext& context = Tovi::InstallThreadContext();
  Tovi::BindingExpressionFactory* const before = context.GetBindingFactory();
  context.SetBindingFactory(nullptr);
  {
    Misc::SystemConfig config;
    TalmereElementContainer container(nullptr, config, nullptr);
    EXPECT_NE(nullptr, context.GetBindingFactory());
    Tovi::Controls::TextBox source;
    Tovi::Controls::TextBox target;
    source.SetText(Yorb::Misc::Utf8String("first"));
    Tovi::Data::Binding binding;
    const Tovi::DependencyProperty* text = nullptr;
    ASSERT_NE(nullptr, source.FindProperty("Text", text));
    ASSERT_NE(nullptr, text);
    binding.SetMode(Tovi::Data::BindingMode::kOneWay);
    binding.SetSource(&source);
    binding.SetSourceProperty(text);
    ASSERT_TRUE(Tovi::Data::SetBinding(target, *text, binding, false));
    binding.Activate();
    EXPECT_EQ("first", std::string(target.GetText().GetBuffer()));
    source.SetText(Yorb::Misc::Utf8String("second"));
    EXPECT_EQ("second", std::string(target.GetText().GetBuffer())) << "the change reaches the binding";
    Tovi::Data::DetachBinding(&binding);
    Tovi::Controls::TextBox marked;
    EXPECT_TRUE(marked.SetValueFromString("Text", Yorb::Misc::Utf8String("{Binding Path=Text}"), Tovi::Local))
        << "a binding text is taken as a binding";
    EXPECT_TRUE(marked.GetText().IsEmpty()) << "not as the text itself";
  }
  context.SetBindingFactory(before);
}

// The container asks for the common data file when it is made and keeps
// its bytes; a missing file is left unhandled and asked for no more.
TEST(ContainerCommonData, TheCommonDataFileIsReadAtConstructionAndKept) {
  struct Case {
    const char* name;
    bool present;
  };
  for (const Case& c : {Case{"present", true}, Case{"missing", false}}) {
    SCOPED_TRACE(c.name);
    ResourceTest::DataRoot data;
    if (c.present) data.WriteId(TalmereElementContainer::kCommonDataFile, "common bytes");
    ResourceTest::Files files;
    Misc::SystemConfig config;
    {
      TalmereElementContainer container(nullptr, config, &files.Module());
      EXPECT_TRUE(container.IsCommonDataRequestHeld());
      EXPECT_TRUE(container.GetCommonData().empty()) << "nothing before the read is served";
      files.Pump();
      const std::string kept(container.GetCommonData().begin(), container.GetCommonData().end());
      EXPECT_EQ(c.present ? "common bytes" : "", kept);
      EXPECT_TRUE(container.IsCommonDataRequestHeld()) << "held until the container goes";
      files.Pump();
    }
    files.Pump();
  }
}

TEST_F(ContainerTest, TheFadeBlocksInputWhileItRuns) {
  container_->FadeOut(false);
  EXPECT_FALSE(container_->IsFading()) << "no fade window before the managers";
  container_->CreateManagers();
  container_->FadeOut(false);
  EXPECT_TRUE(container_->IsFading());
  EXPECT_TRUE(container_->IsInputBlocked());
  for (int i = 0; i < TalmereElementContainer::kFadeFrames; ++i) container_->Update();
  EXPECT_FALSE(container_->IsFading());
  EXPECT_FALSE(container_->IsInputBlocked());
  container_->FadeOut(false);
  EXPECT_FALSE(container_->IsFading()) << "already opaque";
  container_->ResetFade();
  container_->FadeIn(false);
  EXPECT_FALSE(container_->IsFading()) << "already transparent: hidden at once";
}

// The benchmark element holds the character element it asked for: deleting
// that element must not leave the benchmark holding it.
TEST_F(ContainerTest, TheBenchmarkLetsGoOfADeletedCharacter) {
  auto* benchmark = dynamic_cast<BenchmarkElement*>(
      container_->CreateElementWithId(ElementKind::kBenchmarkManager, kBenchmarkId));
  ASSERT_NE(nullptr, benchmark);
  for (int i = 0; i < 3 && benchmark->GetManager().GetCharacter() == nullptr; ++i) container_->Update();
  ASSERT_NE(nullptr, benchmark->GetManager().GetCharacter());
  const std::uint32_t characterId = BenchmarkManagerElement::kCharacterId;
  ASSERT_NE(nullptr, container_->FindElement(characterId));
  container_->DeleteElement(characterId);
  EXPECT_EQ(nullptr, benchmark->GetManager().GetCharacter());
  for (int i = 0; i < 3; ++i) container_->Update();
}

TEST_F(ContainerTest, MessageDialogResultsChoosePhasesOrEndTheProgram) {
  struct Case {
    const char* name;
    bool withMain;
    std::uint8_t result;
    PhaseId pending;
    bool exits;
  };
  const Case cases[] = {
      {"0 with phases", true, 0, PhaseId::kBootupSecond, false},
      {"1 with phases", true, 1, PhaseId::kBootup, false},
      {"2 with phases", true, 2, PhaseId::kExit, false},
      {"other", true, 7, PhaseId::kNone, false},
      {"0 without", false, 0, PhaseId::kNone, false},
      {"1 without", false, 1, PhaseId::kNone, true},
      {"2 without", false, 2, PhaseId::kNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSender sender;
    Misc::SystemConfig config;
    TalmereElementContainer container(&sender, config, nullptr);
    container.CreateManagers();
    MainElement* main = nullptr;
    if (c.withMain) {
      main = static_cast<MainElement*>(container.CreateElementWithId(ElementKind::kMain, kMainElementId));
      main->RequestPhase(PhaseId::kLogo);  // a current phase: the next switch waits for the fade
    }
    container.OnMessageDialogResult(c.result);
    if (main != nullptr) EXPECT_EQ(c.pending, main->GetPendingPhase());
    EXPECT_EQ(c.exits, container.IsExitRequested());
  }
}

TEST_F(ContainerTest, TextInputFlagIsTheContainers) {
  EXPECT_FALSE(container_->IsTextInputActive());
  container_->SetTextInputActive(true);
  EXPECT_TRUE(container_->IsTextInputActive());
}

}  // namespace
}  // namespace Application::Main::Element::talmere_element_container_test
