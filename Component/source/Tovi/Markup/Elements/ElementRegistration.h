#pragma once

#include "Component/source/Tovi/Markup/ElementTable.h"
#include "Component/source/Tovi/Markup/MarkupObjectTable.h"

namespace Tovi::Markup::Elements {

// Registers the toolkit's element classes with the element table: one
// creator per element row (the grid and the icon control with their own
// readers) and the writers of the grid and dock positions.
void RegisterElementCreators(ElementCreators& creators);

// The markup reader's start-up: while it lives, the element creators and
// the plain markup object factory are the process's, so a load builds real
// elements. Its end puts back what it replaced. The toolkit's registration
// makes one.
class ElementRegistration {
 public:
  ElementRegistration();
  ElementRegistration(const ElementRegistration&) = delete;
  ElementRegistration& operator=(const ElementRegistration&) = delete;
  ~ElementRegistration();

  const ElementCreators& GetCreators() const { return creators_; }

 private:
  ElementCreators creators_;
  PlainMarkupObjectFactory factory_;
  const ElementCreators* previousCreators_ = nullptr;
  MarkupObjectFactory* previousFactory_ = nullptr;
};

}  // namespace Tovi::Markup::Elements
