#include "Component/source/Xml/DOM_Node.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "Component/source/Xml/NodeDestruction.h"

namespace Component::Xml {

namespace {

constexpr std::size_t kTypicalAttributeCount = 4;

}  // namespace

const DOM_String& DOM_String::Empty() {
  static constexpr DOM_String empty;
  return empty;
}

DOM_Node::~DOM_Node() {
  DeleteChildren();
  Release(name_, nameKeeping_);
  Release(value_, valueKeeping_);
}

void DOM_Node::DeleteChildren() {
  for (DOM_Node* child : children_) delete child;
  children_.clear();
}

void DOM_Node::AssignOwn(DOM_String& text, std::uint8_t& keeping, const char* bytes, std::uint32_t length) {
  if (length == 0) {
    Use(text, keeping, "", 0, kFixedText);
    return;
  }
  auto* copy = static_cast<char*>(std::malloc(std::size_t{length} + 1));
  if (copy == nullptr) throw std::bad_alloc();
  std::memcpy(copy, bytes, length);
  copy[length] = '\0';
  Use(text, keeping, copy, length, kOwnText);
}

void DOM_Node::LeaveDocument() {
  origin_ = kMadeElsewhere;
  if (nameKeeping_ == kDocumentText) AssignNameBytes(name_.GetBuffer(), name_.GetByteLength());
  if (valueKeeping_ == kDocumentText) AssignValueBytes(value_.GetBuffer(), value_.GetByteLength());
  MoveToHeap(children_);
  for (DOM_Node* child : children_) child->LeaveDocument();
}

const DOM_AttrList& DOM_Node::EmptyAttributes() {
  static const DOM_AttrList empty;
  return empty;
}

const DOM_String& DOM_Node::GetAttribute(const Yorb::Misc::Utf8String&) const {
  return DOM_String::Empty();
}

void DOM_Node::NoteChange() const {
  if (origin_ == kParsed) {
    // A parsed node is a block of its document's arena (DOMParser checks).
    NodeArena::NoteChange(this);
  } else if (type_ == kDocumentNode) {
    // Documents are not cut from arenas (they may live anywhere): theirs is
    // a member.
    NoteDocumentChange();
  }
  // Any other node in a tree was linked into it by a call that noted it.
}

DOM_Node* DOM_Node::AppendChild(DOM_Node* node) {
  NoteChange();
  return LinkChild(node);
}

void DOM_Node::InsertBefore(DOM_Node* node, DOM_Node* reference) {
  NoteChange();
  auto it = std::find(children_.begin(), children_.end(), reference);
  children_.insert(it, node);
}

DOM_Node* DOM_Node::RemoveChild(DOM_Node* node) {
  const auto it = std::find(children_.begin(), children_.end(), node);
  if (it == children_.end()) return nullptr;
  // The subtree's blocks now outlive the tree: the document must count them.
  NoteChange();
  if (node->previous_ != nullptr && node->previous_->next_ == node) node->previous_->next_ = node->next_;
  if (node->next_ != nullptr && node->next_->previous_ == node) node->next_->previous_ = node->previous_;
  node->parent_ = nullptr;
  node->next_ = nullptr;
  node->previous_ = nullptr;
  children_.erase(it);
  node->LeaveDocument();
  return node;
}

DOM_Node* DOM_Node::FindChildByAttribute(const Yorb::Misc::Utf8String& name,
                                         const Yorb::Misc::Utf8String& value) const {
  for (DOM_Node* child : children_) {
    if (child->IsElement() && child->GetAttribute(name).Equals(value)) return child;
  }
  return nullptr;
}

void DOM_Node::SetText(const Yorb::Misc::Utf8String& text) {
  if (children_.empty()) AppendChild(new DOM_Text());
  children_.front()->SetValue(text);
}

void DOM_Node::GetElementsByName(const Yorb::Misc::Utf8String& name, DOM_NodeList& out) const {
  out.clear();
  CollectByName(name, out);
}

DOM_NodeList DOM_Node::GetElementsByName(const Yorb::Misc::Utf8String& name) const {
  DOM_NodeList out;
  CollectByName(name, out);
  return out;
}

void DOM_Node::CollectByName(const Yorb::Misc::Utf8String& name, DOM_NodeList& out) const {
  for (DOM_Node* child : children_) {
    if (child->name_.Equals(name)) out.push_back(child);
    child->CollectByName(name, out);
  }
}

const DOM_String& DOM_Node::GetText() const {
  return children_.empty() ? DOM_String::Empty() : children_.front()->GetValue();
}

DOM_Element::~DOM_Element() {
  NotifyNodeDestruction(*this);
  DOM_AttrList* nodes = nodes_.load(std::memory_order_relaxed);
  if (nodes == nullptr) return;
  for (DOM_Attr* attribute : *nodes) delete attribute;
  delete nodes;
}

namespace {

void DeleteAttributes(DOM_AttrList* nodes) {
  for (DOM_Attr* attribute : *nodes) delete attribute;
  delete nodes;
}

}  // namespace

DOM_AttrList& DOM_Element::Nodes() const {
  if (DOM_AttrList* nodes = nodes_.load(std::memory_order_acquire); nodes != nullptr) return *nodes;
  // Heap lists and nodes: the document must visit the element to free them.
  NoteChange();
  std::unique_ptr<DOM_AttrList, void (*)(DOM_AttrList*)> nodes(new DOM_AttrList(), DeleteAttributes);
  nodes->reserve(recordCount_ != 0 ? recordCount_ : kTypicalAttributeCount);
  for (std::uint32_t k = 0; k < recordCount_; ++k) {
    const DOM_AttributeRecord& record = records_[k];
    // The texts stay the document's, as those of a parsed node would.
    auto* attribute = new DOM_Attr();
    nodes->push_back(attribute);
    attribute->UseDocumentName(record.name.GetBuffer(), record.name.GetByteLength());
    if (!record.value.IsEmpty()) {
      attribute->UseDocumentValue(record.value.GetBuffer(), record.value.GetByteLength());
    }
  }
  // Const readers on other threads may have made a list meanwhile: the
  // first one stored stays, so all callers share its nodes.
  DOM_AttrList* expected = nullptr;
  if (nodes_.compare_exchange_strong(expected, nodes.get(), std::memory_order_acq_rel,
                                     std::memory_order_acquire)) {
    return *nodes.release();
  }
  return *expected;
}

const DOM_AttrList& DOM_Element::GetAttributes() const {
  if (!HasAttributes()) return EmptyAttributes();
  return Nodes();
}

void DOM_Element::LeaveDocument() {
  DOM_Node::LeaveDocument();
  if (!HasAttributes()) return;
  // The records and their texts stay with the document: the attributes
  // become nodes with texts of their own.
  for (DOM_Attr* attribute : Nodes()) attribute->LeaveDocument();
  records_ = nullptr;
  recordCount_ = 0;
}

const DOM_String& DOM_Element::GetAttribute(const Yorb::Misc::Utf8String& name) const {
  const DOM_AttrList* nodes = nodes_.load(std::memory_order_acquire);
  if (nodes == nullptr) {
    for (std::uint32_t k = 0; k < recordCount_; ++k) {
      if (records_[k].name.Equals(name)) return records_[k].value;
    }
    return DOM_String::Empty();
  }
  for (const DOM_Attr* attribute : *nodes) {
    if (attribute->GetName().Equals(name)) return attribute->GetValue();
  }
  return DOM_String::Empty();
}

void DOM_Element::SetAttributeNode(DOM_Attr* attribute) {
  DOM_AttrList& nodes = Nodes();
  for (DOM_Attr*& existing : nodes) {
    if (existing->GetName().Equals(attribute->GetName())) {
      if (existing != attribute) delete existing;
      existing = attribute;
      return;
    }
  }
  nodes.push_back(attribute);
}

void DOM_Element::SetAttribute(const Yorb::Misc::Utf8String& name, const Yorb::Misc::Utf8String& value) {
  for (DOM_Attr* attribute : Nodes()) {
    if (attribute->GetName().Equals(name)) {
      attribute->SetValue(value);
      return;
    }
  }
  AppendAttribute(name, value);
}

void DOM_Element::AppendAttribute(const Yorb::Misc::Utf8String& name, const Yorb::Misc::Utf8String& value) {
  DOM_AttrList& nodes = Nodes();
  auto attribute = std::make_unique<DOM_Attr>();
  attribute->SetName(name);
  attribute->SetValue(value);
  nodes.push_back(attribute.get());
  // The list owns it now; the holder only covered a failing push_back.
  static_cast<void>(attribute.release());
}

void DOM_Element::RemoveAttribute(const Yorb::Misc::Utf8String& name) {
  if (!HasAttributes()) return;
  DOM_AttrList& nodes = Nodes();
  for (auto it = nodes.begin(); it != nodes.end(); ++it) {
    if ((*it)->GetName().Equals(name)) {
      delete *it;
      nodes.erase(it);
      return;
    }
  }
}

DOM_Document::~DOM_Document() {
  NotifyNodeDestruction(*this);
  if (arena_.Untouched()) {
    // Every node of the tree was cut from the arena by the parser and owns
    // nothing beyond it (texts, lists and attribute records are arena
    // memory too), and no block of the arena lives outside the tree: nodes
    // taken out, changed or linked in would have been noted. So nothing
    // needs a destructor run, and the chunks go back whole. The document's
    // own list goes first: it is freed as an ordinary block.
    ForgetChildren();
    arena_.ReleaseAll();
    return;
  }
  NodeArena::BatchedFrees batch;
  DeleteChildren();
}

void DOM_Document::NoteDocumentChange() const {
  // Only the document's changing calls (AppendChild, InsertBefore,
  // RemoveChild, the setters) get here: never on a const document.
  const_cast<NodeArena&>(arena_).NoteChange();
}

DOM_Element* DOM_Document::GetDocumentElement() const {
  for (DOM_Node* child : GetChildren()) {
    if (child->GetNodeType() == kElementNode) return static_cast<DOM_Element*>(child);
  }
  return nullptr;
}

}  // namespace Component::Xml
