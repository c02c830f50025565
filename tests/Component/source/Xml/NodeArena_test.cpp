#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "Component/source/Xml/NodeArena.h"

namespace {

using namespace Component::Xml;
using Yorb::Misc::Utf8String;

std::string Str(const Utf8String& text) {
  return text.ToStdString();
}

// A document of `count` items, each with two attributes and a text, whose
// values are known from the index alone.
std::string ItemList(int count) {
  std::string text = "<list>\n";
  for (int i = 0; i < count; ++i) {
    text += "  <item id=\"" + std::to_string(i) + "\" name=\"n&amp;" + std::to_string(i * 7) + "\">t" +
            std::to_string(i) + "</item>\n";
  }
  text += "</list>\n";
  return text;
}

void ExpectItem(const DOM_Node* item, int i) {
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Str(item->GetName()), "item");
  EXPECT_EQ(Str(item->GetAttribute("id")), std::to_string(i));
  EXPECT_EQ(Str(item->GetAttribute("name")), "n&" + std::to_string(i * 7));
  EXPECT_EQ(Str(item->GetText()), "t" + std::to_string(i));
}

TEST(NodeArena, BlocksAreAlignedDistinctAndFreeableAfterTheArena) {
  std::vector<void*> blocks;
  {
    NodeArena arena;
    std::set<std::uintptr_t> seen;
    // Enough to span several chunks, with sizes around the pooled limit.
    const std::size_t sizes[] = {1, 8, 24, 100, 256, 1024, 1025, 4096};
    for (int round = 0; round < 2000; ++round) {
      for (std::size_t size : sizes) {
        void* block = arena.Allocate(size);
        const auto address = reinterpret_cast<std::uintptr_t>(block);
        EXPECT_EQ(address % NodeArena::kAlignment, 0u);
        EXPECT_TRUE(seen.insert(address).second);
        // Fill the whole block: overlapping blocks would show as corruption
        // under the address sanitizer or in the check below.
        std::memset(block, static_cast<int>(size & 0xFF), size);
        blocks.push_back(block);
      }
    }
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      const std::size_t size = sizes[k % std::size(sizes)];
      const auto* bytes = static_cast<const unsigned char*>(blocks[k]);
      ASSERT_EQ(bytes[size - 1], static_cast<unsigned char>(size & 0xFF)) << k;
    }
  }
  // The arena is gone; its chunks live until their last block is freed.
  for (void* block : blocks) NodeArena::Free(block);
  NodeArena::Free(nullptr);
  void* own = NodeArena::AllocateUnpooled(10);
  NodeArena::Free(own);
}

TEST(NodeArena, ManyThousandNodesKeepTheirNamesAttributesAndText) {
  constexpr int kItems = 20000;
  const std::string text = ItemList(kItems);
  DOMParser parser;
  ASSERT_EQ(parser.Parse(text.data(), static_cast<std::int32_t>(text.size())), DOMParser::kOk);
  const DOM_Element* list = parser.GetDocument()->GetDocumentElement();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetChildCount(), static_cast<std::size_t>(kItems));
  const DOM_Node* previous = nullptr;
  for (int i = 0; i < kItems; ++i) {
    const DOM_Node* item = list->GetChildAt(static_cast<std::size_t>(i));
    ExpectItem(item, i);
    EXPECT_EQ(item->GetPreviousSibling(), previous);
    EXPECT_EQ(item->GetParent(), list);
    previous = item;
  }
  EXPECT_EQ(list->GetElementsByName("item").size(), static_cast<std::size_t>(kItems));
}

TEST(NodeArena, DeepNestingBuildsAndTearsDown) {
  const int depth = DOMParser::kMaxDepth - 1;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<n d=\"" + std::to_string(i) + "\">";
  text += "leaf";
  for (int i = 0; i < depth; ++i) text += "</n>";
  DOMParser parser;
  ASSERT_EQ(parser.Parse(text.data(), static_cast<std::int32_t>(text.size())), DOMParser::kOk);
  const DOM_Node* node = parser.GetDocument();
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(node->GetChildCount(), 1u) << i;
    node = node->GetFirstChild();
    ASSERT_EQ(Str(node->GetAttribute("d")), std::to_string(i));
  }
  EXPECT_EQ(Str(node->GetText()), "leaf");
}

TEST(NodeArena, NodesTakenOutOfATreeOutliveTheirDocument) {
  const std::string text = ItemList(500);
  std::unique_ptr<DOM_Node> kept;
  DOM_Node* moved = nullptr;
  DOM_Document other;
  {
    DOMParser parser;
    ASSERT_EQ(parser.Parse(text.data(), static_cast<std::int32_t>(text.size())), DOMParser::kOk);
    DOM_Element* list = parser.GetDocument()->GetDocumentElement();
    DOM_Node* item = list->GetChildAt(123);
    kept.reset(list->RemoveChild(item));
    moved = list->RemoveChild(list->GetChildAt(399));  // item 400: 123 is gone
    ASSERT_NE(moved, nullptr);
    other.AppendChild(moved);
    // Edits on parsed nodes: a value past the string's own buffer, a
    // replaced and a removed attribute, a list grown past its first block.
    auto* element = static_cast<DOM_Element*>(kept.get());
    element->SetAttribute("long", Utf8String(std::string(300, 'x')));
    auto* attribute = new DOM_Attr();
    attribute->SetName("id");
    attribute->SetValue("replaced");
    element->SetAttributeNode(attribute);
    element->RemoveAttribute("name");
    for (int i = 0; i < 300; ++i) element->AppendChild(new DOM_Comment());
  }
  // The parser and its document are gone.
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(Str(kept->GetName()), "item");
  EXPECT_EQ(Str(kept->GetAttribute("id")), "replaced");
  EXPECT_EQ(kept->GetAttribute("long").GetByteLength(), 300u);
  EXPECT_TRUE(kept->GetAttribute("name").IsEmpty());
  EXPECT_EQ(Str(kept->GetText()), "t123");
  EXPECT_EQ(kept->GetChildCount(), 301u);
  ExpectItem(other.GetFirstChild(), 400);
  EXPECT_EQ(moved->GetParent(), &other);
}

TEST(NodeArena, DocumentsDestroyedAndRemadeReuseTheirMemory) {
  const std::string text = ItemList(3000);
  std::size_t reservedAfterFirst = 0;
  for (int round = 0; round < 20; ++round) {
    auto* document = new DOM_Document();
    {
      DOMParser parser(document);
      ASSERT_EQ(parser.Parse(text.data(), static_cast<std::int32_t>(text.size())), DOMParser::kOk);
    }
    const DOM_Element* list = document->GetDocumentElement();
    ASSERT_EQ(list->GetChildCount(), 3000u);
    ExpectItem(list->GetChildAt(static_cast<std::size_t>(round * 100)), round * 100);
    delete document;
    if (round == 0) reservedAfterFirst = NodeArena::ReservedChunkCount();
    // Every chunk a document took comes back when it goes, and the next
    // document takes the same ones again.
    EXPECT_EQ(NodeArena::ReservedChunkCount(), reservedAfterFirst) << round;
  }
  EXPECT_GT(reservedAfterFirst, 0u);
}

TEST(NodeArena, NodesOfOneDocumentMayDieOnAnotherThread) {
  const std::string text = ItemList(2000);
  std::vector<DOM_Node*> taken;
  auto* parser = new DOMParser();
  ASSERT_EQ(parser->Parse(text.data(), static_cast<std::int32_t>(text.size())), DOMParser::kOk);
  DOM_Element* list = parser->GetDocument()->GetDocumentElement();
  for (int i = 0; i < 1000; ++i) taken.push_back(list->RemoveChild(list->GetChildAt(0)));
  // The rest of the document and the taken nodes share chunks; both go at
  // once on two threads.
  std::thread other([&taken] {
    for (DOM_Node* node : taken) delete node;
  });
  delete parser;
  other.join();
}

}  // namespace
