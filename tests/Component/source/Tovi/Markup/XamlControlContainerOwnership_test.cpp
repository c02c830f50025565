// The markup container's own rules: unique names written back, elements
// moving between containers, the thread's container list, the release of
// the elements it owns, the commands it holds, showing its window.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/FramePassMarkup.h"
#include "Component/source/Tovi/Markup/MarkupThreadState.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/Markup/FakeMarkupObject.h"

namespace {

using Tovi::FrameworkElement;
using Tovi::Visibility;
using Window = Tovi::Test::WindowDouble;
using Tovi::Input::RoutedCommand;
using Tovi::Markup::MarkupThreadState;
using Tovi::Markup::XamlControlContainer;
using Tovi::Markup::Test::TestPanel;
using Tovi::Markup::Test::TestWindow;
using Yorb::Misc::Utf8String;

std::string Text(const Utf8String& text) {
  return std::string(text.GetBuffer(), text.GetByteLength());
}

bool Listed(const XamlControlContainer& container) {
  const MarkupThreadState* state = MarkupThreadState::Find();
  if (state == nullptr) {
    return false;
  }
  auto& list = const_cast<MarkupThreadState*>(state)->GetContainers();
  return std::find(list.begin(), list.end(), &container) != list.end();
}

TEST(XamlControlContainerNamesTest, ATakenNameGetsTheFirstFreeCounterFromTheCallersName) {
  FrameworkElement first;
  FrameworkElement second;
  FrameworkElement third;
  XamlControlContainer container;
  struct Case {
    FrameworkElement* element;
    const char* expected;
  };
  const Case cases[] = {
      {&first, "Button_Ok"},
      {&second, "Button_Ok(1)"},  // the counter is appended to the caller's name
      {&third, "Button_Ok(2)"},   // never to an earlier candidate ("Button_Ok(1)(1)")
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Utf8String name("Button_Ok");
    container.RegisterName(name, c.element);
    EXPECT_EQ(Text(name), c.expected) << "the name used is written back";
    FrameworkElement* found = nullptr;
    container.FindName(Utf8String(c.expected), found);
    EXPECT_EQ(found, c.element);
  }
  Utf8String other("button_ok");  // names are case-sensitive: free
  FrameworkElement fourth;
  container.RegisterName(other, &fourth);
  EXPECT_EQ(Text(other), "button_ok");
}

TEST(XamlControlContainerNamesTest, ACounterNameTakenLiterallyIsSkipped) {
  FrameworkElement literal;
  FrameworkElement first;
  FrameworkElement second;
  XamlControlContainer container;
  Utf8String name("Slot(1)");
  container.RegisterName(name, &literal);
  name = Utf8String("Slot");
  container.RegisterName(name, &first);
  name = Utf8String("Slot");
  container.RegisterName(name, &second);
  EXPECT_EQ(Text(name), "Slot(2)");
  FrameworkElement* found = nullptr;
  container.FindName(Utf8String("Slot(1)"), found);
  EXPECT_EQ(found, &literal);
}

TEST(XamlControlContainerNamesTest,
     AnElementNamedInAnotherContainerMovesAndTheEmptiedOneLeavesTheThreadsList) {
  Window window;
  XamlControlContainer oldContainer;
  XamlControlContainer newContainer;
  Utf8String name("Window_Chat");
  oldContainer.RegisterName(name, &window);
  oldContainer.SetRootWindow(&window);
  ASSERT_TRUE(Listed(oldContainer));

  newContainer.RegisterName(name, &window);
  Window* found = &window;
  oldContainer.FindWindow(Utf8String("Window_Chat"), found);
  EXPECT_EQ(found, nullptr) << "the old container no longer finds it";
  EXPECT_EQ(oldContainer.GetRootWindow(), nullptr) << "nor keeps it as its window";
  EXPECT_FALSE(Listed(oldContainer)) << "its last name went";
  newContainer.FindWindow(Utf8String("Window_Chat"), found);
  EXPECT_EQ(found, &window);
  EXPECT_TRUE(Listed(newContainer));
  EXPECT_TRUE(newContainer.Contains(&window));
  EXPECT_FALSE(oldContainer.Contains(&window));
}

TEST(XamlControlContainerNamesTest, UnregisteringForgetsTheNameAndTheRootWindow) {
  Window window;
  FrameworkElement label;
  XamlControlContainer container;
  container.ReplaceName(Utf8String("Main"), &window);
  container.ReplaceName(Utf8String("Label"), &label);
  container.SetRootWindow(&window);

  container.Unregister(&window);
  EXPECT_EQ(container.GetRootWindow(), nullptr);
  EXPECT_FALSE(container.Contains(&window));
  EXPECT_TRUE(Listed(container)) << "one name is left";
  container.Unregister(&window);  // not named: nothing happens
  container.UnregisterAll();
  EXPECT_EQ(container.GetNameCount(), 0u);
  EXPECT_FALSE(Listed(container));
  EXPECT_FALSE(container.Contains(nullptr));
}

TEST(XamlControlContainerShowTest, ShowAnswersFalseWithoutAWindowAndShowsTheRootWindow) {
  XamlControlContainer empty;
  EXPECT_FALSE(empty.Show());
  empty.Close();  // nothing to close

  Window window;
  window.SetVisibility(Visibility::Collapsed);
  XamlControlContainer container;
  container.SetRootWindow(&window);
  EXPECT_TRUE(container.Show());
  EXPECT_EQ(window.GetVisibility(), Visibility::Visible);
  container.Close();
  EXPECT_EQ(window.GetVisibility(), Visibility::Collapsed);
}

// The element the test can watch die.
class WatchedPanel : public TestPanel {
 public:
  explicit WatchedPanel(int& deaths) : deaths_(deaths) {}
  ~WatchedPanel() override { ++deaths_; }

 private:
  int& deaths_;
};

TEST(XamlControlContainerReleaseTest, TheTopLevelElementsItOwnsAreDeletedByTheNextReleasePass) {
  int deaths = 0;
  auto window = std::make_unique<TestWindow>();
  auto child = std::make_unique<WatchedPanel>(deaths);
  WatchedPanel* childSeen = child.get();
  auto loose = std::make_unique<WatchedPanel>(deaths);
  FrameworkElement codeOwned;  // named by code: never released
  {
    XamlControlContainer container;
    container.AdoptElement(*window);
    container.AdoptElement(*child);
    container.AdoptElement(*loose);
    container.SetRootWindow(window.get());
    container.ReplaceName(Utf8String("Window_Main"), window.get());
    container.ReplaceName(Utf8String("Child"), child.get());
    container.ReplaceName(Utf8String("Loose"), loose.get());
    container.ReplaceName(Utf8String("Code"), &codeOwned);
    EXPECT_EQ(container.GetFirstElement(), window.get());
    window->Adopt(std::move(child));  // the window owns its child
    (void)window.release();
    (void)loose.release();
  }
  EXPECT_EQ(deaths, 0) << "released elements wait for the pass";
  EXPECT_EQ(XamlControlContainer::FlushReleaseQueue(), 2u) << "the window and the loose element";
  EXPECT_EQ(deaths, 2) << "the child went with its window";
  (void)childSeen;
  EXPECT_EQ(XamlControlContainer::FlushReleaseQueue(), 0u);
}

TEST(XamlControlContainerReleaseTest, TheDesktopFrameDeletesWhatWasReleasedOnceItsStepIsInstalled) {
  int deaths = 0;
  auto loose = std::make_unique<WatchedPanel>(deaths);
  {
    XamlControlContainer container;
    container.AdoptElement(*loose);
    container.ReplaceName(Utf8String("Loose"), loose.get());
    (void)loose.release();
  }
  Tovi::UpdateDesktopFrame(0.0f);
  EXPECT_EQ(deaths, 0) << "without the step the frame leaves the release queue alone";
  Tovi::Markup::InstallFramePassMarkup();
  Tovi::UpdateDesktopFrame(0.0f);
  EXPECT_EQ(deaths, 1);
  Tovi::InstallThreadContext().GetFramePassHooks().deliverLoadedMarkup = nullptr;
}

TEST(XamlControlContainerReleaseTest, ReleaseAllContainersEmptiesTheThreadsList) {
  auto first = std::make_unique<XamlControlContainer>();
  auto second = std::make_unique<XamlControlContainer>();
  auto element = std::make_unique<TestPanel>();
  first->AdoptElement(*element);
  first->ReplaceName(Utf8String("A"), element.get());
  (void)element.release();
  FrameworkElement other;
  second->ReplaceName(Utf8String("B"), &other);

  XamlControlContainer::ReleaseAllContainers();
  EXPECT_FALSE(Listed(*first));
  EXPECT_FALSE(Listed(*second));
  EXPECT_EQ(first->GetNameCount(), 0u);
  EXPECT_EQ(first->GetFirstElement(), nullptr);
  EXPECT_EQ(XamlControlContainer::FlushReleaseQueue(), 1u);
}

TEST(XamlControlContainerCommandsTest, CommandsMadeByNameLiveWhileAContainerHoldsThem) {
  const Utf8String made("MarkupTest.MadeByMarkup");
  const Utf8String runtime("MarkupTest.MadeAtRunTime");
  const Utf8String builtIn("MarkupTest.BuiltIn");
  RoutedCommand staticCommand(builtIn);
  RoutedCommand* runtimeCommand = RoutedCommand::GetOrCreate(runtime);
  ASSERT_EQ(RoutedCommand::GetUseCount(runtimeCommand), 1u);
  {
    XamlControlContainer container;
    RoutedCommand* command = container.GetCommand(made);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(RoutedCommand::Find(made), command) << "registered";
    EXPECT_EQ(RoutedCommand::GetUseCount(command), 1u);
    EXPECT_EQ(container.GetCommand(made), command) << "held once";
    EXPECT_EQ(RoutedCommand::GetUseCount(command), 1u);

    EXPECT_EQ(container.GetCommand(runtime), runtimeCommand);
    EXPECT_EQ(RoutedCommand::GetUseCount(runtimeCommand), 2u) << "the container holds a use";
    EXPECT_EQ(container.GetCommand(builtIn), &staticCommand);
    EXPECT_EQ(container.GetCommandCount(), 3u);
  }
  EXPECT_EQ(RoutedCommand::Find(made), nullptr) << "gone with its last holder";
  EXPECT_EQ(RoutedCommand::GetUseCount(runtimeCommand), 1u);
  EXPECT_EQ(RoutedCommand::Find(builtIn), &staticCommand);
  RoutedCommand::Release(runtime);
}

}  // namespace
