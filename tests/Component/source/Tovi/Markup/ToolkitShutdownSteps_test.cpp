#include "Component/source/Tovi/Markup/ToolkitShutdownSteps.h"

#include <gtest/gtest.h>

#include <string_view>

#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"

namespace {

using Tovi::Input::RoutedCommand;
using Tovi::Markup::XamlReaderAsync;

TEST(ToolkitShutdownStepsTest, TheStepsStopTheLoaderAndClearTheCommandsMadeByName) {
  const Tovi::ToolkitShutdownHooks hooks = Tovi::Markup::GetToolkitShutdownHooks();
  ASSERT_TRUE(hooks.stopLoaderWorker);
  ASSERT_TRUE(hooks.clearCommandRegistries);
  EXPECT_FALSE(hooks.clearFontFamilies) << "no font-family store yet";

  ASSERT_EQ(XamlReaderAsync::Get(), nullptr);
  hooks.stopLoaderWorker();  // without a loader: nothing to stop

  XamlReaderAsync* loader = XamlReaderAsync::Create();
  hooks.stopLoaderWorker();
  EXPECT_EQ(loader->GetThread().GetState(), Tovi::Threading::Thread::kStopped);
  hooks.stopLoaderWorker();  // the teardown stops it twice
  EXPECT_EQ(loader->GetThread().GetState(), Tovi::Threading::Thread::kStopped);
  XamlReaderAsync::Delete();

  RoutedCommand* made = RoutedCommand::GetOrCreate(Yorb::Misc::Utf8String("Steps.MadeByName"));
  hooks.clearCommandRegistries();
  EXPECT_FALSE(RoutedCommand::IsAlive(made));
  EXPECT_EQ(RoutedCommand::Find(std::string_view("Steps.MadeByName")), nullptr);
}

}  // namespace
