// The effect load window against recording element doubles, driven by
// clicks through the toolkit: schedule starts with their target gap, the
// loads, the character deletes, the display switches and the link label.

#include "Application/Main/Element/Window/Debug/Load/LoadVfxMenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Application/Main/Element/Window/Debug/DebugEditControls.h"
#include "Application/Main/Element/Window/Debug/DebugLinks.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "Application/Main/Element/Window/Debug/Load/SchedulerListMenus.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/DependencyObject.h"
#include "tests/Application/Main/Element/Window/Debug/DebugTestSupport.h"

namespace Application::Main::Element::Window::Debug::Load::load_vfx_menu_test {
namespace {

using support::Activate;
using support::Bytes;
using support::SentEvent;
using Yorb::Misc::Utf8String;

// The payload of event 5: 16 text bytes, the target count, the caster id
// and the targets.
std::vector<std::uint8_t> PlayPayload(const char* text, std::vector<std::uint32_t> targets) {
  std::vector<std::uint8_t> payload(24 + 4 * targets.size(), 0);
  std::memcpy(payload.data(), text, std::strlen(text));
  payload[16] = static_cast<std::uint8_t>(targets.size());
  const std::uint32_t caster = 0xC0000040;
  std::memcpy(payload.data() + 20, &caster, 4);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    std::memcpy(payload.data() + 24 + 4 * i, &targets[i], 4);
  }
  return payload;
}

class LoadVfxMenuTest : public ::testing::Test {
 protected:
  LoadVfxMenu& Open() {
    auto* menu = new LoadVfxMenu(window_, Utf8String("VfxMenu"));
    window_.Tick();
    ::Tovi::DependencyObject::RunInitializeQueue();
    return *menu;
  }
  void TypeResourceId(LoadVfxMenu& menu, const char* text) {
    auto* box = dynamic_cast<DebugTextBoxControl*>(menu.FindControl("RESOURCE_ID"));
    ASSERT_NE(box, nullptr);
    support::Type(box->GetTextBox(), text);
    ASSERT_TRUE(box->GetTextBox().IsInitialized());
    ASSERT_STREQ(static_cast<const DebugBinderT<Utf8String>*>(box->GetBinder())->GetValue()->GetBuffer(),
                 text);
  }

  support::DebugDesk desk_;
  support::RecordingTargets targets_;
  DebugWindow window_{targets_, DebugFolders{}, nullptr};
};

TEST_F(LoadVfxMenuTest, BuildsItsItemsFromTheSwitches) {
  targets_.switches[DebugSwitch::kUnitBounds] = true;
  targets_.switches[DebugSwitch::kNoneEffectSyncTransfer] = true;
  targets_.hasEffectDebug = true;
  targets_.effectDebugListName = "fire";
  LoadVfxMenu& menu = Open();
  const std::vector<std::string> expected{"Ambrel-Control : Version 1.0.2.5",
                                          ">POSITION MARKER",
                                          "> Schedule1 Start",
                                          "> Chara Load Caster Sch",
                                          "> Chara1 Load Target Sch",
                                          "> Chara2 Load Target Sch",
                                          "> Chara Delete",
                                          "> Effect Display[Off]",
                                          "> Display ResourceTree",
                                          "> Display Effect AABB[Off]",
                                          "> Forced Display Effect AABB[Off]",
                                          "> Display Unit AABB[On]",
                                          "> Display Control AABB[Off]",
                                          "> Display Model AABB[Off]",
                                          "> None Effect Sync Transfer[On]",
                                          "> HQ Frame Display[Off]",
                                          "> Effect Genesis Display[Off]",
                                          "> Clear Link SchedulerList",
                                          "> Link SchList : fire",
                                          DebugMenu::kBackItemName};
  EXPECT_EQ(support::Captions(menu), expected);
  EXPECT_EQ(menu.GetControlAt(2)->GetItemName(), Utf8String("RESOURCE_ID")) << "the text box is third";
}

TEST_F(LoadVfxMenuTest, CommandsNeedTheCaster) {
  targets_.charas = {0xC0000041, 0xC0000042};
  LoadVfxMenu& menu = Open();
  for (const char* name : {"SCH_START1", "CHARA_LOAD_CASTER_SCH", "CHARA1_LOAD_TARGET_SCH", "CHARA_DELETE"}) {
    ASSERT_TRUE(Activate(menu, name)) << name;
  }
  EXPECT_TRUE(targets_.events.empty());
  EXPECT_TRUE(targets_.deleted.empty());
}

TEST_F(LoadVfxMenuTest, ScheduleStartStopsAtTheFirstGap) {
  struct Case {
    const char* what;
    std::set<std::uint32_t> charas;
    const char* typed;
    const char* sent;
    std::vector<std::uint32_t> targets;
  };
  std::set<std::uint32_t> all;
  std::vector<std::uint32_t> eighteen;
  for (std::uint32_t id = 0xC0000040; id <= 0xC0000060; ++id) {
    all.insert(id);
    if (id >= 0xC0000041 && id <= 0xC0000052) {
      eighteen.push_back(id);
    }
  }
  const Case cases[] = {
      {"gap after the first target", {0xC0000040, 0xC0000041, 0xC0000043}, nullptr, "main", {0xC0000041}},
      {"no targets", {0xC0000040}, "abc", "abc", {}},
      {"at most eighteen", all, "main", "main", eighteen},
      {"cut to fifteen bytes", {0xC0000040}, "0123456789abcdefgh", "0123456789abcde", {}},
      {"empty id", {0xC0000040}, "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    targets_.charas = c.charas;
    targets_.events.clear();
    LoadVfxMenu& menu = Open();
    if (c.typed != nullptr) {
      TypeResourceId(menu, c.typed);
    }
    ASSERT_TRUE(Activate(menu, "SCH_START1"));
    ASSERT_EQ(targets_.events.size(), 1U);
    EXPECT_EQ(targets_.events[0], (SentEvent{0xC0000040, 5, PlayPayload(c.sent, c.targets)}));
    menu.Close();
    window_.Tick();
  }
}

TEST_F(LoadVfxMenuTest, LoadsAndDeletes) {
  targets_.charas = {0xC0000040, 0xC0000041, 0xC0000042};
  LoadVfxMenu& menu = Open();
  Activate(menu, "CHARA_LOAD_CASTER_SCH");
  Activate(menu, "CHARA1_LOAD_TARGET_SCH");
  Activate(menu, "CHARA2_LOAD_TARGET_SCH");
  const std::uint32_t ids[] = {0x1B0000, 0x1B0004, 0x1B0005};
  ASSERT_EQ(targets_.events.size(), 3U);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(targets_.events[i],
              (SentEvent{static_cast<std::uint32_t>(0xC0000040 + i), 7, Bytes(&ids[i], 4)}));
  }
  for (int i = 0; i < 3; ++i) {
    Activate(menu, "CHARA_DELETE");
  }
  EXPECT_EQ(targets_.deleted, (std::vector<std::uint32_t>{0xC0000042, 0xC0000041, 0xC0000040}));
  targets_.charas = {0xC0000040};
  targets_.events.clear();
  Activate(menu, "CHARA2_LOAD_TARGET_SCH");
  EXPECT_TRUE(targets_.events.empty()) << "a missing target loads nothing";
}

TEST_F(LoadVfxMenuTest, SwitchesToggleAndRelabel) {
  LoadVfxMenu& menu = Open();
  auto caption = [&](const char* name) {
    return std::string(dynamic_cast<DebugLabelControl*>(menu.FindControl(name))->GetCaption().GetBuffer());
  };
  Activate(menu, "DISPLAY_UNIT_AABB");
  EXPECT_TRUE(targets_.GetSwitch(DebugSwitch::kUnitBounds));
  EXPECT_EQ(caption("DISPLAY_UNIT_AABB"), "> Display Unit AABB[On]");
  Activate(menu, "DISPLAY_UNIT_AABB");
  EXPECT_FALSE(targets_.GetSwitch(DebugSwitch::kUnitBounds));
  EXPECT_EQ(caption("DISPLAY_UNIT_AABB"), "> Display Unit AABB[Off]");
  Activate(menu, "FACED DISPLAY_EFFECT_AABB");
  Activate(menu, "EFFECT_DISPLAY");
  Activate(menu, "NONE_EFFECT_SYNC_TRANSFER");
  Activate(menu, "HQ_FRAME_DISPLAY");
  Activate(menu, "DISPLAY_RESOURCE_TREE");
  EXPECT_EQ(caption("HQ_FRAME_DISPLAY"), "> HQ Frame Display[Off]");
  EXPECT_EQ(targets_.resourceTreeWalks, 1);
  auto* again = new LoadVfxMenu(window_, Utf8String("VfxMenu"));
  EXPECT_EQ(std::string(dynamic_cast<DebugLabelControl*>(again->FindControl("FACED DISPLAY_EFFECT_AABB"))
                            ->GetCaption()
                            .GetBuffer()),
            "> Forced Display Effect AABB[On]")
      << "a new menu shows the current state";
  EXPECT_TRUE(targets_.GetSwitch(DebugSwitch::kEffectDisplay));
  EXPECT_TRUE(targets_.GetSwitch(DebugSwitch::kNoneEffectSyncTransfer));
}

TEST_F(LoadVfxMenuTest, ClearLinkStopsClearsAndRelabels) {
  LoadVfxMenu& menu = Open();
  Activate(menu, "> Clear Link SchedulerList");
  EXPECT_TRUE(targets_.events.empty()) << "no effect-debug element: nothing";
  targets_.hasEffectDebug = true;
  LinkedSchedulerListFile() = Utf8String("file");
  LinkedSchedulerListName() = Utf8String("name");
  menu.GetLinkLabel()->SetCaption(Utf8String("> Link SchList : fire"));
  Activate(menu, "> Clear Link SchedulerList");
  EXPECT_EQ(targets_.events, (std::vector<SentEvent>{{0xC0000008, 2, {}}, {0xC0000008, 1, {}}}));
  EXPECT_STREQ(menu.GetLinkLabel()->GetCaption().GetBuffer(), "> Link SchList : ");
  EXPECT_TRUE(LinkedSchedulerListFile().IsEmpty());
  EXPECT_TRUE(LinkedSchedulerListName().IsEmpty());
  Activate(menu, "> Select SchedulerList");
  EXPECT_NE(dynamic_cast<SchedulerListFileMenu*>(window_.GetTop()), nullptr);
}

}  // namespace
}  // namespace Application::Main::Element::Window::Debug::Load::load_vfx_menu_test
