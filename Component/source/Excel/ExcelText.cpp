#include "Component/source/Excel/ExcelText.h"

#include <cstring>

#include "Component/source/Xml/DOM_Node.h"
#include "yorb/Misc/NumberText.h"

namespace Component::Excel {

namespace {

constexpr int kDecimal = 10;

std::vector<Yorb::Misc::Utf8String> Split(const Yorb::Misc::Utf8String& text, const char* separators, bool keepEmpty) {
  std::vector<Yorb::Misc::Utf8String> pieces;
  const char* bytes = text.GetBuffer();
  const std::uint32_t length = text.GetByteLength();
  std::uint32_t start = 0;
  for (std::uint32_t i = 0; i <= length; ++i) {
    if (i < length && std::strchr(separators, bytes[i]) == nullptr) continue;
    if (i > start || keepEmpty) pieces.emplace_back(bytes + start, static_cast<int>(i - start));
    start = i + 1;
  }
  return pieces;
}

}  // namespace

std::int32_t ReadNumber(const Yorb::Misc::Utf8String& text) { return Yorb::Misc::StringToInt(text, kDecimal); }

bool ReadsAsNumber(const Yorb::Misc::Utf8String& text, std::int32_t& value) {
  const char* bytes = text.GetBuffer();
  std::uint32_t length = text.GetByteLength();
  std::uint32_t begin = 0;
  while (begin < length && (bytes[begin] == ' ' || bytes[begin] == '\t')) ++begin;
  while (length > begin && (bytes[length - 1] == ' ' || bytes[length - 1] == '\t')) --length;
  if (begin == length) return false;
  std::int64_t number = 0;
  for (std::uint32_t i = begin; i < length; ++i) {
    if (bytes[i] < '0' || bytes[i] > '9') return false;
    number = number * kDecimal + (bytes[i] - '0');
    if (number > 0xFFFFFFFFll) return false;
  }
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
  return true;
}

std::vector<const Xml::DOM_Node*> ElementChildren(const Xml::DOM_Node* node) {
  std::vector<const Xml::DOM_Node*> out;
  if (node == nullptr) return out;
  for (const Xml::DOM_Node* child : node->GetChildren()) {
    if (child->GetNodeType() == Xml::DOM_Node::kElementNode) out.push_back(child);
  }
  return out;
}

std::vector<Yorb::Misc::Utf8String> SplitSkippingEmpty(const Yorb::Misc::Utf8String& text, const char* separators) {
  return Split(text, separators, false);
}

std::vector<Yorb::Misc::Utf8String> SplitKeepingEmpty(const Yorb::Misc::Utf8String& text, const char* separators) {
  return Split(text, separators, true);
}

}  // namespace Component::Excel
