#pragma once

#include <string>

namespace Component::Xml {
class DOM_Node;
}  // namespace Component::Xml

namespace Tovi::XmlData {

// Appends the node and its subtree as XML text: elements with their
// attributes in list order, an element without children as "<name/>", no
// blanks added; '&', '<' and '>' (and '"' in attribute values) are written
// as references. A document writes its children.
void WriteXmlText(const Component::Xml::DOM_Node& node, std::string& out);

}  // namespace Tovi::XmlData
