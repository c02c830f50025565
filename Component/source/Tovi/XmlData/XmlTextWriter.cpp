#include "Component/source/Tovi/XmlData/XmlTextWriter.h"

#include "Component/source/Xml/DOM_Node.h"

namespace Tovi::XmlData {

namespace {

using Component::Xml::DOM_Attr;
using Component::Xml::DOM_Node;
using Component::Xml::DOM_String;

void AppendEscaped(const DOM_String& text, bool attribute, std::string& out) {
  const char* bytes = text.GetBuffer();
  for (std::uint32_t i = 0; i < text.GetByteLength(); ++i) {
    switch (bytes[i]) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += attribute ? "&quot;" : "\"";
        break;
      default:
        out += bytes[i];
        break;
    }
  }
}

void AppendBytes(const DOM_String& text, std::string& out) {
  out.append(text.GetBuffer(), text.GetByteLength());
}

}  // namespace

void WriteXmlText(const DOM_Node& node, std::string& out) {
  switch (node.GetNodeType()) {
    case DOM_Node::kDocumentNode:
      for (const DOM_Node* child : node.GetChildren()) {
        WriteXmlText(*child, out);
      }
      break;
    case DOM_Node::kElementNode:
      out += '<';
      AppendBytes(node.GetName(), out);
      for (const DOM_Attr* attribute : node.GetAttributesConst()) {
        out += ' ';
        AppendBytes(attribute->GetName(), out);
        out += "=\"";
        AppendEscaped(attribute->GetValue(), true, out);
        out += '"';
      }
      if (node.GetChildCount() == 0) {
        out += "/>";
        break;
      }
      out += '>';
      for (const DOM_Node* child : node.GetChildren()) {
        WriteXmlText(*child, out);
      }
      out += "</";
      AppendBytes(node.GetName(), out);
      out += '>';
      break;
    case DOM_Node::kTextNode:
      AppendEscaped(node.GetValue(), false, out);
      break;
    case DOM_Node::kCDataSectionNode:
      out += "<![CDATA[";
      AppendBytes(node.GetValue(), out);
      out += "]]>";
      break;
    case DOM_Node::kCommentNode:
      out += "<!--";
      AppendBytes(node.GetValue(), out);
      out += "-->";
      break;
    default:
      break;
  }
}

}  // namespace Tovi::XmlData
