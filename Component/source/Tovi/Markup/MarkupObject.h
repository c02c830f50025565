#pragma once

#include <memory>

namespace Component::Xml {
class DOM_Element;
}

namespace Tovi::Markup {

class XamlControlContainer;
class XamlReader;

// The walk over a parsed markup document that makes the elements, sets
// their attributes and registers their names in the container. The markup
// object model implements it; the loading front end only hands it the
// document element.
class MarkupObject {
 public:
  MarkupObject() = default;
  MarkupObject(const MarkupObject&) = delete;
  MarkupObject& operator=(const MarkupObject&) = delete;
  virtual ~MarkupObject() = default;

  virtual void Process(const Component::Xml::DOM_Element& element) = 0;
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
