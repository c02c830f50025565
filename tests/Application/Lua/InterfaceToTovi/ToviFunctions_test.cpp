// The toolkit functions of the script layer: commands made and released by
// name, and the screen set-up reaching the desktop's scale factors.

#include "Application/Lua/InterfaceToTovi/ToviFunctions.h"

#include <gtest/gtest.h>

#include <optional>

#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Application::Lua::InterfaceToTovi::tovi_functions_test {
namespace {

using Text = Yorb::Misc::Utf8String;

class ToviFunctionsTest : public ::testing::Test {
 protected:
  ToviFunctionsTest() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
  }
  Tovi::StartupList events_;
};

TEST_F(ToviFunctionsTest, CommandsAreMadeOnceAndGoWithTheirLastRelease) {
  const Text name("ScriptTest.Probe");
  struct Step {
    const char* name;
    bool (*run)(const Text&);
    bool answer;
    bool registered;
  };
  const Step steps[] = {
      {"a new name is made", &EnsureCommand, true, true},
      {"a known name is not made again", &EnsureCommand, false, true},
      {"the release of the one use removes it",
       [](const Text& n) {
         ReleaseCommand(n);
         return false;
       },
       false, false},
      {"releasing an unknown name changes nothing",
       [](const Text& n) {
         ReleaseCommand(n);
         return false;
       },
       false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(step.answer, step.run(name));
    EXPECT_EQ(step.registered, HasCommand(name));
  }
}

TEST_F(ToviFunctionsTest, TheScreenSetUpSetsTheDesktopsThreeScaleFactors) {
  EXPECT_FALSE(SetScreenMetrics(2.0F, 1.5F, 1.25F)) << "no desktop yet";
  std::optional<Tovi::Controls::DesktopWindow> desktop;
  desktop.emplace();
  ASSERT_TRUE(SetScreenMetrics(2.0F, 1.5F, 1.25F));
  EXPECT_EQ(2.0F, desktop->GetLayoutScale());
  EXPECT_EQ(1.5F, desktop->GetSkinScale());
  EXPECT_EQ(1.25F, desktop->GetMarginScale());
  // The factors are the process's: back to 1 for the tests after.
  ASSERT_TRUE(SetScreenMetrics(1.0F, 1.0F, 1.0F));
  EXPECT_EQ(1.0F, desktop->GetLayoutScale());
  desktop.reset();
}

}  // namespace
}  // namespace Application::Lua::InterfaceToTovi::tovi_functions_test
