#include "Component/source/Tovi/XmlData/LiveXmlDocuments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "XmlDataTestSupport.h"

namespace {

using Component::Xml::DOM_Document;
using Component::Xml::DOM_Element;
using Component::Xml::DOM_Node;
using Tovi::XmlData::FormatXmlElement;
using Tovi::XmlData::LiveXmlDocument;
using Tovi::XmlData::LiveXmlDocuments;
using Tovi::XmlData::ParseXmlElement;
using Tovi::XmlData::ToviXmlDataMaker;
using Tovi::XmlData::Testing::kPartyXml;
using Tovi::XmlData::Testing::LoadDocument;
using Yorb::Misc::Utf8String;

std::string TextOf(const DOM_Element* element) {
  Utf8String out;
  FormatXmlElement(element, out);
  return out.GetBuffer();
}

DOM_Element* Member(const ToviXmlDataMaker& maker, std::size_t index) {
  return dynamic_cast<DOM_Element*>(
      maker.GetDocument()->GetDocumentElement()->GetChildAt(0)->GetChildAt(index));
}

TEST(ParseXmlElementTest, AnElementOfALiveDocumentReadsBack) {
  ToviXmlDataMaker maker;
  LoadDocument(maker, kPartyXml, "/save/party");
  for (std::size_t i = 0; i < 3; ++i) {
    DOM_Element* member = Member(maker, i);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(ParseXmlElement(TextOf(member).c_str()), member);
  }
  DOM_Element* root = maker.GetDocument()->GetDocumentElement();
  std::string upper = TextOf(root);
  upper[1] = 'X';
  EXPECT_EQ(ParseXmlElement(upper.c_str()), root) << "0X reads as 0x";
  EXPECT_EQ(TextOf(nullptr), "");
}

TEST(ParseXmlElementTest, MalformedTextsNameNothing) {
  ToviXmlDataMaker maker;
  LoadDocument(maker, kPartyXml, "/save/party");
  const std::string good = TextOf(Member(maker, 0));
  const std::string digits = good.substr(2);
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"prefix only", "0x"},
      {"zero", "0x0"},
      {"decimal", std::to_string(std::stoull(digits, nullptr, 16))},
      {"no prefix", digits},
      {"leading blank", " " + good},
      {"trailing blank", good + " "},
      {"tail", good + "g"},
      {"sign", "-" + good},
      {"seventeen digits", "0x1" + std::string(16, '0')},
      {"an offset inside the element", TextOf(Member(maker, 0)).substr(0, good.size() - 1) + "f"},
  };
  for (const Case& c : cases) {
    if (c.text == good) {
      continue;
    }
    EXPECT_EQ(ParseXmlElement(c.text.c_str()), nullptr) << c.name << ": " << c.text;
  }
  EXPECT_EQ(ParseXmlElement(nullptr), nullptr);
}

TEST(ParseXmlElementTest, UnknownAddressesNameNothing) {
  // An element outside every document, one of a document nobody listed, and
  // the document node itself.
  auto loose = std::make_unique<DOM_Element>();
  EXPECT_EQ(ParseXmlElement(TextOf(loose.get()).c_str()), nullptr);

  DOM_Document unlisted;
  Component::Xml::DOMParser parser(&unlisted);
  parser.Parse("<a><b/></a>", -1);
  EXPECT_EQ(ParseXmlElement(TextOf(unlisted.GetDocumentElement()).c_str()), nullptr);
  {
    LiveXmlDocument listed(unlisted);
    EXPECT_EQ(ParseXmlElement(TextOf(unlisted.GetDocumentElement()).c_str()), unlisted.GetDocumentElement());
  }
  EXPECT_EQ(ParseXmlElement(TextOf(unlisted.GetDocumentElement()).c_str()), nullptr) << "listed no longer";

  Utf8String documentText;
  Tovi::FormatAddress(static_cast<const DOM_Node*>(&unlisted), documentText);
  LiveXmlDocument listed(unlisted);
  EXPECT_EQ(ParseXmlElement(documentText.GetBuffer()), nullptr) << "a document is no element";
}

TEST(ParseXmlElementTest, RemovedRecordsAndDestroyedMakersNameNothing) {
  std::string removedText;
  std::string rootText;
  {
    ToviXmlDataMaker maker;
    LoadDocument(maker, kPartyXml, "/save/party");
    removedText = TextOf(Member(maker, 1));
    rootText = TextOf(maker.GetDocument()->GetDocumentElement());
    maker.SetIndex(1);
    maker.SetAction(Utf8String("RemoveIndex"));
    EXPECT_EQ(ParseXmlElement(removedText.c_str()), nullptr);
    EXPECT_NE(ParseXmlElement(rootText.c_str()), nullptr);
  }
  EXPECT_EQ(ParseXmlElement(rootText.c_str()), nullptr);
}

TEST(ParseXmlElementTest, AnotherThreadsDocumentsAreNotNamed) {
  ToviXmlDataMaker maker;
  LoadDocument(maker, kPartyXml, "/save/party");
  const std::string text = TextOf(maker.GetDocument()->GetDocumentElement());
  DOM_Element* seenBare = maker.GetDocument()->GetDocumentElement();
  DOM_Element* seenWithContext = seenBare;
  std::thread worker([&] {
    seenBare = ParseXmlElement(text.c_str());
    Tovi::InstallThreadContext();
    seenWithContext = ParseXmlElement(text.c_str());
  });
  worker.join();
  EXPECT_EQ(seenBare, nullptr) << "a thread without a context";
  EXPECT_EQ(seenWithContext, nullptr) << "a thread with a context of its own";
  EXPECT_NE(ParseXmlElement(text.c_str()), nullptr);
}

// A background load's documents are this thread's once its context merged.
TEST(ParseXmlElementTest, AMergedContextHandsItsDocumentsOver) {
  Tovi::InstallThreadContext();
  DOM_Document document;
  Component::Xml::DOMParser parser(&document);
  parser.Parse("<a/>", -1);
  const std::string text = TextOf(document.GetDocumentElement());
  Tovi::ThreadContext worker;
  auto listed = std::make_unique<LiveXmlDocuments>();
  listed->Add(document);
  worker.SetSlot(Tovi::ThreadContextSlotId::kXmlDocuments, std::move(listed));
  EXPECT_EQ(ParseXmlElement(text.c_str()), nullptr);
  Tovi::MergeThreadContext(worker);
  EXPECT_EQ(ParseXmlElement(text.c_str()), document.GetDocumentElement());
  LiveXmlDocuments::ForThread().Remove(document);
  EXPECT_EQ(ParseXmlElement(text.c_str()), nullptr);
}

}  // namespace
