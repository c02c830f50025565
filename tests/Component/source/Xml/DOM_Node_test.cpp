#include <gtest/gtest.h>

#include "Component/source/Xml/DOM_Node.h"

namespace {

using namespace Component::Xml;
using Yorb::Misc::Utf8String;

DOM_Element* Element(const char* name) {
  auto* element = new DOM_Element();
  element->SetName(name);
  return element;
}

DOM_Attr* Attribute(const char* name, const char* value) {
  auto* attribute = new DOM_Attr();
  attribute->SetName(name);
  attribute->SetValue(value);
  return attribute;
}

TEST(DomNode, ConcreteNodesCarryTheirTypeAndInitialName) {
  struct Case {
    DOM_Node* node;
    std::int32_t type;
    const char* name;
  } cases[] = {
      {new DOM_Element(), 1, ""},          {new DOM_Attr(), 2, ""},
      {new DOM_Text(), 3, "#text"},        {new DOM_CDATASection(), 4, "#cdata-section"},
      {new DOM_Comment(), 8, "#comment"},  {new DOM_Document(), 9, "#document"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.node->GetNodeType(), c.type);
    EXPECT_TRUE(c.node->GetName().Equals(c.name)) << c.name;
    EXPECT_TRUE(c.node->GetValue().IsEmpty());
    delete c.node;
  }
}

TEST(DomNode, MissingAttributesAndNonElementsAnswerTheEmptyText) {
  DOM_Element element;
  element.SetAttributeNode(Attribute("a", "1"));
  EXPECT_TRUE(element.GetAttribute("a").Equals("1"));
  EXPECT_TRUE(element.GetAttribute("b").IsEmpty());
  DOM_Text text;
  EXPECT_TRUE(text.GetAttribute("a").IsEmpty());
  EXPECT_FALSE(text.HasAttributes());
  EXPECT_TRUE(text.GetAttributes().empty());
}

TEST(DomNode, SettingAnAttributeTwiceKeepsTheSecondInItsPlace) {
  DOM_Element element;
  element.SetAttributeNode(Attribute("a", "first"));
  element.SetAttributeNode(Attribute("b", "other"));
  element.SetAttributeNode(Attribute("a", "second"));
  ASSERT_EQ(element.GetAttributes().size(), 2u);
  EXPECT_TRUE(element.GetAttributes()[0]->GetName().Equals("a"));
  EXPECT_TRUE(element.GetAttribute("a").Equals("second"));
  EXPECT_TRUE(element.HasAttributes());
}

TEST(DomNode, AppendChildLinksSiblingsAndParent) {
  DOM_Document document;
  DOM_Node* a = Element("a");
  DOM_Node* b = Element("b");
  DOM_Node* c = Element("c");
  EXPECT_EQ(document.AppendChild(a), nullptr);
  EXPECT_EQ(document.AppendChild(b), a);
  EXPECT_EQ(document.AppendChild(c), b);
  EXPECT_EQ(c->GetPreviousSibling(), b);
  EXPECT_EQ(b->GetNextSibling(), c);
  EXPECT_EQ(c->GetParent(), &document);
  EXPECT_EQ(c->GetNextSibling(), nullptr);
}

TEST(DomNode, GetElementsByNameWalksInDocumentOrderWithoutTheRoot) {
  DOM_Element root;
  root.SetName("sheet");
  DOM_Node* outer = Element("group");
  root.AppendChild(outer);
  DOM_Node* first = Element("sheet");
  outer->AppendChild(first);
  DOM_Node* nested = Element("sheet");
  first->AppendChild(Element("x"));
  static_cast<DOM_Node*>(first->GetChildren()[0])->AppendChild(nested);
  DOM_Node* last = Element("sheet");
  root.AppendChild(last);
  DOM_NodeList found;
  found.push_back(&root);  // emptied first
  root.GetElementsByName("sheet", found);
  EXPECT_EQ(found, (DOM_NodeList{first, nested, last}));
  auto* text = new DOM_Text();
  last->AppendChild(text);
  EXPECT_EQ(root.GetElementsByName("#text"), (DOM_NodeList{text}));
}

TEST(DomNode, InsertBeforePlacesTheNodeOrAppendsIt) {
  DOM_Element root;
  DOM_Node* a = Element("a");
  DOM_Node* c = Element("c");
  root.AppendChild(a);
  root.AppendChild(c);
  DOM_Node* b = Element("b");
  root.InsertBefore(b, c);
  DOM_Node* d = Element("d");
  root.InsertBefore(d, nullptr);
  EXPECT_EQ(root.GetChildren(), (DOM_NodeList{a, b, c, d}));
}

}  // namespace
