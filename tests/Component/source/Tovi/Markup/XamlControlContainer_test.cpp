#include "Component/source/Tovi/Markup/XamlControlContainer.h"

#include <gtest/gtest.h>

#include "Component/source/Tovi/Controls/ProgressBar.h"
#include "tests/Component/source/Tovi/WindowDouble.h"

namespace {

using Tovi::FrameworkElement;
using Window = Tovi::Test::WindowDouble;
using Tovi::Controls::ProgressBar;
using Tovi::Markup::XamlControlContainer;
using Yorb::Misc::Utf8String;

class Label : public FrameworkElement {};
class DesktopWindow : public Window {};

struct Expected {
  const char* name;
  FrameworkElement* window;
  FrameworkElement* progressBar;
};

TEST(XamlControlContainerTest, TypedLookupsAnswerTheRegisteredElementOfTheirClassOrNull) {
  Window window;
  DesktopWindow desktop;
  ProgressBar gauge;
  Label label;
  XamlControlContainer container;
  container.ReplaceName(Utf8String("Window_NamePlateWidget"), &window);
  container.ReplaceName(Utf8String("Desktop"), &desktop);
  container.ReplaceName(Utf8String("ProgressBar_HpGauge"), &gauge);
  container.ReplaceName(Utf8String("Label_Name"), &label);

  const Expected cases[] = {
      {"Window_NamePlateWidget", &window, nullptr},
      {"Desktop", &desktop, nullptr},  // a class derived from Window
      {"ProgressBar_HpGauge", nullptr, &gauge},
      {"Label_Name", nullptr, nullptr},              // registered, of neither class
      {"Default", nullptr, nullptr},                 // not registered
      {"window_nameplatewidget", nullptr, nullptr},  // names are case-sensitive
      {"ProgressBar_HpGaug", nullptr, nullptr},      // a prefix is another name
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.name);
    Window* foundWindow = &desktop;  // the lookups always write the out value
    ProgressBar* foundBar = &gauge;
    container.FindWindow(Utf8String(c.name), foundWindow);
    container.FindProgressBar(Utf8String(c.name), foundBar);
    EXPECT_EQ(static_cast<FrameworkElement*>(foundWindow), c.window);
    EXPECT_EQ(static_cast<FrameworkElement*>(foundBar), c.progressBar);
  }
}

TEST(XamlControlContainerTest, ANameRegisteredAgainNamesTheNewElement) {
  Window first;
  Window second;
  XamlControlContainer container;
  container.ReplaceName(Utf8String("Window_DebugLogWidget"), &first);
  container.ReplaceName(Utf8String("Window_DebugLogWidget"), &second);
  Window* found = nullptr;
  container.FindWindow(Utf8String("Window_DebugLogWidget"), found);
  EXPECT_EQ(found, &second);
}

}  // namespace
