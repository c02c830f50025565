#pragma once

#include <cstdint>
#include <string>

#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/PropertyPointer.h"
#include "Component/source/Tovi/SharedItem.h"
#include "Component/source/Tovi/XmlData/ResourceEntryIndex.h"
#include "Component/source/Tovi/XmlData/XmlNodes.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Xml {
class DOM_Node;
}  // namespace Component::Xml

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Tovi::XmlData {

// A toolkit object that holds one XML document: the resource file its
// Source names, or a document handed to it. Read-only documents (the
// default) are shared: one parsed copy per path for the whole process,
// counted by use (LoadShared, ReleaseShared). A dictionary that edits its
// data (IsReadOnly false) parses its own private copy, whose elements are
// XmlElements. "XPath" selects a node of the document ("XPathNode").
//
// Dictionaries hang on elements (AddResourceDictionary): the element's list
// is one of the dictionary's holders, and an owned dictionary dies with its
// last holder.
class ResourceDictionary : public DependencyObject, public ResourceDictionaryItem {
 public:
  enum PropertyId : std::int32_t {
    kDocumentId = 0,
    kKeyId = 1,
    kXPathId = 2,
    kXPathNodeId = 3,
    kSourceId = 4,
    kIsReadOnlyId = 5,
  };

  ResourceDictionary();
  // Gives the shared document back, clears Document, deletes the private
  // document, then leaves every holder.
  ~ResourceDictionary() override;

  // A dictionary has no place in the logical tree.
  DependencyObject* GetParent() const override { return nullptr; }
  DependencyObject* GetChild(int /*index*/) const override { return nullptr; }
  int GetChildrenCount() const override { return 0; }

  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

  Xml::XmlDocument* GetDocument() const { return document_.Get(); }
  // Not owned; null clears Source.
  bool SetDocument(Xml::XmlDocument* document, ValueSource source = Local) {
    return document_.Set(document, source);
  }
  const Yorb::Misc::Utf8String& GetKey() const { return key_.Get(); }
  const Yorb::Misc::Utf8String& GetXPath() const { return xpath_.Get(); }
  bool SetXPath(const Yorb::Misc::Utf8String& path, ValueSource source = Local, bool notify = true) {
    return xpath_.Set(path, source, notify);
  }
  Xml::XmlElement* GetXPathNode() const { return xpathNode_.Get(); }
  const Yorb::Misc::Utf8String& GetSource() const { return source_.Get(); }
  bool SetSource(const Yorb::Misc::Utf8String& path, ValueSource source = Local) {
    return source_.Set(path, source);
  }
  bool IsReadOnly() const { return isReadOnly_.Get(); }

  // The path of the shared document held (empty when none) and the document.
  const std::string& GetSharedKey() const { return sharedKey_; }
  Xml::XmlDocument* GetSharedDocument() const { return sharedDocument_; }
  Xml::XmlDocument* GetPrivateDocument() const { return privateDocument_; }
  // The keyed entries of the Document while it is the shared one (made
  // when the file was loaded); null otherwise.
  const ResourceEntryIndex* GetEntryIndex() const {
    return sharedDocument_ != nullptr && document_.Get() == sharedDocument_ ? sharedIndex_ : nullptr;
  }

  // Holds the shared document of `path` (read and parsed on its first use)
  // and makes it the Document when it has content. Gives back a shared
  // document held before.
  void LoadShared(const Yorb::Misc::Utf8String& path);
  // Gives the shared document back (Document becomes null); nothing when
  // none is held.
  void ReleaseShared();
  // Selects the node XPath names in the Document (null without one) and
  // raises the XPathNode notification.
  void UpdateXPathNode();
  // The node `path` names below `node`: "/" (or a path starting "//") is
  // `node` itself when it is an XmlElement; otherwise each '/'-separated
  // segment takes the first child of that name (bytes compared), the last
  // one only when it is an XmlElement. With `create`, a missing segment is
  // made by CreateElement, except below a shared document, which is never
  // edited. Null for an empty path or one not starting '/'.
  Xml::XmlElement* FindByPath(std::string_view path, Component::Xml::DOM_Node& node, bool create);

  // The use count of the shared document of `path`; 0 when not cached.
  static std::uint32_t GetSharedUseCount(const Yorb::Misc::Utf8String& path);
  // The number of cached shared documents.
  static std::size_t GetSharedDocumentCount();

 protected:
  // Document changed (base: UpdateXPathNode).
  virtual void OnDocumentChanged(Xml::XmlDocument* previous, Xml::XmlDocument* next);
  // XPathNode was selected again (base: nothing).
  virtual void OnXPathNodeChanged() {}
  // A new XmlElement named `name`, appended as the last child of `parent`.
  virtual Xml::XmlElement* CreateElement(const Yorb::Misc::Utf8String& name,
                                         Component::Xml::DOM_Node& parent);
  // Data sources that edit their document set it writable.
  void SetReadOnly(bool readOnly) { isReadOnly_.Set(readOnly, Internal); }

 private:
  // XPathNode's slot, which can announce an unchanged value.
  class NodeValue final : public PropertyPointer<Xml::XmlElement> {
   public:
    using PropertyPointer<Xml::XmlElement>::PropertyPointer;
    void Announce() { RaiseChanged(); }
  };

  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  void OnSourceChanged();
  void DeletePrivateDocument();

  PropertyPointer<Xml::XmlDocument> document_;
  PropertyValue<Yorb::Misc::Utf8String> key_;
  PropertyValue<Yorb::Misc::Utf8String> xpath_;
  NodeValue xpathNode_;
  PropertyValue<Yorb::Misc::Utf8String> source_;
  PropertyValue<bool> isReadOnly_;
  std::string sharedKey_;
  Xml::XmlDocument* sharedDocument_ = nullptr;
  const ResourceEntryIndex* sharedIndex_ = nullptr;
  Xml::XmlDocument* privateDocument_ = nullptr;
  // The Document the last change notice saw (the "previous" of the next).
  Xml::XmlDocument* seenDocument_ = nullptr;
  // Set while a Source change lets go of the documents it held.
  bool changingSource_ = false;
};

// A new dictionary holding the shared document of `path`.
ResourceDictionary* LoadResourceDictionary(const Yorb::Misc::Utf8String& path);

// Appends `dictionary` to the element's list, which owns it from then on.
void AddResourceDictionary(FrameworkElement& element, ResourceDictionary* dictionary);
// The element's dictionaries in list order (an empty span without a list).
std::size_t GetResourceDictionaryCount(const FrameworkElement& element);
ResourceDictionary* GetResourceDictionary(const FrameworkElement& element, std::size_t index);

}  // namespace Tovi::XmlData
