#pragma once

#include <set>

#include "yorb/Misc/Utf8String.h"

namespace Component::Xml {
class DOM_Node;
}  // namespace Component::Xml

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Tovi::Markup {

class MarkupObject;

// An object that reads some tags itself, ahead of the element table: the
// application's own controls add their tags this way. A derived extension
// registers each of its tags once, in its constructor; it stays registered
// until it is destroyed. Tags are compared byte for byte.
class MarkupExtension {
 public:
  // An empty tag set; makes sure the process's registry exists.
  MarkupExtension();
  MarkupExtension(const MarkupExtension&) = delete;
  MarkupExtension& operator=(const MarkupExtension&) = delete;
  // Erases the registry's entry of every tag this extension registered,
  // whichever extension the entry names by then.
  virtual ~MarkupExtension();

  // Reads the child element `node` of `parent`; true when it was handled
  // (the element table is then not consulted).
  virtual bool CreateMarkupObject(MarkupObject& /*parent*/, const Component::Xml::DOM_Node& /*node*/,
                                  const Yorb::Misc::Utf8String& /*tag*/) {
    return false;
  }
  // Reads an element written inside ".Resources" for `element`; true when
  // it was handled.
  virtual bool CreateResource(MarkupObject& /*resources*/, const Component::Xml::DOM_Node& /*node*/,
                              FrameworkElement* /*element*/) {
    return false;
  }

  // The extension registered for `tag`, or null. Its operations are to be
  // called after this answer (the registry's lock is not held then).
  static MarkupExtension* FindByTag(const Yorb::Misc::Utf8String& tag);

 protected:
  // Adds `tag` to this extension's set and makes this extension the one
  // registered for it, replacing any earlier one.
  void RegisterTag(const Yorb::Misc::Utf8String& tag);

 private:
  struct ByteOrder {
    bool operator()(const Yorb::Misc::Utf8String& a, const Yorb::Misc::Utf8String& b) const {
      return a.IsLess(b);
    }
  };

  std::set<Yorb::Misc::Utf8String, ByteOrder> tags_;
};

}  // namespace Tovi::Markup
