#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Control/DebugTools/Debug.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "tests/Application/Lua/Script/Client/ClientTestSupport.h"
#include "tests/Application/Lua/Script/Client/Name/NameFixture.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"
#include "yorb/Misc/AnyType.h"

namespace Application::Lua::Script::Client::Control::DebugText_test {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

// The debug control over the real text adapter (sheets written by the sheet
// writer, row 11 of "ctl/text" is "t:" and the call's first string) and a
// core record whose element container records its log.
class DebugTextTest : public Name::name_fixture::NameTest {
 protected:
  void SetUp() override {
    NameTest::SetUp();
    container_.SetLogFactory(&log_);
    container_.OpenLog(0);
    core_ = std::make_unique<CoreWork>(engine, container_, nullptr, CoreWork::Services{});
    auto* holder = new Yorb::Misc::AnyType::Holder<CoreWork*>(core_.get());
    engine.SetUserData(holder);
    holder->Release();
    engine.MoveGlobal(Utf8String("debug"), Utf8String("_debug"));
    auto* prototype = new Debug;
    prototype->SetTextAdapter(adapter.get());
    ASSERT_NE(nullptr, engine.DefineClass(prototype, Utf8String("Debug"), Utf8String()));
    debug_ = engine.CreateInstance(Utf8String("debug"), Utf8String("Debug"), 0x5FF80100u);
    ASSERT_NE(debug_, nullptr);
    engine.SetControlActive(debug_, true);
    ASSERT_NE(nullptr, engine.DefineClass(new ActorBase, Utf8String("Speaker"), Utf8String()));
    auto* speaker = dynamic_cast<ActorBase*>(
        engine.CreateInstance(Utf8String("speaker"), Utf8String("Speaker"), 0x20000021u));
    ASSERT_NE(speaker, nullptr);
    speaker->SetTextDataName(Utf8String("ctl/text"));
    engine.SetControlActive(speaker, true);
  }
  void TearDown() override {
    NameTest::TearDown();
    core_.reset();
  }
  std::vector<std::string> LogTexts() const {
    std::vector<std::string> texts;
    for (const TestSupport::LogLine& line : log_.lines) texts.push_back(line.text);
    return texts;
  }
  // Runs debug:_w() on one of the control's threads.
  void Start(std::uint16_t thread) {
    GE::ThreadStartOptions options;
    options.threadId = thread;
    options.kind = 1;
    GE::LuaThreadHandle handle = engine.KickFunction(debug_, options);
    GE::FunctionKickValueList values({}, {});
    handle.KickFunction(debug_, Utf8String("_w"), values);
  }

  Main::Element::TestSupport::RoutedEventsInstalled routed_;
  Main::Element::TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  Main::Element::TalmereElementContainer container_{&sender_, config_, nullptr};
  TestSupport::RecordingLogFactory log_;
  std::unique_ptr<CoreWork> core_;
  GE::LuaControlBase* debug_ = nullptr;
};

// Before the sheet is there "_printText" logs nothing and "_getText" waits;
// once it is, the print is logged once as "<debug>: " and the text, and the
// waiting script gets the text itself.
TEST_F(DebugTextTest, PrintTextLogsOnceAndGetTextReturnsTheText) {
  ASSERT_TRUE(
      Run("function debug:_w() got = self:_getText(speaker, 11, 'hi') end\n"
          "debug:_printText(speaker, 11, 'hi')"));
  Start(5);
  engine.Update();
  EXPECT_TRUE(LogTexts().empty());
  EXPECT_EQ(Text("got"), "<nil>");
  LoadSheets();
  for (int i = 0; i < 10 && Text("got") == "<nil>"; ++i) {
    Frames(1);
    engine.Update();
  }
  Frames(3);
  EXPECT_EQ(Text("got"), "t:hi");
  EXPECT_EQ(LogTexts(), std::vector<std::string>{"<debug>: t:hi"});
  EXPECT_TRUE(errors->runtime.empty());
}

// A spreadsheet keeps no attributes: an empty array and false.
TEST_F(DebugTextTest, SpreadSheetAttributesAreEmpty) {
  ASSERT_TRUE(
      Run("probe = #debug:_getSpreadSheetAllAttribute(speaker) .. tostring("
          "debug:_isSpreadSheetExistAttribute(speaker, 3))"));
  EXPECT_EQ(Text("probe"), "0false");
  EXPECT_TRUE(errors->runtime.empty());
}

}  // namespace Application::Lua::Script::Client::Control::DebugText_test
