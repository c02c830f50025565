// The XML data source's edits as markup and bindings write them: each input
// line is one property write "name=text" (a line without '=' is an Action
// text) on a data source whose document holds a small party list. After
// every line the document is still a tree its pointer texts name, and the
// list never grows past the record cap.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/XmlData/LiveXmlDocuments.h"
#include "Component/source/Tovi/XmlData/ToviXmlDataMaker.h"
#include "Component/source/Tovi/XmlData/XmlNodes.h"
#include "Component/source/Tovi/XmlData/XmlTextWriter.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"

namespace {

using Component::Xml::DOM_Element;
using Component::Xml::DOM_Node;
using Tovi::XmlData::ToviXmlDataMaker;
using Yorb::Misc::Utf8String;

// Bounds the work of one input: each line may grow the list to the cap, and
// each pointer text read back walks the document.
constexpr std::size_t kMaxLines = 64;
constexpr std::size_t kMaxPointerChecks = 32;

constexpr const char* kDocument =
    R"(<save><party><member name="Ayla" hp="120"/><member name="Bren" hp="80">text</member>)"
    R"(<member name="Cato"/></party></save>)";

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// The first elements read back from their pointer texts (an element the
// DOM inserted before another has no parent link, so only the child lists
// are followed); answers the element count.
std::size_t CheckElements(const DOM_Node& node, std::size_t checked = 0) {
  std::size_t count = 0;
  if (node.IsElement() && checked < kMaxPointerChecks) {
    const auto* element = dynamic_cast<const DOM_Element*>(&node);
    Check(element != nullptr);
    Utf8String text;
    Tovi::XmlData::FormatXmlElement(element, text);
    Check(Tovi::XmlData::ParseXmlElement(text.GetBuffer()) == element);
  }
  if (node.IsElement()) {
    ++count;
  }
  for (const DOM_Node* child : node.GetChildren()) {
    count += CheckElements(*child, checked + count);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ToviXmlDataMaker maker;
  // As the data source's own copies are parsed: its elements are XmlElements.
  Tovi::Xml::ToviDOMParser parser(*maker.GetDocument());
  Check(parser.Parse(kDocument, -1) == Component::Xml::DOMParser::kOk);
  maker.SetXPath(Utf8String("/save/party"));

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (std::size_t line = 0; line < kMaxLines && start <= input.size(); ++line) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string text(input.substr(start, end - start));
    start = end + 1;
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
      maker.SetAction(Utf8String(text.c_str()));
    } else {
      maker.SetValueFromString(std::string_view(text).substr(0, equals),
                               Utf8String(text.c_str() + equals + 1), Tovi::Local);
    }
    Check(maker.GetAction().IsEmpty());
    if (const DOM_Node* list = maker.GetListElement()) {
      Check(list->GetChildCount() <= static_cast<std::size_t>(ToviXmlDataMaker::kMaxRecords) + 3);
    }
    if (const DOM_Element* record = maker.GetSelectedRecord()) {
      const DOM_Node* list = maker.GetListElement();
      Check(list != nullptr && maker.GetIndex() >= 0 &&
            list->GetChildAt(static_cast<std::size_t>(maker.GetIndex())) == record);
    }
    CheckElements(*maker.GetDocument());
    std::string xml;
    Tovi::XmlData::WriteXmlText(*maker.GetDocument(), xml);
    // Any line may also be a pointer text: it names nothing or an element
    // of the document.
    if (DOM_Element* named = Tovi::XmlData::ParseXmlElement(text.c_str())) {
      Utf8String back;
      Tovi::XmlData::FormatXmlElement(named, back);
      Check(Tovi::XmlData::ParseXmlElement(back.GetBuffer()) == named);
    }
  }
  return 0;
}
