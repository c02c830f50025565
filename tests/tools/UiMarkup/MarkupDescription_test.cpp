// The line-based description: what it builds, written out, and the lines it
// refuses with their numbers.

#include "tools/UiMarkup/MarkupDescription.h"

#include <gtest/gtest.h>

#include <string>

#include "UiMarkupTestSupport.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace Tools::UiMarkup::markup_description_test {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
const std::string kNamespaces =
    " xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
    "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\"";

TEST(MarkupDescriptionTest, DescriptionsAndWhatTheyWrite) {
  struct Case {
    const char* name;
    std::string description;
    std::string body;  // after the declaration
  };
  const Case cases[] = {
      {"a root alone", "Window", "<Window" + kNamespaces + "/>\n"},
      {"attributes, quoted and plain", "Window Name=Main Title=\"A \\\"big\\\" one\" Empty= Tab=\"a\\tb\"",
       "<Window" + kNamespaces +
           " Name=\"Main\" Title=\"A &quot;big&quot; one\" Empty=\"\" Tab=\"a&#9;b\"/>\n"},
      {"property elements take the owner's tag",
       "Window\n  .Resources\n    ResourceDictionary Source=\\a.xaml\n  Grid\n    .ColumnDefinitions\n"
       "      ColumnDefinition Width=*\n",
       "<Window" + kNamespaces +
           ">\n  <Window.Resources>\n    <ResourceDictionary Source=\"\\a.xaml\"/>\n  </Window.Resources>\n"
           "  <Grid>\n    <Grid.ColumnDefinitions>\n      <ColumnDefinition Width=\"*\"/>\n"
           "    </Grid.ColumnDefinitions>\n  </Grid>\n</Window>\n"},
      {"text lines join with line feeds",
       "Window\n  TextBlock\n    | first & <second>\n    |second line\n  Label\n",
       "<Window" + kNamespaces +
           ">\n  <TextBlock>first &amp; &lt;second&gt;\nsecond line</TextBlock>\n  <Label/>\n</Window>\n"},
      {"comments, blank lines and carriage returns",
       "# a form\r\n\r\nWindow Name=W # the root\r\n   \r\n  Button\r\n",
       "<Window" + kNamespaces + " Name=\"W\">\n  <Button/>\n</Window>\n"},
      {"any deeper indentation nests, a shallower one returns",
       "Window\n    StackPanel\n     Button\n    Label\n",
       "<Window" + kNamespaces +
           ">\n  <StackPanel>\n    <Button/>\n  </StackPanel>\n  <Label/>\n</Window>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkupElement root("none");
    std::string error;
    ASSERT_TRUE(ReadMarkupDescription(c.description, &root, &error)) << error;
    EXPECT_EQ(test_support::WriteChecked(root), kDeclaration + c.body);
  }
}

TEST(MarkupDescriptionTest, ADictionaryWithKeysAndTypes) {
  MarkupElement root("none");
  std::string error;
  ASSERT_TRUE(
      ReadMarkupDescription("ResourceDictionary xmlns:x=urn:mine\n"
                            "  ControlTemplate x:Key=Ok TargetType=\"{x:Type Button}\"\n"
                            "    Border\n",
                            &root, &error))
      << error;
  EXPECT_EQ(test_support::WriteChecked(root),
            kDeclaration +
                "<ResourceDictionary xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
                "xmlns:x=\"urn:mine\">\n"
                "  <ControlTemplate x:Key=\"Ok\" TargetType=\"{x:Type Button}\">\n"
                "    <Border/>\n"
                "  </ControlTemplate>\n"
                "</ResourceDictionary>\n");
}

TEST(MarkupDescriptionTest, RefusedLinesAreNamed) {
  struct Case {
    const char* name;
    std::string description;
    const char* error;
  };
  const Case cases[] = {
      {"nothing", "# only a comment\n\n", "the description has no element"},
      {"two roots", "Window\nWindow\n", "line 2: a second root element"},
      {"text before any element", "| hello\n", "line 1: a text line needs an element"},
      {"text at the root's indentation", "Window\n| hello\n", "line 2: a text line needs an element"},
      {"a property element as root", ".Resources\n", "line 1: a property element needs an owner"},
      {"a tab indents", "Window\n\tButton\n", "line 2: indent with blanks"},
      {"a bad tag", "Window\n  Text<Block\n", "line 2: \"Text&lt;Block\" is no element name"},
      {"an attribute without value", "Window\n  Button IsEnabled\n", "line 2: \"IsEnabled\" needs =value"},
      {"a bad attribute name", "Window 1st=a\n", "line 1: \"1st\" is no attribute name"},
      {"an attribute twice", "Window A=1 A=2\n", "line 1: the attribute A is given twice"},
      {"an open quote", "Window Title=\"abc\n", "line 1: a quoted value is not closed"},
      {"text glued to a quote", "Window Title=\"a\"b\n", "line 1: a blank must follow"},
      {"an unknown escape", "Window Title=\"\\q\"\n", "line 1: unknown escape \\q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkupElement root("kept");
    std::string error;
    EXPECT_FALSE(ReadMarkupDescription(c.description, &root, &error));
    EXPECT_EQ(root.Tag(), "kept");
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(MarkupDescriptionTest, NestingIsBounded) {
  std::string description;
  for (int level = 0; level <= kMaxMarkupDepth; ++level) {
    description += std::string(static_cast<std::size_t>(level), ' ') + "Level\n";
  }
  MarkupElement root("kept");
  std::string error;
  EXPECT_FALSE(ReadMarkupDescription(description, &root, &error));
  EXPECT_NE(error.find("deeper"), std::string::npos) << error;

  // One level less is read and written.
  description.resize(
      description.rfind(std::string(static_cast<std::size_t>(kMaxMarkupDepth), ' ') + "Level"));
  ASSERT_TRUE(ReadMarkupDescription(description, &root, &error)) << error;
  test_support::WriteChecked(root);
}

}  // namespace Tools::UiMarkup::markup_description_test
