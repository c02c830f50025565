#pragma once

#include <string_view>

#include "Component/source/Tovi/DependencyObject.h"

namespace Tovi {

// A light dependency object: named properties in class tables, written and
// read as text like an element's, but no layout, input or drawing, and no
// children. What markup describes inside an element without being one (a
// grid's column and row definitions) derives from it.
class FrameworkContentElement : public DependencyObject {
 public:
  FrameworkContentElement();
  ~FrameworkContentElement() override = default;

  // No parent unless a derived class names its owner; never children.
  DependencyObject* GetParent() const override { return nullptr; }
  DependencyObject* GetChild(int index) const override {
    static_cast<void>(index);
    return nullptr;
  }
  int GetChildrenCount() const override { return 0; }

  // The markup's write of one attribute: the name is looked up in the
  // object's own tables (any letter case, most derived first). A dotted
  // (attached) name takes nothing: attached values place elements in
  // layout, which a content element has none of. False when no property
  // took the text.
  bool SetValueFromString(std::string_view name, const char* text, ValueSource source);
  using DependencyObject::SetValueFromString;
};

}  // namespace Tovi
