// The toolkit's registration for the whole program: the controls' tables
// and the routed events exist only through it.

#include <gtest/gtest.h>

#include <memory>

#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace {

class ToolkitEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    // The named routed events, so the double-click events exist.
    Tovi::Registration::ToolkitSteps steps;
    steps.routedEvents = &Tovi::RegisterRoutedEvents;
    registration_ = Tovi::Registration::RegisterToolkit(steps);
    ASSERT_NE(registration_, nullptr);
  }
  void TearDown() override { registration_.reset(); }

 private:
  std::unique_ptr<Tovi::Registration::ToolkitRegistration> registration_;
};

[[maybe_unused]] ::testing::Environment* const kToolkitEnvironment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace
