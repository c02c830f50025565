#include "Component/source/Tovi/XmlData/ResourceDictionary.h"

#include <map>
#include <mutex>
#include <string_view>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/MutexContainer.h"
#include "Component/source/Tovi/Utility/File.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"

namespace Tovi::XmlData {

namespace {

using Component::Xml::DOM_Node;
using Yorb::Misc::Utf8String;
using Dictionary = ResourceDictionary;

const DependencyProperty kDocument{"Document", Dictionary::kDocumentId, 0};
const DependencyProperty kKey{"x:Key", Dictionary::kKeyId, 0};
const DependencyProperty kXPath{"XPath", Dictionary::kXPathId, 0};
const DependencyProperty kXPathNode{"XPathNode", Dictionary::kXPathNodeId, 0};
const DependencyProperty kSource{"Source", Dictionary::kSourceId, 0};
const DependencyProperty kIsReadOnly{"IsReadOnly", Dictionary::kIsReadOnlyId, 0};
const DependencyProperty* const kDictionaryRecords[] = {&kDocument,  &kKey,    &kXPath,
                                                        &kXPathNode, &kSource, &kIsReadOnly};

const DependencyPropertyInfo<Dictionary>& DictionaryTable(DependencyPropertyInfo<Dictionary>::Getter getter,
                                                          DependencyPropertyInfo<Dictionary>::Setter setter) {
  static const DependencyPropertyInfo<Dictionary> table(kDictionaryRecords, getter, setter);
  return table;
}

// One shared document and the number of dictionaries holding it.
struct SharedDocument {
  Xml::XmlDocument document;
  std::uint32_t useCount = 1;
  // Made once the document is parsed, before any other dictionary sees it.
  ResourceEntryIndex index;
};

// The process's shared documents by path, paths compared byte for byte.
// Made on first use and never destroyed: dictionaries of any thread may
// still give documents back while the program ends.
using DocumentCache = MutexContainer<std::map<std::string, SharedDocument, std::less<>>>;

DocumentCache& Cache() {
  static DocumentCache* const cache = new DocumentCache();
  return *cache;
}

std::string_view PathView(const Utf8String& text) {
  return {text.GetBuffer(), text.GetByteLength()};
}

}  // namespace

ResourceDictionary::ResourceDictionary()
    : document_(*this, kDocument),
      key_(*this, kKey),
      xpath_(*this, kXPath),
      xpathNode_(*this, kXPathNode, nullptr, false, true),
      source_(*this, kSource),
      isReadOnly_(*this, kIsReadOnly, true, true) {
  BuildTypePath<ResourceDictionary>("ResourceDictionary");
  AddPropertyData(this, DictionaryTable(&Dictionary::GetOwnValue, &Dictionary::SetOwnValue));
}

ResourceDictionary::~ResourceDictionary() {
  // Silently: the classes derived from this one are gone already.
  document_.Set(nullptr, Internal, false);
  xpathNode_.Set(nullptr, Internal, false);
  ReleaseShared();
  DeletePrivateDocument();
}

bool ResourceDictionary::GetOwnValue(std::int32_t id, Utf8String& out) const {
  switch (id) {
    case kDocumentId:
      document_.GetText(out);
      return true;
    case kKeyId:
      key_.GetText(out);
      return true;
    case kXPathId:
      xpath_.GetText(out);
      return true;
    case kXPathNodeId:
      xpathNode_.GetText(out);
      return true;
    case kSourceId:
      source_.GetText(out);
      return true;
    case kIsReadOnlyId:
      isReadOnly_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool ResourceDictionary::SetOwnValue(std::int32_t id, const Utf8String& text, ValueSource source) {
  switch (id) {
    case kDocumentId:
      return document_.SetFromText(text, source);
    case kKeyId:
      return key_.SetFromText(text, source);
    case kXPathId:
      return xpath_.SetFromText(text, source);
    case kXPathNodeId:
      return xpathNode_.SetFromText(text, source);
    case kSourceId:
      return source_.SetFromText(text, source);
    case kIsReadOnlyId:
      return isReadOnly_.SetFromText(text, source);
    default:
      return false;
  }
}

void ResourceDictionary::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  DependencyObject::OnPropertyChanged(args);
  if (args.property == &kDocument) {
    Xml::XmlDocument* previous = seenDocument_;
    seenDocument_ = document_.Get();
    // Letting go of the old document while Source changes must not clear
    // the new Source.
    if (seenDocument_ == nullptr && !changingSource_ && !source_.Get().IsEmpty()) {
      source_.Set(Utf8String(), Local);
    }
    OnDocumentChanged(previous, seenDocument_);
  } else if (args.property == &kXPath) {
    UpdateXPathNode();
  } else if (args.property == &kXPathNode) {
    OnXPathNodeChanged();
  } else if (args.property == &kSource) {
    OnSourceChanged();
  }
}

void ResourceDictionary::OnDocumentChanged(Xml::XmlDocument* /*previous*/, Xml::XmlDocument* /*next*/) {
  UpdateXPathNode();
}

void ResourceDictionary::DeletePrivateDocument() {
  Xml::XmlDocument* owned = privateDocument_;
  privateDocument_ = nullptr;
  delete owned;
}

void ResourceDictionary::OnSourceChanged() {
  const Utf8String path = source_.Get();
  // Whatever the new path gives, Document must not keep naming a document
  // that goes now: the private one is deleted and the shared one given back.
  changingSource_ = true;
  if (privateDocument_ != nullptr) {
    if (document_.Get() == privateDocument_) {
      document_.Set(nullptr, Local);
    }
    DeletePrivateDocument();
  }
  ReleaseShared();
  changingSource_ = false;
  if (path.IsEmpty()) {
    if (document_.Get() != nullptr) {
      document_.Set(nullptr, Local);
    }
    return;
  }
  if (!isReadOnly_.Get()) {
    Utility::File file;
    if (file.Load(path) != nullptr && file.GetSize() != 0) {
      auto* document = new Xml::XmlDocument();
      Xml::ToviDOMParser parser(*document);
      parser.Parse(file.GetBuffer(), static_cast<std::int32_t>(file.GetSize()));
      privateDocument_ = document;
      document_.Set(privateDocument_, Local);
    }
    return;
  }
  LoadShared(path);
}

void ResourceDictionary::LoadShared(const Utf8String& path) {
  DocumentCache& cache = Cache();
  const std::lock_guard lock(cache.GetMutex());
  if (!sharedKey_.empty()) {
    if (sharedKey_ == PathView(path)) {
      return;
    }
    ReleaseShared();
  }
  const auto found = cache.find(PathView(path));
  if (found != cache.end()) {
    ++found->second.useCount;
    sharedDocument_ = &found->second.document;
    sharedIndex_ = &found->second.index;
    sharedKey_.assign(PathView(path));
    document_.Set(sharedDocument_, Local);
    return;
  }
  SharedDocument& entry = cache.try_emplace(std::string(PathView(path))).first->second;
  entry.document.MarkShared();
  sharedDocument_ = &entry.document;
  sharedIndex_ = &entry.index;
  sharedKey_.assign(PathView(path));
  Utility::File file;
  if (file.Load(path) != nullptr && file.GetSize() != 0) {
    Component::Xml::DOMParser parser(&entry.document);
    parser.Parse(file.GetBuffer(), static_cast<std::int32_t>(file.GetSize()));
    entry.index = ResourceEntryIndex(entry.document);
    document_.Set(sharedDocument_, Local);
  }
}

void ResourceDictionary::ReleaseShared() {
  if (sharedKey_.empty()) {
    return;
  }
  DocumentCache& cache = Cache();
  const std::lock_guard lock(cache.GetMutex());
  const auto found = cache.find(sharedKey_);
  if (found == cache.end()) {
    return;
  }
  // Document lets go before the entry can go, so no change handler ever
  // sees a document that is already deleted.
  Xml::XmlDocument* held = sharedDocument_;
  sharedDocument_ = nullptr;
  sharedIndex_ = nullptr;
  sharedKey_.clear();
  if (document_.Get() == held) {
    document_.Set(nullptr, Local);
  }
  if (--found->second.useCount == 0) {
    cache.erase(found);
  }
}

void ResourceDictionary::UpdateXPathNode() {
  Xml::XmlDocument* document = document_.Get();
  const Utf8String& path = xpath_.Get();
  Xml::XmlElement* node = document != nullptr ? FindByPath(PathView(path), *document, false) : nullptr;
  if (node != xpathNode_.Get()) {
    xpathNode_.Set(node, Internal);
  } else {
    xpathNode_.Announce();
  }
}

Xml::XmlElement* ResourceDictionary::FindByPath(std::string_view path, DOM_Node& node, bool create) {
  if (const auto* document = dynamic_cast<const Xml::XmlDocument*>(&node);
      document != nullptr && document->IsShared()) {
    create = false;
  }
  DOM_Node* current = &node;
  // Iterative: a path from data may have any number of segments.
  while (true) {
    if (path.empty() || path.front() != '/') {
      return nullptr;
    }
    const std::size_t slash = path.find('/', 1);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end < 2) {
      return dynamic_cast<Xml::XmlElement*>(current);
    }
    const std::string_view segment = path.substr(1, end - 1);
    const std::string_view rest = path.substr(end);
    DOM_Node* next = nullptr;
    for (DOM_Node* child : current->GetChildren()) {
      if (child->GetName().Equals(segment.data(), static_cast<std::uint32_t>(segment.size()))) {
        next = child;
        break;
      }
    }
    if (next == nullptr) {
      if (!create) {
        return nullptr;
      }
      next = CreateElement(Utf8String(segment.data(), static_cast<int>(segment.size())), *current);
    }
    if (rest.empty()) {
      return dynamic_cast<Xml::XmlElement*>(next);
    }
    current = next;
    path = rest;
  }
}

Xml::XmlElement* ResourceDictionary::CreateElement(const Utf8String& name, DOM_Node& parent) {
  auto* element = new Xml::XmlElement();
  element->SetName(name);
  parent.AppendChild(element);
  return element;
}

std::uint32_t ResourceDictionary::GetSharedUseCount(const Utf8String& path) {
  DocumentCache& cache = Cache();
  const std::lock_guard lock(cache.GetMutex());
  const auto found = cache.find(PathView(path));
  return found == cache.end() ? 0 : found->second.useCount;
}

std::size_t ResourceDictionary::GetSharedDocumentCount() {
  DocumentCache& cache = Cache();
  const std::lock_guard lock(cache.GetMutex());
  return cache.size();
}

ResourceDictionary* LoadResourceDictionary(const Utf8String& path) {
  auto* dictionary = new ResourceDictionary();
  dictionary->LoadShared(path);
  return dictionary;
}

void AddResourceDictionary(FrameworkElement& element, ResourceDictionary* dictionary) {
  if (dictionary != nullptr) {
    element.AddResourceDictionary(*dictionary);
  }
}

std::size_t GetResourceDictionaryCount(const FrameworkElement& element) {
  const SharedItemContainer<ResourceDictionaryItem>* list = element.GetResourceDictionaries();
  return list != nullptr ? list->Size() : 0;
}

ResourceDictionary* GetResourceDictionary(const FrameworkElement& element, std::size_t index) {
  const SharedItemContainer<ResourceDictionaryItem>* list = element.GetResourceDictionaries();
  // Only dictionaries are built on the item class.
  ResourceDictionaryItem* item = list != nullptr ? list->At(index) : nullptr;
  return item != nullptr ? static_cast<ResourceDictionary*>(item) : nullptr;
}

}  // namespace Tovi::XmlData
