#pragma once

#include <cstdint>
#include <memory>

#include "Component/source/Tovi/XmlData/LiveXmlDocuments.h"
#include "Component/source/Tovi/XmlData/ResourceDictionary.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Xml {
class DOM_Element;
}  // namespace Component::Xml

namespace Tovi::XmlData {

// A resource dictionary that edits its XML document and lets markup and
// bindings edit a list of records in it through properties alone: Index
// selects a record (a child of the element the XPath selects, the list),
// AttributeName shows one of its attributes as StringValue and IntValue,
// and writing Action performs an edit ("Update", "RemoveRange(a-b)",
// "SetText", "SetAttr", "RemoveAttr", "RemoveIndex", "InsertIndex"). Every
// reaction writes the properties it adjusts without notifying; Action is
// emptied after each edit, so the same edit written again is a change.
// Until a Source names a file (parsed into a private, writable copy) the
// document is the data source's own empty one.
class ToviXmlDataMaker : public ResourceDictionary {
 public:
  enum PropertyId : std::int32_t {
    kSortedIndexId = 0,
    kIndexId = 1,
    kAttributeNameId = 2,
    kValueTypeId = 3,
    kStringValueId = 4,
    kIntValueId = 5,
    kActionId = 6,
  };
  // An Index from data grows the list to Index + 1 records; it grows to at
  // most this many, and an Index that would need more is refused.
  static constexpr std::int32_t kMaxRecords = 65536;

  ToviXmlDataMaker();
  ~ToviXmlDataMaker() override;

  std::int32_t GetSortedIndex() const { return sortedIndex_.Get(); }
  std::int32_t GetIndex() const { return index_.Get(); }
  const Yorb::Misc::Utf8String& GetAttributeName() const { return attributeName_.Get(); }
  const Yorb::Misc::Utf8String& GetValueType() const { return valueType_.Get(); }
  const Yorb::Misc::Utf8String& GetStringValue() const { return stringValue_.Get(); }
  std::int32_t GetIntValue() const { return intValue_.Get(); }
  const Yorb::Misc::Utf8String& GetAction() const { return action_.Get(); }

  // Typed writes (notified, so the reactions run).
  bool SetSortedIndex(std::int32_t value) { return sortedIndex_.Set(value, Local); }
  bool SetIndex(std::int32_t value) { return index_.Set(value, Local); }
  bool SetAttributeName(const Yorb::Misc::Utf8String& value) { return attributeName_.Set(value, Local); }
  bool SetValueType(const Yorb::Misc::Utf8String& value) { return valueType_.Set(value, Local); }
  bool SetStringValue(const Yorb::Misc::Utf8String& value) { return stringValue_.Set(value, Local); }
  bool SetIntValue(std::int32_t value) { return intValue_.Set(value, Local); }
  bool SetAction(const Yorb::Misc::Utf8String& value) { return action_.Set(value, Local); }

  // The list element and the selected record, or null.
  Component::Xml::DOM_Node* GetListElement() const { return list_; }
  Component::Xml::DOM_Element* GetSelectedRecord() const { return record_; }

  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 protected:
  // The list follows the dictionary's node.
  void OnXPathNodeChanged() override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  void OnIndexChanged();
  void OnActionChanged();
  // The record at Index and its attribute's values.
  void Refresh();
  // Selects nothing: Index (and SortedIndex) -1, the values cleared.
  void ClearSelection();
  // Appends empty records named after the XPath's last segment until the
  // list has `count` child nodes.
  void GrowList(std::int32_t count);
  void RemoveRange(const Yorb::Misc::Utf8String& action);
  void SetAttribute();
  void RemoveSelectedRecord();
  void InsertRecord();

  std::unique_ptr<Xml::XmlDocument> document_;
  LiveXmlDocument live_;
  PropertyValue<std::int32_t> sortedIndex_;
  PropertyValue<std::int32_t> index_;
  PropertyValue<Yorb::Misc::Utf8String> attributeName_;
  PropertyValue<Yorb::Misc::Utf8String> valueType_;
  PropertyValue<Yorb::Misc::Utf8String> stringValue_;
  PropertyValue<std::int32_t> intValue_;
  PropertyValue<Yorb::Misc::Utf8String> action_;
  Component::Xml::DOM_Node* list_ = nullptr;
  Component::Xml::DOM_Element* record_ = nullptr;
  // The dictionary's node selected by the last "Update".
  Component::Xml::DOM_Node* remembered_ = nullptr;
};

}  // namespace Tovi::XmlData
