// The registration of the toolkit's element classes: every element row
// makes its class, offers the row's child-adding interface, and the
// registration's end puts back what it replaced.

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/ComboBox.h"
#include "Component/source/Tovi/Controls/IconControl.h"
#include "Component/source/Tovi/Controls/ListBoxItem.h"
#include "Component/source/Tovi/Controls/ScrollViewer.h"
#include "Component/source/Tovi/Controls/Slider.h"
#include "Component/source/Tovi/Controls/SparkleControl.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/Markup/ElementTable.h"
#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"
#include "tests/Component/source/Tovi/Markup/MarkupTestForms.h"

namespace Tovi::Markup::Elements::element_registration_test {

using Test::LoadForm;
using Test::Named;
using ElementRegistrationTest = Test::ReleasePassTest;

TEST_F(ElementRegistrationTest, EveryElementRowButTheDesktopMakesANewElement) {
  ElementCreators creators;
  RegisterElementCreators(creators);
  int rows = 0;
  for (std::size_t row = 0; row < kElementRowCount; ++row) {
    const ElementRow& entry = GetElementRows()[row];
    if (entry.kind != RowKind::kElement) {
      EXPECT_EQ(creators.Find(row), nullptr) << entry.tag;
      continue;
    }
    ++rows;
    const ElementCreator* creator = creators.Find(row);
    ASSERT_NE(creator, nullptr) << entry.tag;
    if (std::string(entry.tag) == "DesktopWindow") {
      continue;
    }
    std::unique_ptr<FrameworkElement> element(creator->create());
    ASSERT_NE(element, nullptr) << entry.tag;
    if (entry.childInterface != ChildInterface::kNone) {
      EXPECT_NE(dynamic_cast<IAddChild*>(element.get()), nullptr) << entry.tag << " takes nested elements";
    }
  }
  EXPECT_EQ(rows, 35);
  EXPECT_NE(creators.gridPosition, nullptr);
  EXPECT_NE(creators.dock, nullptr);
  EXPECT_FALSE(creators.Register("Setter", {})) << "only element rows take creators";
}

TEST_F(ElementRegistrationTest, TagsMakeTheirClasses) {
  struct Case {
    const char* tag;
    const std::type_info& type;
  };
  const Case cases[] = {
      {"Window", typeid(Controls::Window)},
      {"Border", typeid(Controls::Border)},
      {"TextBox", typeid(Controls::TextBox)},
      {"ComboBox", typeid(Controls::ComboBox)},
      {"comboboxitem", typeid(Controls::ComboBoxItem)},
      {"Slider", typeid(Controls::SliderTemplate<float>)},
      {"IconControl", typeid(Controls::IconControl)},
      {"SparkleControl", typeid(Controls::SparkleControl)},
      {"ScrollViewer", typeid(Controls::ScrollViewer)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    auto container = LoadForm(std::string("<") + c.tag + " Name=\"E\"/>");
    FrameworkElement* element = Named(*container, "E");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(typeid(*element), c.type);
  }
}

TEST_F(ElementRegistrationTest, ARegistrationInstallsItsCreatorsAndFactoryAndItsEndRestoresTheEarlierOnes) {
  const ElementCreators* installed = ElementCreators::GetInstalled();
  MarkupObjectFactory* factory = MarkupObjectFactory::GetDefault();
  ASSERT_NE(installed, nullptr) << "the toolkit's registration made one";
  ASSERT_NE(factory, nullptr);
  {
    ElementRegistration inner;
    EXPECT_EQ(ElementCreators::GetInstalled(), &inner.GetCreators());
    EXPECT_NE(MarkupObjectFactory::GetDefault(), factory);
  }
  EXPECT_EQ(ElementCreators::GetInstalled(), installed);
  EXPECT_EQ(MarkupObjectFactory::GetDefault(), factory);
}

TEST_F(ElementRegistrationTest, WithoutCreatorsElementRowsMakeNothing) {
  const ElementCreators* installed = ElementCreators::Install(nullptr);
  auto container = LoadForm(R"(<Window Name="W"><Button Name="B"/></Window>)");
  ElementCreators::Install(installed);
  EXPECT_EQ(container->GetFirstElement(), nullptr);
  EXPECT_EQ(container->GetNameCount(), 0u);
}

}  // namespace Tovi::Markup::Elements::element_registration_test
