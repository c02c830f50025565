#include "Component/source/Tovi/XmlData/ToviXmlDataMaker.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/ValueText.h"
#include "Component/source/Xml/DOM_Node.h"

namespace Tovi::XmlData {

namespace {

using Component::Xml::DOM_Element;
using Component::Xml::DOM_Node;
using Yorb::Misc::Utf8String;
using Maker = ToviXmlDataMaker;

const DependencyProperty kSortedIndex{"SortedIndex", Maker::kSortedIndexId, 0};
const DependencyProperty kIndex{"Index", Maker::kIndexId, 0};
const DependencyProperty kAttributeName{"AttributeName", Maker::kAttributeNameId, 0};
const DependencyProperty kValueType{"ValueType", Maker::kValueTypeId, 0};
const DependencyProperty kStringValue{"StringValue", Maker::kStringValueId, 0};
const DependencyProperty kIntValue{"IntValue", Maker::kIntValueId, 0};
const DependencyProperty kAction{"Action", Maker::kActionId, 0};
const DependencyProperty* const kMakerRecords[] = {&kSortedIndex, &kIndex,    &kAttributeName, &kValueType,
                                                   &kStringValue, &kIntValue, &kAction};

constexpr std::string_view kUpdate = "Update";
constexpr std::string_view kRemoveRange = "RemoveRange";
constexpr std::string_view kSetText = "SetText";
constexpr std::string_view kSetAttr = "SetAttr";
constexpr std::string_view kRemoveAttr = "RemoveAttr";
constexpr std::string_view kRemoveIndex = "RemoveIndex";
constexpr std::string_view kInsertIndex = "InsertIndex";
constexpr std::string_view kValueTypeInt = "Int";
constexpr std::string_view kValueTypeString = "String";

const DependencyPropertyInfo<Maker>& MakerTable(DependencyPropertyInfo<Maker>::Getter getter,
                                                DependencyPropertyInfo<Maker>::Setter setter) {
  static const DependencyPropertyInfo<Maker> table(kMakerRecords, getter, setter);
  return table;
}

std::string_view View(const Utf8String& text) {
  return {text.GetBuffer(), text.GetByteLength()};
}

std::int32_t ChildCount(const DOM_Node& node) {
  return static_cast<std::int32_t>(node.GetChildCount());
}

// Whether `node` is `ancestor` or lies below it.
bool IsWithin(const DOM_Node* node, const DOM_Node& ancestor) {
  for (; node != nullptr; node = node->GetParent()) {
    if (node == &ancestor) {
      return true;
    }
  }
  return false;
}

// A decimal number at `text` (saturated to int32), and where it ends; `end`
// equals `text` when no digit follows the optional sign.
std::int32_t ReadDecimal(const char* text, const char*& end) {
  char* stop = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &stop, 10);
  end = stop;
  if (value > INT32_MAX) {
    return INT32_MAX;
  }
  if (value < INT32_MIN) {
    return INT32_MIN;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

ToviXmlDataMaker::ToviXmlDataMaker()
    : document_(std::make_unique<Xml::XmlDocument>()),
      live_(*document_),
      sortedIndex_(*this, kSortedIndex, -1),
      index_(*this, kIndex, -1),
      attributeName_(*this, kAttributeName),
      valueType_(*this, kValueType),
      stringValue_(*this, kStringValue),
      intValue_(*this, kIntValue, 0),
      action_(*this, kAction) {
  BuildTypePath<ToviXmlDataMaker>("ToviXmlDataMaker");
  AddPropertyData(this, MakerTable(&Maker::GetOwnValue, &Maker::SetOwnValue));
  // It edits its data: a Source gives it a private copy.
  SetReadOnly(false);
  SetDocument(document_.get(), Internal);
}

ToviXmlDataMaker::~ToviXmlDataMaker() {
  SetDocument(nullptr, Internal);
}

bool ToviXmlDataMaker::GetOwnValue(std::int32_t id, Utf8String& out) const {
  switch (id) {
    case kSortedIndexId:
      sortedIndex_.GetText(out);
      return true;
    case kIndexId:
      index_.GetText(out);
      return true;
    case kAttributeNameId:
      attributeName_.GetText(out);
      return true;
    case kValueTypeId:
      valueType_.GetText(out);
      return true;
    case kStringValueId:
      stringValue_.GetText(out);
      return true;
    case kIntValueId:
      intValue_.GetText(out);
      return true;
    case kActionId:
      action_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool ToviXmlDataMaker::SetOwnValue(std::int32_t id, const Utf8String& text, ValueSource source) {
  switch (id) {
    case kSortedIndexId:
      return sortedIndex_.SetFromText(text, source);
    case kIndexId:
      return index_.SetFromText(text, source);
    case kAttributeNameId:
      return attributeName_.SetFromText(text, source);
    case kValueTypeId:
      return valueType_.SetFromText(text, source);
    case kStringValueId:
      return stringValue_.SetFromText(text, source);
    case kIntValueId:
      return intValue_.SetFromText(text, source);
    case kActionId:
      return action_.SetFromText(text, source);
    default:
      return false;
  }
}

void ToviXmlDataMaker::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  ResourceDictionary::OnPropertyChanged(args);
  if (args.property == &kSortedIndex) {
    const std::int32_t sorted = sortedIndex_.Get();
    if (sorted < 0) {
      // Selects nothing, as a negative Index does.
      index_.Set(sorted, Local, false);
      Refresh();
    } else {
      index_.Set(sorted, Local, true);
    }
  } else if (args.property == &kIndex) {
    OnIndexChanged();
  } else if (args.property == &kAttributeName) {
    Refresh();
  } else if (args.property == &kAction) {
    OnActionChanged();
  }
}

void ToviXmlDataMaker::OnXPathNodeChanged() {
  list_ = GetXPathNode();
  // The selection follows the new list: a record of the old one must not
  // stay the target of the edits.
  Refresh();
}

void ToviXmlDataMaker::OnIndexChanged() {
  if (list_ == nullptr && GetDocument() != nullptr) {
    list_ = FindByPath(View(GetXPath()), *GetDocument(), true);
  }
  if (list_ == nullptr) {
    ClearSelection();
    return;
  }
  const std::int32_t index = index_.Get();
  if (index < 0) {
    // A negative Index selects nothing: without this the record selected
    // before would stay the target of the edits.
    ClearSelection();
    return;
  }
  if (index >= ChildCount(*list_)) {
    if (index >= kMaxRecords) {
      DebugPrint(__FILE__, __LINE__, __func__,
                 "XML data: Index %d refused: a list grows to at most %d records", index, kMaxRecords);
      ClearSelection();
      return;
    }
    GrowList(index + 1);
  }
  Refresh();
  sortedIndex_.Set(index, Local, false);
}

void ToviXmlDataMaker::ClearSelection() {
  index_.Set(-1, Local, false);
  record_ = nullptr;
  Refresh();
  sortedIndex_.Set(-1, Local, false);
}

void ToviXmlDataMaker::GrowList(std::int32_t count) {
  const Utf8String& path = GetXPath();
  const std::string_view text = View(path);
  const std::size_t slash = text.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
  const Utf8String recordName(name.data(), static_cast<int>(name.size()));
  while (ChildCount(*list_) < count) {
    CreateElement(recordName, *list_);
  }
}

void ToviXmlDataMaker::Refresh() {
  record_ = nullptr;
  const std::int32_t index = index_.Get();
  if (list_ != nullptr && index >= 0 && index < ChildCount(*list_)) {
    DOM_Node* node = list_->GetChildAt(static_cast<std::size_t>(index));
    if (node->IsElement()) {
      record_ = dynamic_cast<DOM_Element*>(node);
    }
  }
  const Utf8String& attribute = attributeName_.Get();
  if (index >= 0 && !attribute.IsEmpty() && record_ != nullptr && record_->HasAttributes()) {
    const Utf8String value = record_->GetAttribute(attribute).ToUtf8String();
    stringValue_.Set(value, Local, false);
    intValue_.Set(ParseInteger(value.GetBuffer()), Local, false);
  } else {
    stringValue_.Set(Utf8String(), Local, false);
    intValue_.Set(0, Local, false);
  }
}

void ToviXmlDataMaker::OnActionChanged() {
  const Utf8String action = action_.Get();
  const std::string_view text = View(action);
  if (text == kUpdate) {
    UpdateXPathNode();
    remembered_ = GetXPathNode();
  } else if (text.starts_with(kRemoveRange)) {
    if (list_ != nullptr) {
      RemoveRange(action);
    }
  } else if (record_ != nullptr) {
    if (text == kSetText) {
      record_->SetText(stringValue_.Get());
    } else if (text == kSetAttr) {
      SetAttribute();
    } else if (text == kRemoveAttr) {
      record_->RemoveAttribute(attributeName_.Get());
      Refresh();
    } else if (text == kRemoveIndex) {
      RemoveSelectedRecord();
    } else if (text == kInsertIndex) {
      InsertRecord();
    }
  }
  action_.Set(Utf8String(), Local, false);
}

void ToviXmlDataMaker::RemoveRange(const Utf8String& action) {
  // "RemoveRange(first-last)": without '(' the range starts at 0, without
  // '-' it is `first` alone, and without a number after '-' it runs to the
  // last record. The last record bounds the range.
  const char* text = action.GetBuffer();
  const char* open = std::strchr(text, '(');
  std::int32_t first = 0;
  const char* end = text;
  if (open != nullptr) {
    first = ReadDecimal(open + 1, end);
  }
  const std::int32_t lastChild = ChildCount(*list_) - 1;
  std::int32_t last = first;
  if (open != nullptr && end != open + 1 && *end == '-') {
    const char* boundEnd = nullptr;
    const std::int32_t bound = ReadDecimal(end + 1, boundEnd);
    last = boundEnd == end + 1 ? lastChild : bound;
  }
  if (last > lastChild) {
    last = lastChild;
  }
  const Utf8String removeIndex(kRemoveIndex.data(), static_cast<int>(kRemoveIndex.size()));
  for (std::int32_t position = last; position >= first && position >= 0; --position) {
    index_.Set(position, Local, true);
    action_.Set(removeIndex, Local, true);
  }
}

void ToviXmlDataMaker::SetAttribute() {
  const Utf8String& name = attributeName_.Get();
  const std::string_view type = View(valueType_.Get());
  // An attribute without a name cannot be written back as XML.
  if (!name.IsEmpty()) {
    if (type == kValueTypeInt) {
      Utf8String number;
      FormatInteger(intValue_.Get(), number);
      record_->SetAttribute(name, number);
    } else if (type == kValueTypeString) {
      record_->SetAttribute(name, stringValue_.Get());
    }
  }
  Refresh();
}

void ToviXmlDataMaker::RemoveSelectedRecord() {
  DOM_Element* removed = record_;
  record_ = nullptr;
  DOM_Node* taken = list_ != nullptr ? list_->RemoveChild(removed) : nullptr;
  // The dictionary's node may lie in the removed record: select again
  // before anything reads it.
  const bool selectAgain =
      taken != nullptr && ((remembered_ != nullptr && IsWithin(remembered_, *taken)) ||
                           (GetXPathNode() != nullptr && IsWithin(GetXPathNode(), *taken)));
  index_.Set(-1, Local, false);
  stringValue_.Set(Utf8String(), Local, false);
  intValue_.Set(0, Local, false);
  Refresh();
  if (selectAgain) {
    remembered_ = nullptr;
    UpdateXPathNode();
    remembered_ = GetXPathNode();
  }
  delete taken;
}

void ToviXmlDataMaker::InsertRecord() {
  if (list_ == nullptr) {
    return;
  }
  list_->InsertBefore(new Xml::XmlElement(), record_);
  Refresh();
}

}  // namespace Tovi::XmlData
