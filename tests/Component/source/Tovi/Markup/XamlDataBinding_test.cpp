// The Binding element's extension text and the RoutedCommand element's
// command declarations.

#include "Component/source/Tovi/Markup/XamlDataBinding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "tests/Component/source/Tovi/Markup/InputMarkupTestSupport.h"

namespace Tovi::Markup::xaml_data_binding_test {

using input_markup_support::Form;
using input_markup_support::RecordingBindingFactory;

TEST(XamlDataBindingTest, AttributesBecomeTheBindingTextOfTheContentProperty) {
  struct Case {
    const char* element;
    const char* expression;
  };
  const Case cases[] = {
      {"<Binding Path=\"Title\" ElementName=\"Main\"/>", "{Binding Path=Title,ElementName=Main,}"},
      {"<Binding/>", "{Binding }"},
      {"<MyBinding xmlns=\"urn:x\" XMLNS=\"big\" Mode=\"One Way\"/>", "{Binding XMLNS=big,Mode=One Way,}"},
      {"<Binding Path=\"A\"><Panel Name=\"Nested\"/>text</Binding>", "{Binding Path=A,}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    RecordingBindingFactory factory;
    Form form(std::string("<Panel Name=\"Target\">") + c.element + "</Panel>");
    ASSERT_EQ(factory.made.size(), 1U);
    EXPECT_EQ(factory.made[0].target, form.Find("Target"));
    EXPECT_EQ(factory.made[0].property, "Text");
    EXPECT_EQ(factory.made[0].expression, c.expression);
    EXPECT_EQ(form.Find("Nested"), nullptr);
  }
}

TEST(XamlDataBindingTest, ABindingWithoutAnElementIsNotRead) {
  RecordingBindingFactory factory;
  Form form("<Binding Path=\"Title\"><Panel Name=\"Nested\"/></Binding>");
  EXPECT_TRUE(factory.made.empty());
  EXPECT_EQ(form.Find("Nested"), nullptr);
}

TEST(XamlDataBindingTest, RoutedCommandElementsDeclareTheirNamedCommands) {
  {
    Form form(
        "<Panel><RoutedCommand Name=\"Form.Open\" Other=\"Form.Ignored\"><Panel "
        "Name=\"Nested\"/></RoutedCommand>"
        "<x.routedcommand name=\"Form.Close\"/><RoutedCommand Title=\"Form.Untitled\"/></Panel>");
    EXPECT_NE(Input::RoutedCommand::Find(std::string_view("Form.Open")), nullptr);
    EXPECT_NE(Input::RoutedCommand::Find(std::string_view("Form.Close")), nullptr);
    EXPECT_EQ(Input::RoutedCommand::Find(std::string_view("Form.Ignored")), nullptr);
    EXPECT_EQ(Input::RoutedCommand::Find(std::string_view("Form.Untitled")), nullptr);
    EXPECT_EQ(form.GetContainer().GetCommandCount(), 2U);
    EXPECT_EQ(form.Find("Nested"), nullptr);
  }
  // The form held the commands it made; they go with it.
  EXPECT_EQ(Input::RoutedCommand::Find(std::string_view("Form.Open")), nullptr);
}

}  // namespace Tovi::Markup::xaml_data_binding_test
