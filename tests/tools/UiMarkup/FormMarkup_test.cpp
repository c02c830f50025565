// Forms and resource dictionaries written with the helpers: the exact text
// the toolkit's reader gets, well-formed under libxml2 and xmllint.

#include "tools/UiMarkup/FormMarkup.h"

#include <gtest/gtest.h>

#include <string>

#include "UiMarkupTestSupport.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace Tools::UiMarkup::form_markup_test {

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Window xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
    "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\"";

TEST(FormMarkupTest, AFormWithResourcesBindingsGridTemplateAndIcons) {
  MarkupElement window = MakeWindow("ErrorDialogOk");
  window.Set("Width", "400");
  AddResourceSources(window, {"\\system\\style\\Common.xaml", "\\system\\style\\Dialog.xaml"});
  AddRoutedCommand(window, "CloseDialog");
  AddKeyBinding(window, "Escape", "CloseDialog").Set("Modifiers", "Control+Shift");
  AddMouseBinding(window, "RightClick", "CloseDialog");
  AddPadBinding(window, "RDown|Start", "CloseDialog").Set("CommandParameter", "{CommandParameter Int,1,2}");
  AddCharBinding(window, "A", "CloseDialog").Set("CommandTarget", "{Binding ElementName=Button_Ok}");
  MarkupElement& grid = window.Add("Grid");
  AddColumnDefinitions(grid, {"100", "*"});
  AddRowDefinitions(grid, {""});
  MarkupElement& button = grid.Add("Button");
  button.Set("Name", "Button_Ok")
      .Set("Grid.Column", "1")
      .Set("Style", StaticResourceExtension("DialogButton"));
  SetTemplateResource(button, "OkButtonTemplate");
  button.Add("TextBlock").SetText("@1001/i5");
  SetIconDatas(grid.Add("IconControl"), {"3", "5", "9"});
  const std::string text = test_support::WriteChecked(window);
  EXPECT_EQ(text,
            kHead +
                " Name=\"ErrorDialogOk\" Width=\"400\">\n"
                "  <Window.Resources>\n"
                "    <ResourceDictionary Source=\"\\system\\style\\Common.xaml\"/>\n"
                "    <ResourceDictionary Source=\"\\system\\style\\Dialog.xaml\"/>\n"
                "  </Window.Resources>\n"
                "  <RoutedCommand Name=\"CloseDialog\"/>\n"
                "  <Window.InputBindings>\n"
                "    <KeyBinding Key=\"Escape\" Command=\"CloseDialog\" Modifiers=\"Control+Shift\"/>\n"
                "    <MouseBinding MouseAction=\"RightClick\" Command=\"CloseDialog\"/>\n"
                "    <PadBinding PadAction=\"RDown|Start\" Command=\"CloseDialog\" "
                "CommandParameter=\"{CommandParameter Int,1,2}\"/>\n"
                "    <CharBinding Char=\"A\" Command=\"CloseDialog\" "
                "CommandTarget=\"{Binding ElementName=Button_Ok}\"/>\n"
                "  </Window.InputBindings>\n"
                "  <Grid>\n"
                "    <Grid.ColumnDefinitions>\n"
                "      <ColumnDefinition Width=\"100\"/>\n"
                "      <ColumnDefinition Width=\"*\"/>\n"
                "    </Grid.ColumnDefinitions>\n"
                "    <Grid.RowDefinitions>\n"
                "      <RowDefinition/>\n"
                "    </Grid.RowDefinitions>\n"
                "    <Button Name=\"Button_Ok\" Grid.Column=\"1\" Style=\"{StaticResource DialogButton}\">\n"
                "      <Button.Template>\n"
                "        <StaticResource ResourceKey=\"OkButtonTemplate\"/>\n"
                "      </Button.Template>\n"
                "      <TextBlock>@1001/i5</TextBlock>\n"
                "    </Button>\n"
                "    <IconControl>\n"
                "      <IconControl.IconDatas>\n"
                "        <IconData IconID=\"3\"/>\n"
                "        <IconData IconID=\"5\"/>\n"
                "        <IconData IconID=\"9\"/>\n"
                "      </IconControl.IconDatas>\n"
                "    </IconControl>\n"
                "  </Grid>\n"
                "</Window>\n");
}

TEST(FormMarkupTest, ADictionaryOfTemplatesAndStyles) {
  MarkupElement dictionary = MakeResourceDictionary();
  MarkupElement& control = AddControlTemplate(dictionary, "OkButtonTemplate", "Button");
  control.Add("Border").Set("Name", "Border_Frame").Add("ContentPresenter");
  AddDataTemplate(dictionary, "ItemRow", "ListBoxItem").Add("TextBlock").Set("Text", "{Binding Path=Title}");
  MarkupElement& style = AddStyle(dictionary, "DialogButton", "Button");
  style.Add("Setter").Set("Property", "Width").Set("Value", "120");
  AddStyle(dictionary, "Untyped", "");
  const std::string text = test_support::WriteChecked(dictionary);
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<ResourceDictionary xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
            "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">\n"
            "  <ControlTemplate x:Key=\"OkButtonTemplate\" TargetType=\"{x:Type Button}\">\n"
            "    <Border Name=\"Border_Frame\">\n"
            "      <ContentPresenter/>\n"
            "    </Border>\n"
            "  </ControlTemplate>\n"
            "  <DataTemplate x:Key=\"ItemRow\" TargetType=\"{x:Type ListBoxItem}\">\n"
            "    <TextBlock Text=\"{Binding Path=Title}\"/>\n"
            "  </DataTemplate>\n"
            "  <Style x:Key=\"DialogButton\" TargetType=\"{x:Type Button}\">\n"
            "    <Setter Property=\"Width\" Value=\"120\"/>\n"
            "  </Style>\n"
            "  <Style x:Key=\"Untyped\"/>\n"
            "</ResourceDictionary>\n");
  // The keys are in the "x" namespace the root declares.
  const auto document = test_support::ParseWithLibxml2(text);
  ASSERT_NE(document, nullptr);
  xmlNode* entry = test_support::ElementsOf(xmlDocGetRootElement(document.get()))[0];
  xmlChar* key = xmlGetNsProp(entry, reinterpret_cast<const xmlChar*>("Key"),
                              reinterpret_cast<const xmlChar*>(kMarkupNamespace.data()));
  ASSERT_NE(key, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(key), "OkButtonTemplate");
  xmlFree(key);
}

TEST(FormMarkupTest, PropertyElementsAreSharedAndNamespacesKept) {
  MarkupElement window = MakeWindow();
  AddKeyBinding(window, "Enter", "Ok");
  AddResourceSources(window, {"a.xaml"});
  AddKeyBinding(window, "Escape", "Cancel");
  AddResourceSources(window, {"b.xaml"});
  ASSERT_EQ(window.ChildCount(), 2u) << "one .InputBindings and one .Resources";
  EXPECT_EQ(window.Child(0).Tag(), "Window.InputBindings");
  EXPECT_EQ(window.Child(0).ChildCount(), 2u);
  EXPECT_EQ(window.Child(1).ChildCount(), 2u);
  EXPECT_EQ(window.Find("Name"), nullptr) << "no name given, none written";

  // A root's own declarations stay as they are.
  MarkupElement root("Window");
  root.Set("Title", "T").Set("xmlns", "urn:own");
  DeclareMarkupNamespaces(root);
  ASSERT_EQ(root.Attributes().size(), 3u);
  EXPECT_EQ(root.Attributes()[0].name, "xmlns:x");
  EXPECT_EQ(*root.Find("xmlns"), "urn:own");
  test_support::WriteChecked(root);
}

}  // namespace Tools::UiMarkup::form_markup_test
