#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/DockPanel.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Controls {

// The strip of a tab control's tab headers. With "TabStripPlacement" Left
// or Right the headers stack vertically, else horizontally, each at its
// desired size across the strip's whole depth. The first header always
// stands at the origin; every later one whose far edge reaches or passes
// the strip's end is moved out of sight (to 100000 along the strip).
// "TabStripPlacement" is read-only: it takes only inherited writes.
class TabPanel : public Panel {
 public:
  static constexpr std::int32_t kTabStripPlacementId = 0;
  // Where a header that does not fit is put: outside any visible area.
  static constexpr float kHiddenPosition = 100000.0f;

  TabPanel();
  ~TabPanel() override;
  TabPanel(const TabPanel&) = delete;
  TabPanel& operator=(const TabPanel&) = delete;

  Dock GetTabStripPlacement() const { return static_cast<Dock>(placement_.Get()); }
  bool SetTabStripPlacement(Dock value, ValueSource source = Inherited) {
    return placement_.Set(static_cast<std::uint8_t>(value), source);
  }

  Size MeasureOverride(const Size& constraint) override;
  Size ArrangeOverride(const Size& size) override;

 private:
  bool IsVertical() const;
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyEnumReadOnly<kDockText> placement_;
};

}  // namespace Tovi::Controls
