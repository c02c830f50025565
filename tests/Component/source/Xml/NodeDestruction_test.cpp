#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "Component/source/Xml/NodeDestruction.h"

// Whoever keeps a node outside its tree hears of the node's end while the
// node and, for a document, its tree are still whole.

namespace {

using namespace Component::Xml;

struct Heard {
  std::int32_t type;
  std::string name;
  std::size_t children;
};

thread_local std::vector<Heard>* heard = nullptr;

void Record(const DOM_Node& node) {
  if (heard != nullptr) {
    heard->push_back({node.GetNodeType(),
                      std::string(node.GetName().GetBuffer(), node.GetName().GetByteLength()),
                      node.GetChildCount()});
  }
}

class Listening {
 public:
  Listening() {
    heard = &log;
    SetNodeDestructionListener(&Record);
  }
  ~Listening() {
    SetNodeDestructionListener(nullptr);
    heard = nullptr;
  }
  std::vector<Heard> log;
};

std::string Names(const std::vector<Heard>& log) {
  std::string text;
  for (const Heard& h : log) {
    text += (text.empty() ? "" : ",") + h.name + "/" + std::to_string(h.children);
  }
  return text;
}

constexpr char kText[] = "<list><item/>text<item><inner/></item></list>";

TEST(NodeDestruction, AnUntouchedDocumentTellsItselfWithItsTreeWhole) {
  Listening listening;
  {
    DOMParser parser;
    ASSERT_GE(parser.Parse(kText, static_cast<std::int32_t>(sizeof(kText) - 1)), 0);
  }
  EXPECT_EQ(Names(listening.log), "#document/1");
}

TEST(NodeDestruction, ARemovedElementAndAChangedDocumentTellEveryElementParentFirst) {
  Listening listening;
  {
    DOMParser parser;
    ASSERT_GE(parser.Parse(kText, static_cast<std::int32_t>(sizeof(kText) - 1)), 0);
    DOM_Element* list = parser.GetDocument()->GetDocumentElement();
    delete list->RemoveChild(list->GetChildAt(2));
    EXPECT_EQ(Names(listening.log), "item/1,inner/0");
    listening.log.clear();
  }
  EXPECT_EQ(Names(listening.log), "#document/1,list/2,item/0");
}

TEST(NodeDestruction, NothingIsToldWithoutAListener) {
  auto* element = new DOM_Element();
  element->SetName(Yorb::Misc::Utf8String("alone"));
  EXPECT_EQ(GetNodeDestructionListener(), nullptr);
  delete element;
}

}  // namespace
