#pragma once

#include "Component/source/Tovi/FrameworkElement.h"

namespace Tovi {

// A window of the toolkit; the desktop window and the element windows
// derive from it.
class Window : public FrameworkElement {
 public:
  Window() {
    BuildTypePath<Window>("Window");
    AttachClassTable(ClassTable::kWindow);
  }

  // Builds the class's table into the toolkit's start-up list.
  static const DependencyPropertyInfoBase& BuildTable(StartupList& list, PropertyRegistry& registry);

 private:
  // The values behind the table's records come with the class's growth;
  // until then every id answers false.
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
};

}  // namespace Tovi
