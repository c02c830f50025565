#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "Component/source/Tovi/Common.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Xml {
class DOM_Node;
class DOM_Attr;
}  // namespace Component::Xml

namespace Tovi {
class DependencyObject;
class FrameworkElement;
}  // namespace Tovi

namespace Tovi::Markup {

class IAddChild;
class XamlControlContainer;
class XamlReader;

// The keys and values of a {Keyword key=value ...} text. Keys are ordered
// and compared ignoring ASCII case, so ElementName and elementname are one
// key and the first entry is the smallest key in that order.
using ExtensionMap = std::map<Yorb::Misc::Utf8String, Yorb::Misc::Utf8String, CaseInsensitiveOrder>;

// One element of the markup while it is read. A root object stands for a
// whole document (or a template lookup); every other object lives only for
// the walk of its one node: its parent's CreateChild makes it, runs its
// ProcessChildren and destroys it. It makes the element the tag names,
// attaches it to the enclosing element, names and registers it in the
// container, applies the attributes and makes one child object per child
// element. Subclasses read property elements (resources, templates, input
// bindings, grid definitions ...).
//
// Markup is never validated: tags and attributes no rule knows are ignored
// or handed on as text, and the walk always runs to the end.
class MarkupObject {
 public:
  // Documents nested deeper than this are refused whole: the walk recurses
  // once per element and markup comes from files.
  static constexpr int kMaxNestingDepth = 256;
  // The automatic name of an unnamed element: the walk counter.
  static constexpr const char* kAutomaticNameFormat = "%8d";

  // A root: no parent, no element. Resets the thread's walk counter.
  MarkupObject(XamlReader* reader, XamlControlContainer& container, const Yorb::Misc::Utf8String& name);
  // A child of `parent` for `element` (may be null). The element becomes the
  // container's first one when it has none yet, the container adopts it, and
  // it is attached to the parent's element at once, before any of its own
  // attributes are read.
  MarkupObject(MarkupObject& parent, FrameworkElement* element, IAddChild* addChild,
               DependencyObject* attributeTarget, const Yorb::Misc::Utf8String& tag);
  MarkupObject(const MarkupObject&) = delete;
  MarkupObject& operator=(const MarkupObject&) = delete;
  // A root that has not finished runs the end of the markup: pending command
  // targets resolved (the unresolved ones dropped) for its container.
  virtual ~MarkupObject();

  // ProcessNode, then ProcessChildren when it answered true. The loader
  // calls it on its root with the document node.
  void Process(const Component::Xml::DOM_Node& node);
  // Names and registers the element, then feeds the node's attributes and
  // children to ProcessNode. Answers false when a step stopped it.
  bool ProcessChildren(const Component::Xml::DOM_Node& node);

  // Dispatches one node: an element to CreateChild, an attribute to
  // SetAttribute (but "xmlns" and "xmlns:x"), text to the element's content
  // property. False stops the enclosing walk.
  virtual bool ProcessNode(const Component::Xml::DOM_Node& node);
  // Makes what a child element stands for: an extension's object, else the
  // element table's row. False stops the walk.
  virtual bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag);
  // Applies one attribute (templates, grid and dock positions, plain
  // values). False stops the walk.
  virtual bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                            const Yorb::Misc::Utf8String& value);
  // Attaches a new child element through the add-child interface, if any.
  virtual void AddChild(FrameworkElement* element);
  // After the children.
  virtual void EndElement() {}
  // After the last attribute; false skips the children.
  virtual bool EndAttributes() { return true; }
  // Before the first attribute, with the node's attribute list.
  virtual void BeginAttributes(const Component::Xml::DOM_Node& /*node*/) {}

  // The {Keyword key=value ...} parser: true when `text` is an extension of
  // `keyword` (which includes its "{"). ElementName fills `outSource` with
  // the container's element of that name (null when none yet);
  // RelativeSource={RelativeSource TemplatedParent} with the outermost
  // object's element.
  bool ParseExtension(const char* keyword, const Yorb::Misc::Utf8String& text, FrameworkElement*& outSource,
                      ExtensionMap& outMap);
  // The object without a parent above this one.
  MarkupObject& FindOutermost();
  // A markup value set on `target` as text at the local level ("xmlns" and
  // "xmlns:x", in any case, are not values).
  static void SetPlainAttribute(DependencyObject& target, const Yorb::Misc::Utf8String& name,
                                const Yorb::Misc::Utf8String& value);

  XamlControlContainer& GetContainer() const { return *container_; }
  XamlReader* GetReader() const { return reader_; }
  MarkupObject* GetParent() const { return parent_; }
  FrameworkElement* GetElement() const { return element_; }
  IAddChild* GetAddChild() const { return addChild_; }
  DependencyObject* GetAttributeTarget() const { return attributeTarget_; }
  const Yorb::Misc::Utf8String& GetName() const { return name_; }
  // Nesting of this object below its root (the root is 0).
  int GetDepth() const { return depth_; }
  bool IsFinished() const { return finished_ != 0; }

 protected:
  // A template root: the element it targets is the templated control.
  void SetElement(FrameworkElement* element) { element_ = element; }
  // Runs the end of the markup once: pending command targets that can be
  // resolved now are, the rest are kept (`keepUnresolved`) or dropped.
  void FinishMarkup(bool keepUnresolved);

 private:
  XamlControlContainer* container_;
  XamlReader* reader_;
  MarkupObject* parent_ = nullptr;
  FrameworkElement* element_ = nullptr;
  IAddChild* addChild_ = nullptr;
  DependencyObject* attributeTarget_ = nullptr;
  Yorb::Misc::Utf8String name_;
  int depth_ = 0;
  std::uint8_t finished_ = 0;
};

// Makes the markup object a load uses when its caller gives none: one for
// the reader (null for a load without one) and the container to fill, with
// an empty name. One factory serves the process; the object model installs
// it at start-up, before any load, and it must outlive every load.
class MarkupObjectFactory {
 public:
  MarkupObjectFactory() = default;
  MarkupObjectFactory(const MarkupObjectFactory&) = delete;
  MarkupObjectFactory& operator=(const MarkupObjectFactory&) = delete;
  virtual ~MarkupObjectFactory() = default;

  virtual std::unique_ptr<MarkupObject> Create(XamlReader* reader, XamlControlContainer& container) = 0;

  // The installed factory, or null (a load then parses and builds nothing).
  static MarkupObjectFactory* GetDefault();
  // Installs `factory` (null removes it); answers the one it replaces.
  static MarkupObjectFactory* SetDefault(MarkupObjectFactory* factory);
};

}  // namespace Tovi::Markup
