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
      {new DOM_Element(), 1, ""},         {new DOM_Attr(), 2, ""},
      {new DOM_Text(), 3, "#text"},       {new DOM_CDATASection(), 4, "#cdata-section"},
      {new DOM_Comment(), 8, "#comment"}, {new DOM_Document(), 9, "#document"},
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

TEST(DomElement, AttributesAreSetAppendedAndRemovedInOrder) {
  DOM_Element element;
  element.AppendAttribute("a", "1");
  element.AppendAttribute("b", "2");
  element.AppendAttribute("a", "3");  // appended even with the name taken
  element.SetAttribute("b", "20");    // an existing one changes in place
  element.SetAttribute("c", "4");     // a missing one is made
  element.RemoveAttribute("a");       // the first "a" only
  element.RemoveAttribute("none");
  const DOM_AttrList& list = element.GetAttributes();
  ASSERT_EQ(list.size(), 3u);
  const char* names[3] = {"b", "a", "c"};
  const char* values[3] = {"20", "3", "4"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(list[i]->GetName().Equals(names[i])) << i;
    EXPECT_TRUE(list[i]->GetValue().Equals(values[i])) << i;
  }
  EXPECT_TRUE(element.GetAttribute("a").Equals("3"));
}

TEST(DomNode, ChildrenByIndexRemovalAttributeSearchAndText) {
  DOM_Element root;
  DOM_Element* first = Element("item");
  DOM_Element* second = Element("item");
  DOM_Element* third = Element("item");
  first->AppendAttribute("id", "x");
  second->AppendAttribute("id", "y");
  third->AppendAttribute("id", "y");
  root.AppendChild(new DOM_Comment());
  root.AppendChild(first);
  root.AppendChild(second);
  root.AppendChild(third);
  EXPECT_EQ(root.GetChildCount(), 4u);
  EXPECT_EQ(root.GetChildAt(1), first);
  EXPECT_EQ(root.GetChildAt(4), nullptr);
  EXPECT_FALSE(root.GetChildAt(0)->IsElement());
  EXPECT_EQ(root.FindChildByAttribute("id", "y"), second);  // the first match
  EXPECT_EQ(root.FindChildByAttribute("id", "z"), nullptr);

  // Removing the middle child joins its neighbours and gives it back whole.
  ASSERT_EQ(root.RemoveChild(second), second);
  EXPECT_EQ(first->GetNextSibling(), third);
  EXPECT_EQ(third->GetPreviousSibling(), first);
  EXPECT_EQ(second->GetParent(), nullptr);
  EXPECT_EQ(root.RemoveChild(second), nullptr);  // no longer a child
  EXPECT_EQ(root.FindChildByAttribute("id", "y"), third);
  delete second;

  DOM_Element text;
  text.SetText("hello");
  EXPECT_TRUE(text.GetText().Equals("hello"));
  EXPECT_EQ(text.GetFirstChild()->GetNodeType(), DOM_Node::kTextNode);
  text.SetText("again");
  EXPECT_EQ(text.GetChildCount(), 1u);
  EXPECT_TRUE(text.GetText().Equals("again"));
}

}  // namespace
