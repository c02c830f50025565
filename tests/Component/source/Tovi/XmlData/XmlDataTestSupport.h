#pragma once

#include <string>

#include "Component/source/Tovi/XmlData/ToviXmlDataMaker.h"
#include "Component/source/Tovi/XmlData/XmlNodes.h"
#include "Component/source/Tovi/XmlData/XmlTextWriter.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"

namespace Tovi::XmlData::Testing {

// The party list every action case starts from (checked with xmllint).
inline constexpr const char* kPartyXml =
    R"(<save><party><member name="Ayla" hp="120"/><member name="Bren" hp="80"/><member name="Cato"/></party></save>)";

// Parses `xml` into the maker's own document (as the data source's own
// parser would: its elements are XmlElements) and points its XPath at `path`.
inline void LoadDocument(ToviXmlDataMaker& maker, const char* xml, const char* path) {
  Tovi::Xml::ToviDOMParser parser(*maker.GetDocument());
  parser.Parse(xml, -1);
  maker.SetXPath(Yorb::Misc::Utf8String(path));
}

inline std::string DocumentText(const ToviXmlDataMaker& maker) {
  std::string out;
  WriteXmlText(*maker.GetDocument(), out);
  return out;
}

}  // namespace Tovi::XmlData::Testing
