// ".RenderTransform": the child's tag names the element's transform and its
// attributes set the transform's values.

#include <gtest/gtest.h>

#include <string>

#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Transform.h"
#include "tests/Component/source/Tovi/Markup/FakeMarkupObject.h"
#include "tests/Component/source/Tovi/Markup/MarkupTestForms.h"

namespace Tovi::Markup::render_transform_markup_object_test {

using Test::LoadForm;
using RenderTransformMarkupObjectTest = Test::ReleasePassTest;
using Test::Named;
using Test::Read;

TEST_F(RenderTransformMarkupObjectTest, ARotateTransformChildSetsTheTransformAndItsAngle) {
  auto container =
      LoadForm(R"(<Button Name="B"><Button.RenderTransform Ignored="1"><RotateTransform AngleZ="90">)"
               R"(<Button Name="NotRead"/></RotateTransform></Button.RenderTransform></Button>)");
  auto* button = Named<Controls::Button>(*container, "B");
  ASSERT_NE(button, nullptr);
  auto* rotation = dynamic_cast<Media::RotateTransform*>(button->GetRenderTransform());
  ASSERT_NE(rotation, nullptr);
  EXPECT_FLOAT_EQ(rotation->GetAngleZ(), 90.0f);
  EXPECT_EQ(Read(*button, "RenderTransform.AngleZ"), "90.000000");
  EXPECT_EQ(Named(*container, "NotRead"), nullptr) << "a transform's children are ignored";
}

TEST_F(RenderTransformMarkupObjectTest, TheLastChildWins) {
  auto container = LoadForm(R"(<Button Name="B"><Button.RenderTransform><RotateTransform AngleZ="45"/>)"
                            R"(<ScaleTransform ScaleX="2"/></Button.RenderTransform></Button>)");
  auto* button = Named<Controls::Button>(*container, "B");
  ASSERT_NE(button, nullptr);
  auto* scale = dynamic_cast<Media::ScaleTransform*>(button->GetRenderTransform());
  ASSERT_NE(scale, nullptr);
  EXPECT_FLOAT_EQ(scale->GetScaleX(), 2.0f);
}

TEST_F(RenderTransformMarkupObjectTest, WithoutAnElementTheRowIsNotTaken) {
  // Under the document's walk there is no element: the tag matches no row
  // and nothing is read.
  auto container =
      LoadForm(R"(<Window.RenderTransform><RotateTransform AngleZ="90"/></Window.RenderTransform>)");
  EXPECT_EQ(container->GetFirstElement(), nullptr);
  EXPECT_EQ(container->GetNameCount(), 0u);
}

}  // namespace Tovi::Markup::render_transform_markup_object_test
