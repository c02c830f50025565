// The document writer: layout, attribute order, and the trees it refuses
// because their output would not be well-formed.

#include "tools/UiMarkup/MarkupWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "UiMarkupTestSupport.h"

namespace Tools::UiMarkup::markup_writer_test {

TEST(MarkupWriterTest, LayoutOfADocument) {
  MarkupElement root("StackPanel");
  root.Set("Name", "Panel");
  root.Add("Button").Set("Name", "Button_Ok");
  root.Add("TextBlock").SetText("Hello");
  MarkupElement& mixed = root.Add("TextBlock");
  mixed.SetText("Before");
  mixed.Add("Run").SetText("inner");
  MarkupElement& nested = root.Add("Border");
  nested.Add("Canvas").Add("Image").Set("Source", "a.gtex");
  const std::string text = test_support::WriteChecked(root);
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<StackPanel Name=\"Panel\">\n"
            "  <Button Name=\"Button_Ok\"/>\n"
            "  <TextBlock>Hello</TextBlock>\n"
            "  <TextBlock>Before<Run>inner</Run></TextBlock>\n"
            "  <Border>\n"
            "    <Canvas>\n"
            "      <Image Source=\"a.gtex\"/>\n"
            "    </Canvas>\n"
            "  </Border>\n"
            "</StackPanel>\n");
  // The text of an element with children comes back without indentation.
  const auto document = test_support::ParseWithLibxml2(text);
  ASSERT_NE(document, nullptr);
  xmlNode* mixedNode = test_support::ElementsOf(xmlDocGetRootElement(document.get()))[2];
  EXPECT_EQ(test_support::ContentOf(mixedNode), "Beforeinner");
}

TEST(MarkupWriterTest, AttributesKeepTheOrderTheyWereFirstSetIn) {
  MarkupElement element("Button");
  element.Set("Width", "10").Set("Name", "B").Set("Width", "20");
  element.SetFirst("Height", "5");
  element.SetFirst("Name", "C");
  ASSERT_EQ(element.Attributes().size(), 3u);
  EXPECT_EQ(element.Attributes()[0].name, "Height");
  EXPECT_EQ(element.Attributes()[1].name, "Width");
  EXPECT_EQ(element.Attributes()[1].value, "20");
  EXPECT_EQ(element.Attributes()[2].name, "Name");
  EXPECT_EQ(element.Attributes()[2].value, "C");
  EXPECT_EQ(test_support::WriteChecked(element),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<Button Height=\"5\" Width=\"20\" Name=\"C\"/>\n");
}

TEST(MarkupWriterTest, ChildrenStayWhereTheyWereAddedAndCopiesAreDeep) {
  MarkupElement root("Grid");
  MarkupElement& first = root.Add("Button");
  for (int i = 0; i < 100; ++i) {
    root.Add("Label");
  }
  first.Set("Name", "First");  // still the first child after many more
  ASSERT_NE(root.Child(0).Find("Name"), nullptr);
  MarkupElement copy = root;
  copy.Child(0).Set("Name", "Changed");
  EXPECT_EQ(*root.Child(0).Find("Name"), "First");
  EXPECT_EQ(copy.ChildCount(), 101u);
}

TEST(MarkupWriterTest, TreesThatWouldNotBeWellFormedAreRefused) {
  struct Case {
    const char* name;
    std::function<MarkupElement()> build;
    const char* errorPart;
  };
  const Case cases[] = {
      {"a tag with a blank", [] { return MarkupElement("Text Block"); }, "no markup name"},
      {"an empty tag", [] { return MarkupElement(""); }, "no markup name"},
      {"a child's tag with markup",
       [] {
         MarkupElement root("Grid");
         root.Add("a><b");
         return root;
       },
       "no markup name"},
      {"an attribute name with a quote",
       [] {
         MarkupElement root("Grid");
         root.Set("a\"b", "v");
         return root;
       },
       "no markup name"},
      {"an undeclared attribute prefix",
       [] {
         MarkupElement root("Style");
         root.Set("x:Key", "Title");
         return root;
       },
       "not declared"},
      {"an undeclared tag prefix", [] { return MarkupElement("p:Window"); }, "not declared"},
      {"a prefix declared only on a sibling",
       [] {
         MarkupElement root("ResourceDictionary");
         root.Add("Style").Set("xmlns:x", "urn:x");
         root.Add("Style").Set("x:Key", "B");
         return root;
       },
       "not declared"},
      {"a prefix declared empty",
       [] {
         MarkupElement root("Window");
         root.Set("xmlns:x", "");
         return root;
       },
       "without a namespace"},
      {"the xmlns prefix on a tag", [] { return MarkupElement("xmlns:Window"); }, "not declared"},
      {"one name under two prefixes",
       [] {
         MarkupElement root("Window");
         root.Set("xmlns:a", "urn:same").Set("xmlns:b", "urn:same").Set("a:Key", "1").Set("b:Key", "2");
         return root;
       },
       "repeats"},
      {"too deep",
       [] {
         MarkupElement root("Level");
         MarkupElement* at = &root;
         for (int i = 0; i < kMaxMarkupDepth; ++i) {
           at = &at->Add("Level");
         }
         return root;
       },
       "deeper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "untouched";
    std::string error;
    EXPECT_FALSE(WriteMarkupDocument(c.build(), &text, &error));
    EXPECT_EQ(text, "untouched");
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
  }
}

TEST(MarkupWriterTest, TreesAtTheLimitsAreWritten) {
  struct Case {
    const char* name;
    std::function<MarkupElement()> build;
  };
  const Case cases[] = {
      {"the deepest tree",
       [] {
         MarkupElement root("Level");
         MarkupElement* at = &root;
         for (int i = 1; i < kMaxMarkupDepth; ++i) {
           at = &at->Add("Level");
         }
         return root;
       }},
      {"the xml prefix needs no declaration",
       [] {
         MarkupElement root("TextBlock");
         root.Set("xml:lang", "ja");
         return root;
       }},
      {"a prefix declared on the element that uses it",
       [] {
         MarkupElement root("Grid");
         root.Add("Style").Set("x:Key", "A").Set("xmlns:x", "urn:x");
         return root;
       }},
      {"an unprefixed and a prefixed name alike",
       [] {
         MarkupElement root("Window");
         root.Set("xmlns:x", "urn:x").Set("Key", "1").Set("x:Key", "2");
         return root;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::WriteChecked(c.build());
  }
}

}  // namespace Tools::UiMarkup::markup_writer_test
