// The load family's file menus over a temporary root written by the debug
// file writer: effect-test markers (exact floats, events 33, 34 and 35 in
// order, a title with parentheses), scheduler lists linked and starred, and
// the cut window, the top menu and the command-only menus.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Application/Main/Element/Window/Debug/DebugEditControls.h"
#include "Application/Main/Element/Window/Debug/DebugLinks.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "Application/Main/Element/Window/Debug/Load/LoadCutMenu.h"
#include "Application/Main/Element/Window/Debug/Load/LoadMenus.h"
#include "Application/Main/Element/Window/Debug/Load/LoadTopMenu.h"
#include "Application/Main/Element/Window/Debug/Load/LoadVfxMenu.h"
#include "Application/Main/Element/Window/Debug/Load/PositoinMarkerMenus.h"
#include "Application/Main/Element/Window/Debug/Load/SchedulerListMenus.h"
#include "Application/Scene/Actor/Effect/EffectDebugRecord.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/DependencyObject.h"
#include "tests/Application/Main/Element/Window/Debug/DebugTestSupport.h"
#include "tools/DebugFile/DebugFileWriter.h"

namespace Application::Main::Element::Window::Debug::Load::load_file_menus_test {
namespace {

using support::Activate;
using support::SentEvent;
using support::VectorBytes;
using Yorb::Misc::Utf8String;
namespace Writer = Tools::DebugFile;

class LoadFileMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LinkedSchedulerListFile().Clear();
    LinkedSchedulerListName().Clear();
  }
  void TearDown() override {
    LinkedSchedulerListFile().Clear();
    LinkedSchedulerListName().Clear();
  }
  std::string Folder(const char* sub) {
    const std::string folder = root_.String() + "/debug/client/" + sub;
    std::filesystem::create_directories(folder);
    return folder;
  }
  template <class Menu>
  Menu& Top() {
    auto* menu = dynamic_cast<Menu*>(window_.GetTop());
    EXPECT_NE(menu, nullptr);
    return *menu;
  }

  support::DebugDesk desk_;
  support::RecordingTargets targets_;
  support::TemporaryRoot root_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  DebugWindow window_{targets_, DebugFolders{Utf8String(root_.String()), {}}, nullptr};
};

TEST_F(LoadFileMenusTest, EffectMarkersSetScaleRotationAndPositionInOrder) {
  ASSERT_TRUE(Writer::WriteTextFile(
      Folder("vfx/posmarker") + "/set(a).txt",
      Writer::WriteEffectMarkerList(
          "Arena (west)", {{"door", {1.5f, 0.0f, -2.0f}, {10.0f, 270.0f, -30.0f}, {1.0f, 2.0f, 3.0f}},
                           {"pillar", {0.1f, 0.2f, 0.3f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}})));
  auto* list = new PositoinMarkerListMenu(window_, Utf8String(">POSITION MARKER"));
  window_.Tick();
  const std::vector<std::string> captions = support::Captions(*list);
  ASSERT_EQ(captions.size(), 3U);
  EXPECT_EQ(captions[1], "Arena (west)(" + root_.String() + "/debug/client/vfx/posmarker/\\set(a).txt)")
      << "title, then the path in parentheses";
  ASSERT_TRUE(Activate(*list, "MARKER_LIST"));
  auto& markers = Top<PositoinMarkerMenu>();
  ASSERT_EQ(markers.GetMarkers().size(), 2U) << "the path is passed apart from the name";
  window_.Tick();
  EXPECT_EQ(support::Captions(markers)[0], "0:>door P(1.5,0,-2) R(10,270,-30) S(1,2,3)");

  targets_.activeKind = DebugActiveKind::kChara;
  targets_.activeId = 0xC0000041;
  ASSERT_TRUE(Activate(markers, "mkjump"));
  constexpr float kPi = 3.1415927410125732f;
  const float rx = 10.0f * kPi / 180.0f;
  const float ry = 270.0f * kPi / 180.0f;
  const float rz = -30.0f * kPi / 180.0f;
  ASSERT_EQ(targets_.events.size(), 3U);
  EXPECT_EQ(targets_.events[0], (SentEvent{0xC0000041, 33, VectorBytes(1.0f, 2.0f, 3.0f)}));
  EXPECT_EQ(targets_.events[1], (SentEvent{0xC0000041, 34, VectorBytes(rx, ry, rz)}));
  EXPECT_EQ(targets_.events[2], (SentEvent{0xC0000041, 35, VectorBytes(1.5f, 0.0f, -2.0f)}));
  EXPECT_NEAR(ry, 4.712389f, 1e-6f);
  EXPECT_NEAR(targets_.directions[0xC0000041], -kPi / 2.0f, 1e-6f) << "270 degrees stored as -pi/2";

  for (const DebugActiveKind kind : {DebugActiveKind::kNone, DebugActiveKind::kCamera}) {
    targets_.events.clear();
    targets_.cameraPositions.clear();
    targets_.activeKind = kind;
    targets_.hasCamera = true;
    Activate(markers, "mkjump");
    EXPECT_TRUE(targets_.events.empty());
    ASSERT_EQ(targets_.cameraPositions.size(), 1U);
    EXPECT_EQ(targets_.cameraPositions[0].x, 1.5f);
    EXPECT_EQ(targets_.cameraPositions[0].z, -2.0f);
  }
}

TEST_F(LoadFileMenusTest, SchedulerListsLinkAndStar) {
  const std::string folder = Folder("vfx/scheduler_list");
  ASSERT_TRUE(Writer::WriteTextFile(
      folder + "/lists.txt",
      Writer::WriteSchedulerListFile({{"ice", {{"k", "v"}}}, {"fire", {{"a", "1"}, {"b", "2"}}}}, "test")));
  auto* vfx = new LoadVfxMenu(window_, Utf8String("VfxMenu"));
  window_.Tick();
  Activate(*vfx, "> Select SchedulerList");
  auto& files = Top<SchedulerListFileMenu>();
  window_.Tick();
  const std::string path = folder + "\\lists.txt";
  EXPECT_EQ(support::Captions(files)[0], path);
  Activate(files, "SchedulerListFile");
  auto& lists = Top<SchedulerListMenu>();
  window_.Tick();
  EXPECT_EQ(support::Captions(lists), (std::vector<std::string>{"0 : [ ice ] k:v ", "1 : [ fire ] a:1 / b:2 ",
                                                                DebugMenu::kBackItemName}));

  auto* second = dynamic_cast<DebugLabelControl*>(lists.GetControlAt(1));
  support::Click(second->GetButton());
  EXPECT_TRUE(targets_.events.empty()) << "no effect-debug element: nothing";
  targets_.hasEffectDebug = true;
  support::Click(second->GetButton());
  ASSERT_EQ(targets_.events.size(), 2U);
  EXPECT_EQ(targets_.events[0], (SentEvent{0xC0000008, 2, {}}));
  EXPECT_EQ(targets_.events[1].kind, 0U);
  const auto packet = Scene::Actor::Effect::EffectDebugRecord::Decode(targets_.events[1].payload.data(),
                                                                      targets_.events[1].payload.size());
  ASSERT_TRUE(packet.has_value());
  EXPECT_EQ(packet->name, "fire");
  EXPECT_EQ(packet->count, 2);
  EXPECT_EQ(packet->pairs[1].first, "b");
  EXPECT_EQ(packet->pairs[1].second, "2");
  EXPECT_STREQ(vfx->GetLinkLabel()->GetCaption().GetBuffer(), "> Link SchList : fire");
  EXPECT_EQ(support::Captions(lists)[1], " ☆ 1 : [ fire ] a:1 / b:2 ");
  EXPECT_STREQ(LinkedSchedulerListFile().GetBuffer(), path.c_str());
  EXPECT_STREQ(LinkedSchedulerListName().GetBuffer(), "fire");

  lists.Close();
  window_.Tick();
  Activate(files, "SchedulerListFile");
  auto& reopened = Top<SchedulerListMenu>();
  EXPECT_EQ(support::Captions(reopened)[0], "0 : [ ice ] k:v ");
  EXPECT_EQ(support::Captions(reopened)[1], " ☆ 1 : [ fire ] a:1 / b:2 ") << "the linked list is starred";
  targets_.events.clear();
  support::Click(dynamic_cast<DebugLabelControl*>(reopened.GetControlAt(1))->GetButton());
  ASSERT_EQ(targets_.events.size(), 2U) << "the starred item links the same list again";
  support::Click(dynamic_cast<DebugLabelControl*>(reopened.GetControlAt(0))->GetButton());
  EXPECT_EQ(support::Captions(reopened)[0], " ☆ 0 : [ ice ] k:v ");
  EXPECT_EQ(support::Captions(reopened)[1], "1 : [ fire ] a:1 / b:2 ") << "the old star goes";
}

TEST_F(LoadFileMenusTest, CutMenuCommands) {
  auto* menu = new LoadCutMenu(window_, Utf8String("CutMenu"));
  window_.Tick();
  ::Tovi::DependencyObject::RunInitializeQueue();
  SetLightEditTarget(1);
  auto* light = dynamic_cast<DebugLabelSpinControl*>(menu->FindControl("ライト編集対象"));
  ASSERT_NE(light, nullptr);
  EXPECT_STREQ(light->GetValueText().GetBuffer(), "キャラ全般");
  support::PressKey(*light, 34);
  EXPECT_EQ(GetLightEditTarget(), 1) << "no cut manager: nothing";
  for (const char* name :
       {"CUTEND", "CUTCANCEL", "CUTSKIP", "↓カット名前指定実行", "↓カット名テーブル実行"}) {
    Activate(*menu, name);
  }
  EXPECT_TRUE(targets_.cutCalls.empty());

  targets_.hasCutManager = true;
  support::PressKey(*light, 33);
  support::PressKey(*light, 33);
  EXPECT_EQ(GetLightEditTarget(), 2) << "every step activates the item";
  SetLightEditTarget(1);
  auto* table = dynamic_cast<DebugLabelSpinControl*>(menu->FindControl("+"));
  for (int i = 0; i < 11; ++i) {
    support::PressKey(*table, 33);
  }
  auto* mode = dynamic_cast<DebugLabelSpinControl*>(menu->FindControl("CUTMODE"));
  EXPECT_STREQ(mode->GetValueText().GetBuffer(), "Normal Quarity");
  support::PressKey(*mode, 33);
  EXPECT_STREQ(mode->GetValueText().GetBuffer(), "High Quarity");
  auto* typed = dynamic_cast<DebugTextBoxControl*>(menu->FindControl("*"));
  support::Type(typed->GetTextBox(), "man9z999");
  for (const char* name :
       {"CUTEND", "CUTCANCEL", "CUTSKIP", "↓カット名前指定実行", "↓カット名テーブル実行"}) {
    Activate(*menu, name);
  }
  EXPECT_EQ(targets_.cutCalls, (std::vector<std::string>{"mode 1", "end 0 0", "cancel", "end 0 1",
                                                         "play man9z999", "play man2g000"}));
}

TEST_F(LoadFileMenusTest, TopMenuOpensAndCommandMenusStayInert) {
  auto* top = new LoadTopMenu(window_, Utf8String("LoadTopMenu"));
  window_.Tick();
  struct Case {
    const char* entry;
    const char* name;
  };
  for (const Case c :
       {Case{"CharaLoad", "ChrMenu"}, Case{"MapLoad", "MapMenu"}, Case{"EffectLoad", "VfxMenu"},
        Case{"CutSceneLoad", "CutMenu"}, Case{"CamLoad", "CamMenu"}}) {
    ASSERT_TRUE(Activate(*top, c.entry));
    EXPECT_STREQ(window_.GetTop()->GetMenuName().GetBuffer(), c.name);
    window_.Tick();
    window_.Tick();
    DebugMenu& opened = *window_.GetTop();
    const std::size_t stack = window_.GetMenus().size();
    for (std::int32_t i = 0; i + 1 < opened.GetControlCount(); ++i) {
      if (dynamic_cast<LoadMapMenu*>(&opened) != nullptr || dynamic_cast<LoadCamMenu*>(&opened) != nullptr) {
        support::Click(dynamic_cast<DebugLabelControl*>(opened.GetControlAt(i))->GetButton());
      }
    }
    EXPECT_EQ(window_.GetMenus().size(), stack) << "command items change nothing";
    if (dynamic_cast<LoadChrMenu*>(&opened) != nullptr) {
      EXPECT_EQ(opened.GetControlCount(), 0) << "the character menu never gets its back item";
    }
    opened.Close();
    window_.Tick();
  }
  EXPECT_EQ(window_.GetTop(), top);
}

}  // namespace
}  // namespace Application::Main::Element::Window::Debug::Load::load_file_menus_test
