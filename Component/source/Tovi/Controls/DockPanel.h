#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/Panel.h"

namespace Tovi::Controls {

// The edge a child of a dock panel takes its strip from.
enum class Dock : std::uint8_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };

// Stacks its children against the edges of the room the earlier children
// left, in child order; with "LastChildFill" the last child takes all that
// remains. A child's edge is kept per thread (SetDock), not as a property.
class DockPanel : public Panel {
 public:
  static constexpr std::int32_t kLastChildFillId = 0;

  DockPanel();
  ~DockPanel() override;

  bool GetLastChildFill() const { return lastChildFill_.Get(); }
  bool SetLastChildFill(bool value, ValueSource source = Local) { return lastChildFill_.Set(value, source); }

  // The calling thread's dock sides; an element without one docks Left.
  static void SetDock(const UIElement& element, Dock dock);
  static Dock GetDock(const UIElement& element);
  static void ClearDock(const UIElement& element);
  // "Left", "Top", "Right" or "Bottom" in any letter case; any other text
  // gives Left.
  static Dock ParseDock(const char* text);

  Size MeasureOverride(const Size& available) override;
  Size ArrangeOverride(const Size& finalSize) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyBool lastChildFill_;
};

}  // namespace Tovi::Controls
