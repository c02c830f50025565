#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Component/source/Tovi/Controls/ToviWindow.h"

namespace Tovi::Input {
class Anchors;
class AnchorElement;
class Cursors;
class MouseElement;
}  // namespace Tovi::Input

namespace Tovi::Controls {

// What the host hangs on the desktop for the raw-event hook (event 78): it
// gets the event and the desktop's viewport.
class DesktopHostHook {
 public:
  DesktopHostHook() = default;
  DesktopHostHook(const DesktopHostHook&) = delete;
  DesktopHostHook& operator=(const DesktopHostHook&) = delete;
  virtual ~DesktopHostHook() = default;

  virtual void OnRawEvent(RoutedEventArgs& args, const RectTemplate<float>& viewport) = 0;
};

// The root element of a screen: a window that owns the top-level windows,
// the pointer and anchor elements, turns the host's raw input into routed
// events, keeps the windows' order and carries the logical size and layout
// scale. The application's root container derives from it.
class DesktopWindow : public Window {
 public:
  // Modifier bits kept from raw key events.
  static constexpr std::uint32_t kModifierAlt = 0x1;
  static constexpr std::uint32_t kModifierControl = 0x2;
  static constexpr std::uint32_t kModifierShift = 0x4;
  // The key codes of the modifier keys.
  static constexpr std::int32_t kShiftKey = 16;
  static constexpr std::int32_t kControlKey = 17;
  static constexpr std::int32_t kAltKey = 18;
  // Every button the raw mouse update asks the device about.
  static constexpr std::uint32_t kAllButtons = 255;
  static constexpr Size kDefaultLogicalSize{640.0f, 480.0f};
  // The style file of the pointer and anchor elements.
  static constexpr const char* kDefaultStyleFile = "system/common/default.style";

  DesktopWindow();
  ~DesktopWindow() override;
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // The desktop constructed last, or null.
  static DesktopWindow* GetInstance();

  // Makes the pointer and anchor elements and the cursor and anchor tables,
  // then the window's own initialisation.
  void Initialize() override;

  void SetLogicalSize(float width, float height);
  const Size& GetLogicalSize() const { return logicalSize_; }
  void SetViewport(const RectTemplate<float>& viewport) { viewport_ = viewport; }
  const RectTemplate<float>& GetViewport() const { return viewport_; }
  // The three process-wide scale factors; the root drawing context gets
  // (second, first), the fonts and the layout follow.
  void SetLayoutScale(float first, float second, float third);

  // The window order: hit testing asks the windows from the highest key
  // down; equal keys keep every window, the one entered last first.
  void SetWindowOrder(Window& window, float key);
  void RemoveWindow(const Window& window);
  const std::multimap<float, Window*>& GetWindowOrder() const { return order_; }
  // Popups by the draw order of the window each belongs to (equal keys
  // keep every popup). Hit testing asks an open popup before the windows
  // of its key and below: it is drawn over the window it belongs to.
  void EnterPopupOrder(FrameworkElement& popup, float order) override;
  void LeavePopupOrder(const FrameworkElement& popup) override;
  const std::multimap<float, FrameworkElement*>& GetPopupOrder() const { return popupOrder_; }

  // The per-tick entry.
  void Update(float time);
  // The toolkit's teardown with this desktop as its root.
  void Shutdown();

  // Markup children: the owned form takes the element as a visual child
  // it deletes on release and as a logical child (while the desktop itself
  // has no parent); the other (also a shown window's) places it below the
  // desktop where it is not yet.
  bool AddChild(UIElement* element) override;
  void AddChildUnowned(UIElement* element) override;

  // The thread's pointer and anchor elements (made by Initialize).
  static Input::MouseElement* GetMouseElement();
  static Input::AnchorElement* GetAnchorElement();
  const Point& GetLastMousePosition() const { return lastMouse_; }

  // --- overrides ---
  // Visibility and name searches end at the desktop.
  bool IsSearchRoot() const override { return true; }
  void InvokeEvent(RoutedEventArgs& args) override;
  InputElement* InputHitTest(const Point& point) override;
  InputElement* PredictFocus(int request, bool wrap) override;
  using Window::PredictFocus;
  void OnExecuted(RoutedEventArgs& args) override;
  void UpdateScaledSizes() override;
  void RenderPendingVisuals() override;
  void AddWindowChild(Window& window) override;
  void EnterWindowOrder(Window& window, float order) override { SetWindowOrder(window, order); }
  void LeaveWindowOrder(Window& window) override { RemoveWindow(window); }

 protected:
  void OnDrawingContextAttached(DrawingContext* context, DrawingContext* previous) override;
  // The host's object for the raw-event hook; the desktop itself has none.
  virtual DesktopHostHook* GetHostHook() { return nullptr; }

 private:
  void ApplyLogicalSize();
  // The pointer shows and the anchor hides: the mouse is in use.
  void ShowPointer();
  void UpdateMouse(RoutedEventArgs& args);
  void RaiseKey(RoutedEventArgs& args);
  void RaisePair(RoutedEventArgs& args, RoutedEventId preview, RoutedEventId main);
  void ReleaseOwnedElements();

  std::unique_ptr<Input::Cursors> cursors_;
  std::unique_ptr<Input::Anchors> anchors_;
  Point lastMouse_{};
  Size logicalSize_ = kDefaultLogicalSize;
  RectTemplate<float> viewport_{};
  std::multimap<float, Window*> order_;
  std::multimap<float, FrameworkElement*> popupOrder_;
  // One step of the hit test: a window, or else a popup.
  struct HitTarget {
    Window* window = nullptr;
    FrameworkElement* popup = nullptr;
  };
  // The windows and popups highest key first, as hit testing asks them:
  // every mouse move walks this flat copy instead of the tree.
  std::vector<HitTarget> topFirst_;
  void RebuildTopFirst();
};

}  // namespace Tovi::Controls
