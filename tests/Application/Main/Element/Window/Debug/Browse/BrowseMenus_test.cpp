// The browse menus: camera settings stepped and typed, reaching the camera
// only when applied; the character browser's inert back item; and the
// marker folder browser over a temporary folder with the browse jump.

#include "Application/Main/Element/Window/Debug/Browse/BrowseMenus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Application/Main/Element/Window/Debug/Browse/PositionMarkerMenus.h"
#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Application/Main/Element/Window/Debug/DebugEditControls.h"
#include "Application/Main/Element/Window/Debug/DebugNumberControl.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "tests/Application/Main/Element/Window/Debug/DebugTestSupport.h"
#include "tools/DebugFile/DebugFileWriter.h"

namespace Application::Main::Element::Window::Debug::Browse::browse_menus_test {
namespace {

using support::Activate;
using support::SentEvent;
using support::VectorBytes;
using Yorb::Misc::Utf8String;
namespace Writer = Tools::DebugFile;

class BrowseMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    targets_.hasCamera = true;
    targets_.camera.focalLength.value = 249.5f;
    targets_.camera.microphoneDistance.value = 0.5f;
    targets_.camera.nearViewFarClip.value = 300.0f;
    for (int i = 0; i < 12; ++i) {
      targets_.camera.vanishingPoint[i] = 0.01f * static_cast<float>(i);
    }
  }
  DebugFloatNumberControl& Number(DebugMenu& menu, const char* name) {
    return *dynamic_cast<DebugFloatNumberControl*>(menu.FindControl(name));
  }

  support::DebugDesk desk_;
  support::RecordingTargets targets_;
  support::TemporaryRoot root_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  DebugWindow window_{targets_, DebugFolders{Utf8String(root_.String()), {}}, nullptr};
};

TEST_F(BrowseMenusTest, CameraValuesWaitForAnApply) {
  auto* menu = new BrowseCamMenu(window_, Utf8String("CamBrowseMenu"));
  window_.Tick();
  ASSERT_EQ(menu->GetControlCount(), 17);
  EXPECT_STREQ(Number(*menu, "マイク").GetValueText().GetBuffer(), "+0.50");
  DebugFloatNumberControl& fov = Number(*menu, "FOV");
  support::Click(fov.GetValueButton());
  support::Click(fov.GetValueButton());
  EXPECT_STREQ(fov.GetValueText().GetBuffer(), "+250.00") << "stepping past 250 stays at 250";
  EXPECT_EQ(targets_.camera.focalLength.value, 249.5f);
  EXPECT_FALSE(targets_.camera.focalLength.pending) << "nothing reaches the camera before an apply";
  support::Click(Number(*menu, "OFFSET X MAKE").GetValueButton());
  support::Click(Number(*menu, "OFFSET Y TPS").GetValueButton());

  Activate(*menu, "キャラ閲覧モードへ");
  EXPECT_FALSE(targets_.camera.focalLength.pending) << "the character browse mode does not apply";
  Activate(*menu, "通常カメラへ");
  EXPECT_EQ(targets_.cameraModes, (std::vector<std::string>{"chara", "normal"}));
  EXPECT_EQ(targets_.camera.focalLength.value, 250.0f);
  EXPECT_TRUE(targets_.camera.focalLength.pending);
  EXPECT_TRUE(targets_.camera.nearViewFarClip.pending);
  EXPECT_EQ(targets_.camera.nearViewFarClip.value, 300.0f) << "the typed value kept";
  EXPECT_TRUE(targets_.camera.vanishingPending);
  const float make = 0.04f + 0.05f;
  EXPECT_FLOAT_EQ(targets_.camera.vanishingPoint[4], make);
  EXPECT_FLOAT_EQ(targets_.camera.vanishingPoint[5], make) << "the MAKE offsets fill two words";
  EXPECT_FLOAT_EQ(targets_.camera.vanishingPoint[6], 0.06f + 0.05f);
  EXPECT_FLOAT_EQ(targets_.camera.vanishingPoint[0], 0.0f);
  EXPECT_FLOAT_EQ(targets_.camera.vanishingPoint[1], 0.01f) << "words the menu does not edit are kept";
  EXPECT_FLOAT_EQ(targets_.camera.vanishingPoint[10], targets_.camera.vanishingPoint[11]);
}

TEST_F(BrowseMenusTest, WithoutACameraOnlyTheBackItem) {
  targets_.hasCamera = false;
  auto* menu = new BrowseCamMenu(window_, Utf8String("CamBrowseMenu"));
  window_.Tick();
  EXPECT_EQ(support::Captions(*menu), (std::vector<std::string>{DebugMenu::kBackItemName}));
  auto* chr = new BrowseChrMenu(window_, Utf8String("ChrBrowseMenu"));
  window_.Tick();
  support::Click(chr->GetBackItem()->GetButton());
  EXPECT_FALSE(chr->IsCloseRequested()) << "its back item does not close it";
  support::PressPad(chr->GetBackItem()->GetButton(), DebugMenu::kCancelPadButton);
  EXPECT_TRUE(chr->IsCloseRequested());
}

TEST_F(BrowseMenusTest, MarkerFolderBrowsing) {
  const std::filesystem::path folder = root_.Path() / "posmarker";
  std::filesystem::create_directories(folder / "sub");
  ASSERT_TRUE(
      Writer::WriteTextFile((folder / "town.csv").string(),
                            Writer::WritePositionMarkerList("Town (a)", {{"door", {1.5f, 0.0f, -2.0f}}})));
  auto* top = new BrowseTopMenu(window_, Utf8String("BrowseTopMenu"));
  window_.Tick();
  Activate(*top, "PositionMarkerBrowse");
  EXPECT_EQ(window_.GetTop(), top) << "no server folder configured: nothing opens";

  auto* menu = new BrowsePositionMarkerMenu(window_, Utf8String("PositionMarkerBrowseMenu"),
                                            Utf8String(folder.string()));
  window_.Tick();
  const std::string base = folder.string() + "\\";
  EXPECT_EQ(
      support::Captions(*menu),
      (std::vector<std::string>{"■ポジションマーカーメニュー", "■Folder List", base + "sub", "■File List",
                                "Town (a)(" + base + "town.csv)", DebugMenu::kBackItemName}));
  auto* path = dynamic_cast<DebugTextBoxControl*>(menu->FindControl("FOLDER PATH"));
  ASSERT_NE(path, nullptr);
  support::Click(*path->GetOkButton());
  EXPECT_EQ(window_.GetTop(), menu) << "the current folder again opens nothing";
  support::Type(path->GetTextBox(), (root_.String() + "/missing").c_str());
  support::Click(*path->GetOkButton());
  EXPECT_EQ(window_.GetTop(), menu) << "a missing folder is ignored";
  support::Type(path->GetTextBox(), (folder / "sub").string().c_str());
  support::Click(*path->GetOkButton());
  ASSERT_NE(window_.GetTop(), menu);
  window_.GetTop()->Close();
  window_.Tick();

  Activate(*menu, "File");
  auto* list = dynamic_cast<PositionMarkerCsvListMenu*>(window_.GetTop());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetMarkers().size(), 1U) << "a title with parentheses still reads its own file";
  window_.Tick();
  EXPECT_EQ(support::Captions(*list)[0], "0:>door P(1.5,0,-2)");

  targets_.activeKind = DebugActiveKind::kChara;
  targets_.activeId = 0xC0000041;
  Activate(*list, "mkjump");
  EXPECT_EQ(targets_.events, (std::vector<SentEvent>{{0xC0000041, 35, VectorBytes(1.5f, 0.0f, -2.0f)}}))
      << "the browse marker sends the position only";
  targets_.activeKind = DebugActiveKind::kOther;
  Activate(*list, "mkjump");
  EXPECT_EQ(targets_.events.size(), 1U);
  EXPECT_TRUE(targets_.cameraPositions.empty()) << "another active element: nothing";
  targets_.activeKind = DebugActiveKind::kCamera;
  Activate(*list, "mkjump");
  ASSERT_EQ(targets_.cameraPositions.size(), 1U);
  EXPECT_EQ(targets_.cameraPositions[0].x, 1.5f);
}

TEST_F(BrowseMenusTest, ServerFolderOpensFromTheTopMenu) {
  DebugWindow window(targets_, DebugFolders{Utf8String(root_.String()), Utf8String(root_.String())}, nullptr);
  auto* top = new BrowseTopMenu(window, Utf8String("BrowseTopMenu"));
  window.Tick();
  Activate(*top, "PositionMarkerBrowse");
  auto* opened = dynamic_cast<BrowsePositionMarkerMenu*>(window.GetTop());
  ASSERT_NE(opened, nullptr);
  EXPECT_STREQ(opened->GetFolderPath().GetBuffer(), root_.String().c_str());
  Activate(*top, "CameraBrowse");
  EXPECT_STREQ(window.GetTop()->GetMenuName().GetBuffer(), "CamBrowseMenu");
  Activate(*top, "CharaBrowse");
  EXPECT_STREQ(window.GetTop()->GetMenuName().GetBuffer(), "ChrBrowseMenu");
}

}  // namespace
}  // namespace Application::Main::Element::Window::Debug::Browse::browse_menus_test
