// What the first desktop window sets on the toolkit as it is built: the
// close of the property registration and the root context's layout scale.
#include <gtest/gtest.h>

#include "Component/source/Tovi/DependencyProperty.h"
#include "Component/source/Tovi/DependencyPropertyInfo.h"
#include "Component/source/Tovi/PropertyRegistry.h"
#include "VisualTestDoubles.h"

namespace {

using Tovi::DependencyProperty;

TEST(CloseRegistrationTest, LaterTablesAreRefusedAndASecondCloseChangesNothing) {
  static const DependencyProperty kInheritable{"FontSize", 1, Tovi::MetaInherits | Tovi::MetaInheritable};
  static const DependencyProperty* const kTable[] = {&kInheritable};
  Tovi::PropertyRegistry registry;
  EXPECT_TRUE(registry.Register(kTable));
  Tovi::DependencyPropertyInfoBase::CloseRegistration(registry);
  EXPECT_FALSE(registry.IsOpen());
  EXPECT_FALSE(registry.Register(kTable)) << "a table built after the close is not listed";
  const std::vector<std::string> fixed = registry.GetClosedInheritableNames();
  Tovi::DependencyPropertyInfoBase::CloseRegistration(registry);
  EXPECT_EQ(registry.GetClosedInheritableNames(), fixed);
  EXPECT_EQ(fixed, std::vector<std::string>{"FontSize"});
}

TEST(DrawingContextLayoutScaleTest, StoresTheTwoFactors) {
  Tovi::Test::CallLog log;
  Tovi::Test::RecordingContext context("root", log);
  EXPECT_EQ(context.GetLayoutScale(), (Tovi::DrawingContext::LayoutScale{1.0F, 1.0F}));
  context.SetLayoutScale(0.8F, 1.25F);
  EXPECT_EQ(context.GetLayoutScale(), (Tovi::DrawingContext::LayoutScale{0.8F, 1.25F}));
  EXPECT_TRUE(log.empty()) << "storing the scale draws nothing";
}

}  // namespace
