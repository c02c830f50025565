#include <gtest/gtest.h>

#include <string>

#include "Application/Lua/Script/Client/Core/ErrorHandler.h"
#include "tests/Application/Lua/Script/Client/ClientTestSupport.h"

namespace Application::Lua::Script::Client::error_handler_test {

using TestSupport::ClientFixture;
using Yorb::Misc::Utf8String;
namespace GE = Component::Lua::GameEngine;

constexpr GE::IndividualIndex kDesktopWidget = 0xC0000024u;

class ErrorHandlerTest : public ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    WriteAllModules();
    Start();
    Step(200);
    log_.lines.clear();
    desktop_ =
        Engine().CreateInstance(Utf8String("desktopWidget"), Utf8String("DesktopWidget"), kDesktopWidget);
    ASSERT_NE(nullptr, desktop_);
  }
  ErrorHandler& Handler() { return *client_->GetErrorHandler(); }
  bool DesktopAlive() { return Engine().FindControl(kDesktopWidget) != nullptr; }

  GE::LuaControlBase* desktop_ = nullptr;
};

TEST_F(ErrorHandlerTest, OnlyTheFirstErrorReleasesTheDesktopLocksTheGroupsAndShowsTheDialog) {
  ASSERT_FALSE(Run("error('first failure')"));
  EXPECT_FALSE(DesktopAlive());
  EXPECT_EQ((std::vector<std::string>{"release", "lock"}), locks_.calls);
  EXPECT_EQ(1, locks_.count) << "the player's command groups end up locked once";
  ASSERT_EQ(1u, errors_.reports.size());
  EXPECT_EQ(40000u, errors_.reports[0].code);
  EXPECT_EQ(std::deque<std::int32_t>{4}, errors_.reports[0].codes) << "a run-time error";

  Handler().OnSyntaxError(Utf8String("second failure"));
  EXPECT_EQ(1u, errors_.reports.size());
  EXPECT_EQ(2u, locks_.calls.size());
  EXPECT_EQ((std::deque<std::uint32_t>{2, 4}), Handler().GetErrorList()) << "newest first";
}

TEST_F(ErrorHandlerTest, AServerScriptErrorGoesToTheLogWithoutItsStackTraceLabel) {
  Handler().OnRuntimeError(Utf8String("***** Server Script ERROR in npc\nstack trace:\n  at line 3\n"));
  EXPECT_TRUE(errors_.reports.empty());
  ASSERT_EQ(1u, log_.lines.size());
  EXPECT_EQ(31, log_.lines[0].row);
  EXPECT_EQ("<debug>", log_.lines[0].sender);
  EXPECT_EQ("***** Server Script ERROR in npc\n\n  at line 3\n", log_.lines[0].text);
  EXPECT_FALSE(DesktopAlive());
}

TEST_F(ErrorHandlerTest, AWarningPrintsThreeLinesAndChangesNothing) {
  Handler().OnWarning(Utf8String("mind the gap"));
  ASSERT_EQ(3u, log_.lines.size());
  EXPECT_EQ(ErrorHandler::kWarningBegin, log_.lines[0].text);
  EXPECT_EQ("mind the gap", log_.lines[1].text);
  EXPECT_EQ(ErrorHandler::kWarningEnd, log_.lines[2].text);
  EXPECT_TRUE(Handler().GetErrorList().empty());
  EXPECT_TRUE(locks_.calls.empty());
  EXPECT_TRUE(DesktopAlive());
}

TEST_F(ErrorHandlerTest, ATextMacroTimeOutCountsBeforeItsReportSoNothingIsShown) {
  Handler().ReportTextMacroTimeout(Utf8String("xtx/quest"), 1234);
  ASSERT_FALSE(Handler().GetErrorList().empty());
  EXPECT_EQ(1234u, Handler().GetErrorList().back());
  EXPECT_TRUE(errors_.reports.empty()) << "the report finds more than one entry";
  Handler().OnRuntimeError(Utf8String("later"));
  EXPECT_TRUE(errors_.reports.empty());
  EXPECT_TRUE(DesktopAlive());
}

TEST(ReplaceFirst, ReplacesOnlyTheFirstOccurrence) {
  Utf8String text("a-b-c");
  EXPECT_TRUE(ReplaceFirst(text, Utf8String("-"), Utf8String("+")));
  EXPECT_EQ("a+b-c", std::string(text.GetBuffer()));
  EXPECT_FALSE(ReplaceFirst(text, Utf8String("x"), Utf8String("y")));
  EXPECT_EQ("a+b-c", std::string(text.GetBuffer()));
}

}  // namespace Application::Lua::Script::Client::error_handler_test
