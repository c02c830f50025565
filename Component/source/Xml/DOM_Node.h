#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Component/source/Xml/DOM_String.h"
#include "Component/source/Xml/NodeArena.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Xml {

class DOM_Attr;
class DOM_Node;

using DOM_NodeList = std::vector<DOM_Node*, NodeListAllocator<DOM_Node*>>;
using DOM_AttrList = std::vector<DOM_Attr*, NodeListAllocator<DOM_Attr*>>;

// A node of the document tree: a small part of the W3C DOM. A node owns its
// children; parent and sibling links do not own.
//
// Names and values are DOM_String views. A node named or valued through
// SetName/SetValue keeps its own copy; the texts of the nodes the parser
// makes are in their document's copy of the input (NodeArena::AllocateText),
// so they live as long as the document. A node taken out of its tree with
// RemoveChild copies the document texts of its whole subtree into its own,
// so it stays whole after the document is gone.
class DOM_Node {
 public:
  // W3C node type codes.
  enum NodeType : std::int32_t {
    kElementNode = 1,
    kAttributeNode = 2,
    kTextNode = 3,
    kCDataSectionNode = 4,
    kCommentNode = 8,
    kDocumentNode = 9,
  };

  DOM_Node(const DOM_Node&) = delete;
  DOM_Node& operator=(const DOM_Node&) = delete;
  // Deletes the whole subtree.
  virtual ~DOM_Node();

  // Nodes come from the heap, or with `new (document.GetArena())` from the
  // blocks of a document; delete serves both (see NodeArena).
  static void* operator new(std::size_t bytes) { return NodeArena::AllocateUnpooled(bytes); }
  static void* operator new(std::size_t bytes, NodeArena& arena) { return arena.Allocate(bytes); }
  static void operator delete(void* block) { NodeArena::Free(block); }
  static void operator delete(void* block, NodeArena&) { NodeArena::Free(block); }

  virtual bool HasAttributes() const { return false; }
  virtual void SetName(const Yorb::Misc::Utf8String& name) {
    AssignNameBytes(name.GetBuffer(), name.GetByteLength());
  }
  virtual void SetValue(const Yorb::Misc::Utf8String& value) {
    AssignValueBytes(value.GetBuffer(), value.GetByteLength());
  }
  // A node that is not an element answers the shared empty list.
  virtual const DOM_AttrList& GetAttributes() const { return EmptyAttributes(); }
  virtual const DOM_AttrList& GetAttributesConst() const { return GetAttributes(); }
  // The attribute's value, or the shared empty text.
  virtual const DOM_String& GetAttribute(const Yorb::Misc::Utf8String& name) const;

  // Makes this node the child's parent and the last child its previous
  // sibling; takes ownership. Answers the former last child or null. A node
  // of another tree must be taken out of it first (RemoveChild).
  DOM_Node* AppendChild(DOM_Node* node);
  // Places the node before the first child equal to `reference` (at the end
  // when there is none); takes ownership; links nothing.
  void InsertBefore(DOM_Node* node, DOM_Node* reference);
  // Takes the node out of the children (and its sibling links) and gives it
  // to the caller; null when it is not a child of this node. The subtree
  // then keeps copies of its texts and lists and may outlive the document.
  DOM_Node* RemoveChild(DOM_Node* node);
  // Deletes every child with its subtree, without the copies RemoveChild
  // makes for nodes that outlive the tree: for an owner that empties its
  // own document and gives the texts its nodes use back afterwards.
  void DeleteAllChildren() {
    NoteChange();
    DeleteChildren();
  }
  std::size_t GetChildCount() const { return children_.size(); }
  // Null past the last child.
  DOM_Node* GetChildAt(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
  }
  bool IsElement() const { return type_ == kElementNode; }
  // The first child element whose attribute `name` equals `value`, or null.
  DOM_Node* FindChildByAttribute(const Yorb::Misc::Utf8String& name,
                                 const Yorb::Misc::Utf8String& value) const;
  // The text of an element: the value of its first child, made a text node
  // when it has none.
  void SetText(const Yorb::Misc::Utf8String& text);
  // Every descendant (not this node) whose name equals `name` byte for byte,
  // in document order (depth first, pre-order). Empties `out` first.
  void GetElementsByName(const Yorb::Misc::Utf8String& name, DOM_NodeList& out) const;
  DOM_NodeList GetElementsByName(const Yorb::Misc::Utf8String& name) const;

  // Lets the child list take its storage from the arena; only a list that
  // has none yet changes.
  void TakeListsFrom(NodeArena& arena) {
    if (children_.capacity() == 0) children_ = DOM_NodeList(NodeListAllocator<DOM_Node*>(&arena));
  }
  // Copy bytes into the node's own name or value, without the virtual
  // setters.
  void AssignNameBytes(const char* bytes, std::uint32_t length) {
    NoteChange();
    AssignOwn(name_, nameKeeping_, bytes, length);
  }
  void AssignValueBytes(const char* bytes, std::uint32_t length) {
    NoteChange();
    AssignOwn(value_, valueKeeping_, bytes, length);
  }
  // Name or value the node with bytes of its document's arena (`length`
  // bytes and a NUL after them), which live as long as the document does.
  // For the parser: no copy is made.
  void UseDocumentName(const char* bytes, std::uint32_t length) {
    Use(name_, nameKeeping_, bytes, length, kDocumentText);
  }
  void UseDocumentValue(const char* bytes, std::uint32_t length) {
    Use(value_, valueKeeping_, bytes, length, kDocumentText);
  }

  std::int32_t GetNodeType() const { return type_; }
  const DOM_String& GetName() const { return name_; }
  const DOM_String& GetValue() const { return value_; }
  DOM_Node* GetParent() const { return parent_; }
  DOM_Node* GetNextSibling() const { return next_; }
  DOM_Node* GetPreviousSibling() const { return previous_; }
  const DOM_NodeList& GetChildren() const { return children_; }
  DOM_Node* GetFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
  // The value of the first child node (the text of an element holding text),
  // or the shared empty text.
  const DOM_String& GetText() const;

  static const DOM_AttrList& EmptyAttributes();

 protected:
  // Nodes the parser cut from their document's arena are marked so: a
  // document whose tree holds only such nodes, none changed since (see
  // NoteChange), gives its memory back without visiting them.
  enum Origin : std::uint8_t {
    kMadeElsewhere,
    kParsed,
  };

  // `name` is a literal: it is used, not copied.
  DOM_Node(std::int32_t type, const char* name)
      : type_(type), name_(name, static_cast<std::uint32_t>(std::char_traits<char>::length(name))) {}

  // Deletes the children now (the destructor would do it later).
  void DeleteChildren();
  // Drops the child list without deleting the children: only for a
  // document whose arena goes at once.
  void ForgetChildren() { children_ = DOM_NodeList(); }
  // Called before a parsed node changes in a way a bulk release of its
  // document would not undo (see Origin).
  void NoteChange() const;
  // NoteChange on the document node itself.
  virtual void NoteDocumentChange() const {}
  // True for a node as its constructor left it: no texts, lists or
  // attributes of its own.
  bool IsFresh() const {
    return nameKeeping_ != kOwnText && valueKeeping_ != kOwnText && children_.capacity() == 0 &&
           !HasAttributes();
  }
  // Copies the document texts of this node and of its subtree into their
  // own, and moves their lists out of the arena.
  virtual void LeaveDocument();

  // Lists of nodes that left their document take heap storage.
  template <class List>
  static void MoveToHeap(List& list) {
    List own{typename List::allocator_type()};
    own.assign(list.begin(), list.end());
    list = std::move(own);
  }

 private:
  // An element's attributes leave the document with it.
  friend class DOM_Element;
  // Marks the nodes it makes and links them without NoteChange.
  friend class DOMParser;

  // How a node keeps a name or value.
  enum TextKeeping : std::uint8_t {
    kFixedText,     // a literal or the empty text
    kDocumentText,  // bytes of the document's arena
    kOwnText,       // a heap copy of the node's own
  };

  static void AssignOwn(DOM_String& text, std::uint8_t& keeping, const char* bytes, std::uint32_t length);
  static void Use(DOM_String& text, std::uint8_t& keeping, const char* bytes, std::uint32_t length,
                  std::uint8_t how) {
    // Release after taking: the new bytes may be a copy of the old.
    const DOM_String old = text;
    const std::uint8_t oldKeeping = keeping;
    text = DOM_String(bytes, length);
    keeping = how;
    Release(old, oldKeeping);
  }
  static void Release(const DOM_String& text, std::uint8_t keeping) {
    if (keeping == kOwnText) std::free(const_cast<char*>(text.GetBuffer()));
  }
  void CollectByName(const Yorb::Misc::Utf8String& name, DOM_NodeList& out) const;
  // Inline: the parser links every node it makes.
  DOM_Node* LinkChild(DOM_Node* node) {
    DOM_Node* last = nullptr;
    if (children_.empty()) {
      children_.reserve(kTypicalChildCount);
    } else {
      last = children_.back();
      last->next_ = node;
    }
    node->parent_ = this;
    node->previous_ = last;
    children_.push_back(node);
    return last;
  }

  // Room a child list takes for its first child.
  static constexpr std::size_t kTypicalChildCount = 4;

  // The links and the child list come first, side by side: walking and
  // tearing down a tree mostly reads them.
  std::int32_t type_;
  std::uint8_t nameKeeping_ = kFixedText;
  std::uint8_t valueKeeping_ = kFixedText;
  std::uint8_t origin_ = kMadeElsewhere;
  DOM_Node* parent_ = nullptr;
  DOM_Node* next_ = nullptr;
  DOM_Node* previous_ = nullptr;
  DOM_NodeList children_;
  DOM_String name_;
  DOM_String value_;
};

class DOM_Attr : public DOM_Node {
 public:
  DOM_Attr() : DOM_Node(kAttributeNode, "") {}
};

// Parsed attributes stay records of their document's texts (a name and a
// value view each) until something asks for them as nodes: GetAttributes and
// the attribute setters first make a node of every record, and from then on
// the nodes are the attributes (so a node handed out stays the one the
// element keeps). Reading values with GetAttribute never makes nodes.
// Readers on several threads may race to make them: one list wins, the
// others are dropped, so every caller sees the same nodes.
class DOM_Element : public DOM_Node {
 public:
  DOM_Element() : DOM_Node(kElementNode, "") {}
  ~DOM_Element() override;

  bool HasAttributes() const override {
    const DOM_AttrList* nodes = nodes_.load(std::memory_order_acquire);
    return nodes != nullptr ? !nodes->empty() : recordCount_ != 0;
  }
  const DOM_AttrList& GetAttributes() const override;
  const DOM_String& GetAttribute(const Yorb::Misc::Utf8String& name) const override;
  // Calls visit(name, value) with the name and value of every attribute in
  // list order, without making attribute nodes: a reader that wants several
  // attributes of an element takes them in one pass instead of a look-up by
  // name each.
  template <class Visit>
  void VisitAttributes(Visit&& visit) const {
    if (const DOM_AttrList* nodes = nodes_.load(std::memory_order_acquire); nodes != nullptr) {
      for (const DOM_Attr* attribute : *nodes) visit(attribute->GetName(), attribute->GetValue());
      return;
    }
    for (std::uint32_t k = 0; k < recordCount_; ++k) visit(records_[k].name, records_[k].value);
  }

  // The child list takes its storage from the arena; only a list that has
  // none yet changes.
  void TakeListsFrom(NodeArena& arena) { DOM_Node::TakeListsFrom(arena); }
  // For the parser, on an element without attributes: `count` attributes
  // with distinct names whose records and texts live in the element's
  // document as long as it does.
  void UseDocumentAttributes(const DOM_AttributeRecord* records, std::uint32_t count) {
    records_ = records;
    recordCount_ = count;
  }
  // Takes ownership. An attribute of the same name is deleted and the new
  // one takes its place in the list; otherwise the new one is appended.
  void SetAttributeNode(DOM_Attr* attribute);
  // Sets the value of the attribute of that name, made when missing.
  void SetAttribute(const Yorb::Misc::Utf8String& name, const Yorb::Misc::Utf8String& value);
  // A new attribute at the end of the list, even when one of that name exists.
  void AppendAttribute(const Yorb::Misc::Utf8String& name, const Yorb::Misc::Utf8String& value);
  // Deletes the first attribute of that name; the later ones move up.
  void RemoveAttribute(const Yorb::Misc::Utf8String& name);

 protected:
  void LeaveDocument() override;

 private:
  // The attribute nodes, made from the records first when there are any.
  DOM_AttrList& Nodes() const;

  // The records are the attributes while nodes_ is null; after that they
  // are only the nodes' first texts.
  const DOM_AttributeRecord* records_ = nullptr;
  std::uint32_t recordCount_ = 0;
  // A heap list of their own: most elements never have one.
  mutable std::atomic<DOM_AttrList*> nodes_{nullptr};
};

class DOM_Text : public DOM_Node {
 public:
  DOM_Text() : DOM_Node(kTextNode, "#text") {}
};

class DOM_CDATASection : public DOM_Node {
 public:
  DOM_CDATASection() : DOM_Node(kCDataSectionNode, "#cdata-section") {}
};

class DOM_Comment : public DOM_Node {
 public:
  DOM_Comment() : DOM_Node(kCommentNode, "#comment") {}
};

static_assert(alignof(DOM_Element) <= NodeArena::kAlignment && alignof(DOM_Node*) <= NodeArena::kAlignment);

class DOM_Document : public DOM_Node {
 public:
  DOM_Document() : DOM_Node(kDocumentNode, "#document") {}
  // The tree goes first: its texts live in the arena.
  ~DOM_Document() override;
  // The first element child, or null.
  DOM_Element* GetDocumentElement() const;

  // Where the parser makes this document's nodes.
  NodeArena& GetArena() { return arena_; }

 protected:
  void NoteDocumentChange() const override;

 private:
  NodeArena arena_;
};

}  // namespace Component::Xml
