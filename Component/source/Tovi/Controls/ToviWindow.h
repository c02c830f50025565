#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/ClassValueSlot.h"
#include "Component/source/Tovi/Controls/CancelEventArgs.h"
#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Input/CursorNames.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/PropertyReadOnly.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/SharedItemContainer.h"

namespace Tovi::Input {
class RoutedCommand;
}  // namespace Tovi::Input

namespace Tovi::Markup {
class XamlControlContainer;
}  // namespace Tovi::Markup

namespace Tovi::Controls {

// A top-level element on the desktop: placed by its own Left and Top,
// dragged and resized with the mouse, shown, hidden, activated and closed;
// it owns other windows, may be modal within a modal group, may swallow
// input, and scales its whole subtree by ToviLayoutScale. The desktop
// derives from it.
class Window : public ContentControl {
 public:
  enum PropertyId : std::int32_t {
    kLeftId = 0,
    kTopId = 1,
    kToviLeftOffsetId = 2,
    kToviTopOffsetId = 3,
    kDragModeId = 4,
    kResizeModeId = 5,
    kDialogResultId = 6,
    kOwnerId = 7,
    kIsActiveId = 8,
    kTitleId = 9,
    kLogicalFocusId = 10,
    kOwnedWindowsId = 11,
    kIsModalId = 12,
    kToviStartupHorizontalAlignmentId = 13,
    kToviStartupVerticalAlignmentId = 14,
    kToviModalOrderId = 15,
    kConsumedCommandId = 16,
    kToviIsEnableInputId = 17,
    kToviLayoutScaleId = 18,
    kToviModalGroupId = 19,
  };

  // The edge mask of a resize (HitTestResizeBorder).
  static constexpr std::uint32_t kEdgeLeft = 0x1;
  static constexpr std::uint32_t kEdgeTop = 0x2;
  static constexpr std::uint32_t kEdgeRight = 0x4;
  static constexpr std::uint32_t kEdgeBottom = 0x8;
  // Width or Height left to the layout.
  static constexpr float kAutoLength = -200000.0f;
  // The resize border, in skin pixels, of a window whose skin has no padding.
  static constexpr float kDefaultResizeBorder = 8.0f;

  Window();
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  static const DependencyPropertyInfoBase& BuildTable(StartupList& list, PropertyRegistry& registry);

  // --- values ---
  float GetLeft() const { return left_.Get(); }
  float GetTop() const { return top_.Get(); }
  float GetToviLeftOffset() const { return leftOffset_.Get(); }
  float GetToviTopOffset() const { return topOffset_.Get(); }
  DragMode GetDragMode() const { return static_cast<DragMode>(dragMode_.Get()); }
  ResizeMode GetResizeMode() const { return static_cast<ResizeMode>(resizeMode_.Get()); }
  std::int32_t GetDialogResult() const { return dialogResult_.Get(); }
  Window* GetOwner() const { return owner_.Get(); }
  bool GetIsActive() const { return isActive_.Get(); }
  const Yorb::Misc::Utf8String& GetTitle() const { return title_.Get(); }
  const Yorb::Misc::Utf8String& GetLogicalFocus() const { return logicalFocus_.Get(); }
  const std::vector<Window*>& GetOwnedWindows() const { return ownedWindows_; }
  bool GetIsModal() const { return isModal_.Get(); }
  HorizontalAlignment GetToviStartupHorizontalAlignment() const {
    return static_cast<HorizontalAlignment>(startupHorizontal_.Get());
  }
  VerticalAlignment GetToviStartupVerticalAlignment() const {
    return static_cast<VerticalAlignment>(startupVertical_.Get());
  }
  float GetToviModalOrder() const { return modalOrder_.Get(); }
  const Yorb::Misc::Utf8String& GetConsumedCommand() const { return consumedCommand_.Get(); }
  bool GetToviIsEnableInput() const { return enableInput_.Get(); }
  float GetToviLayoutScale() const { return layoutScale_.Get(); }
  std::int32_t GetToviModalGroup() const { return modalGroup_.Get(); }

  bool SetLeft(float value, ValueSource source = Local, bool notify = true) {
    return left_.Set(value, source, notify);
  }
  bool SetTop(float value, ValueSource source = Local, bool notify = true) {
    return top_.Set(value, source, notify);
  }
  bool SetToviLeftOffset(float value, ValueSource source = Local, bool notify = true) {
    return leftOffset_.Set(value, source, notify);
  }
  bool SetToviTopOffset(float value, ValueSource source = Local, bool notify = true) {
    return topOffset_.Set(value, source, notify);
  }
  bool SetDragMode(DragMode value, ValueSource source = Local, bool notify = true) {
    return dragMode_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  bool SetResizeMode(ResizeMode value, ValueSource source = Local, bool notify = true) {
    return resizeMode_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  bool SetDialogResult(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return dialogResult_.Set(value, source, notify);
  }
  // The window leaves the previous owner's owned windows and joins the new
  // owner's.
  bool SetOwner(Window* owner, ValueSource source = Local, bool notify = true);
  bool SetTitle(const Yorb::Misc::Utf8String& value, ValueSource source = Local, bool notify = true) {
    return title_.Set(value, source, notify);
  }
  bool SetLogicalFocus(const Yorb::Misc::Utf8String& value, ValueSource source = Local, bool notify = true) {
    return logicalFocus_.Set(value, source, notify);
  }
  bool SetIsModal(bool value, ValueSource source = Local, bool notify = true) {
    return isModal_.Set(value, source, notify);
  }
  bool SetToviStartupHorizontalAlignment(HorizontalAlignment value, ValueSource source = Local,
                                         bool notify = true) {
    return startupHorizontal_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  bool SetToviStartupVerticalAlignment(VerticalAlignment value, ValueSource source = Local,
                                       bool notify = true) {
    return startupVertical_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  bool SetToviModalOrder(float value, ValueSource source = Local, bool notify = true) {
    return modalOrder_.Set(value, source, notify);
  }
  bool SetConsumedCommand(const Yorb::Misc::Utf8String& value, ValueSource source = Local,
                          bool notify = true) {
    return consumedCommand_.Set(value, source, notify);
  }
  bool SetToviIsEnableInput(bool value, ValueSource source = Local, bool notify = true) {
    return enableInput_.Set(value, source, notify);
  }
  bool SetToviLayoutScale(float value, ValueSource source = Local, bool notify = true) {
    const bool written = layoutScale_.Set(value, source, notify);
    InvalidateLayoutScales();
    return written;
  }
  bool SetToviModalGroup(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return modalGroup_.Set(value, source, notify);
  }

  // --- showing, hiding, closing ---
  void Show(bool focus = true) { ShowCore(focus, false); }
  // The desktop takes the window as a child and it becomes visible and
  // active; "Shown" when it was not visible before, or always with `force`.
  void ShowCore(bool focus, bool force);
  // "Hiding", then, unless called off, the window is hidden.
  void Hide();
  // "Closing", then, unless called off, the window is deleted after the
  // frame and "Closed" is raised.
  void Close();
  // Shows the window modal and runs the host's modal steps until the
  // window is hidden or closed or the host ends the loop; answers
  // DialogResult.
  std::int32_t ShowDialog();
  // The window takes the focus its own prediction gives unless the focus
  // is within it already; answers IsActive.
  bool Activate(bool focus);
  Window* GetRootOwner();
  bool IsDesktop() const;

  // --- modal groups ---
  // The window whose modal state rules this window's input: the visible
  // modal window of group 0 with the highest order, else of the own group,
  // else the window itself.
  Window* GetModalTarget();
  Window* FindModalWindow();
  static std::size_t CountShownModalWindows();
  void FocusModalWindow();
  void RegisterModal(std::int32_t group, bool toFront);
  void UnregisterModal(std::int32_t group);
  void UpdateModalRegistration(bool toFront);
  virtual void SetModal(bool modal);

  // --- mouse ---
  // The edge mask of a point in window coordinates.
  std::uint32_t HitTestResizeBorder(const Point& point) const;
  // The hit test with the stop flag: a window whose modal target is another
  // window answers nothing and sets `stop` when the point hits it.
  InputElement* InputHitTest(const Point& point, bool& stop);
  InputElement* InputHitTest(const Point& point) override;
  // Whether a point (in the topmost ancestor's coordinates) lies in the
  // window's rectangle, cut by its clip.
  bool ContainsPoint(const Point& point) const;
  bool IsDragging() const { return (stateBits_ & kDragging) != 0; }
  // The cursor name the window's mouse handling wrote last (empty before).
  std::string_view GetCursorName() const { return lastCursor_; }
  std::uint32_t GetResizeEdges() const { return resizeEdges_; }

  // --- the frame ---
  // LocationChanged of every window queued since the last call.
  static void ProcessLocationQueue();
  // Puts ProcessLocationQueue into the thread's frame pass.
  static void InstallFramePassHook();

  // A markup file below the toolkit's root, loaded for
  // "ApplicationCommands.ShowWindow"; null for a name outside the root.
  static std::unique_ptr<Markup::XamlControlContainer> LoadWindowMarkup(const Yorb::Misc::Utf8String& name);

  // --- overrides ---
  void Initialize() override;
  void UpdateLayout(bool visible) override;
  DependencyObject* GetNavigationScope() const override { return const_cast<Window*>(this); }
  float GetLayoutScale() const override;
  float GetSkinScale() const override;
  float GetMarginScale() const override;
  Size MeasureCore(const Size& available) override;
  void ArrangeCore(const RectTemplate<float>& finalRect) override;
  void OnIsKeyboardFocusWithinChanged(bool within) override;
  void InvokeEvent(RoutedEventArgs& args) override;
  void OnPreviewPadChange(RoutedEventArgs& args) override;
  void OnPreviewMouseWheel(RoutedEventArgs& args) override;
  void OnMouseMove(RoutedEventArgs& args) override;
  void OnPreviewMouseMove(RoutedEventArgs& args) override;
  void OnPreviewKeyUp(RoutedEventArgs& args) override;
  void OnPreviewKeyDown(RoutedEventArgs& args) override;
  void OnPreviewMouseDown(RoutedEventArgs& args) override;
  void OnPreviewMouseUp(RoutedEventArgs& args) override;
  void OnMouseLeftButtonDown(RoutedEventArgs& args) override;
  void OnMouseLeftButtonUp(RoutedEventArgs& args) override;
  void OnPreviewGotKeyboardFocus(RoutedEventArgs& args) override;
  void OnPreviewMouseEnter(RoutedEventArgs& args) override;
  void OnPreviewMouseLeave(RoutedEventArgs& args) override;
  void OnExecuted(RoutedEventArgs& args) override;

  // --- the desktop's part (the desktop overrides these) ---
  // Takes a shown window as its child.
  virtual void AddWindowChild(Window& window) { static_cast<void>(window); }
  // Enters the window in the drawing and hit-test order under `order`.
  virtual void EnterWindowOrder(Window& window, float order) {
    static_cast<void>(window);
    static_cast<void>(order);
  }
  virtual void LeaveWindowOrder(Window& window) { static_cast<void>(window); }
  // The same for top-level content that is no window (a popup): entered
  // again under its new order each time it moves, left when it goes.
  virtual void EnterPopupOrder(FrameworkElement& popup, float order) {
    static_cast<void>(popup);
    static_cast<void>(order);
  }
  virtual void LeavePopupOrder(const FrameworkElement& popup) { static_cast<void>(popup); }

 protected:
  virtual void OnActivated();
  virtual void OnDeactivated();
  virtual void OnClosed();
  virtual void OnClosing(CancelEventArgs& args);
  virtual void OnLocationChanged();
  virtual void OnHiding(CancelEventArgs& args);

  void OnVisualParentChanged(Media::Visual* oldParent, Media::Visual* newParent) override;
  void OnDrawOrderChanged(Media::Visual* parent) override;

  // The pointer's position in this window's coordinates for a mouse event.
  virtual Point GetPointerPosition(const RoutedEventArgs& args) const;

 private:
  static constexpr std::uint8_t kResized = 0x02;
  static constexpr std::uint8_t kStartupAlignment = 0x04;
  static constexpr std::uint8_t kDragging = 0x08;

  static const DependencyProperty& RecordOf(PropertyId id);
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  void OnWindowPropertyChanged(PropertyId id);
  template <class Value>
  using Slot = ClassValueSlot<Window, PropertyId, &Window::RecordOf, &Window::OnWindowPropertyChanged, Value>;

  void RaiseWindowEvent(RoutedEventId id);
  bool RaiseCancelEvent(RoutedEventId id);
  void ClearVisibleFlag();
  void DestroyDeferred();
  // Stops the route of an event while input is switched off.
  bool GateInput(RoutedEventArgs& args);
  void UpdateCursor(Input::CursorShape shape);
  Input::CursorShape RestingCursor() const;
  void RebuildConsumedCommands();
  void ReleaseConsumedCommands();
  void ShowWindowMarkup(const Yorb::Misc::Utf8String& name);
  void BringForwardAndFocus(Window& window);
  Window* DesktopParent() const;

  std::vector<Window*> ownedWindows_;
  Slot<PropertyFloat> left_{*this, kLeftId, 0.0f};
  Slot<PropertyFloat> top_{*this, kTopId, 0.0f};
  Slot<PropertyFloat> leftOffset_{*this, kToviLeftOffsetId, 0.0f};
  Slot<PropertyFloat> topOffset_{*this, kToviTopOffsetId, 0.0f};
  Slot<PropertyEnum<kDragModeText>> dragMode_{*this, kDragModeId,
                                              static_cast<std::uint8_t>(DragMode::CanDrag)};
  Slot<PropertyEnum<kResizeModeText>> resizeMode_{*this, kResizeModeId,
                                                  static_cast<std::uint8_t>(ResizeMode::CanResize)};
  Slot<PropertyInt> dialogResult_{*this, kDialogResultId, 0};
  PropertyPointer<Window> owner_{*this, RecordOf(kOwnerId), nullptr};
  Slot<PropertyBool> isActive_{*this, kIsActiveId, false, true};
  Slot<PropertyString> title_{*this, kTitleId, Yorb::Misc::Utf8String()};
  Slot<PropertyString> logicalFocus_{*this, kLogicalFocusId, Yorb::Misc::Utf8String()};
  PropertyReadOnly<Window> ownedWindowsValue_{*this, RecordOf(kOwnedWindowsId), ownedWindows_};
  Slot<PropertyBool> isModal_{*this, kIsModalId, false};
  Slot<PropertyHorizontalAlignment> startupHorizontal_{*this, kToviStartupHorizontalAlignmentId,
                                                       static_cast<std::uint8_t>(HorizontalAlignment::Left)};
  Slot<PropertyVerticalAlignment> startupVertical_{*this, kToviStartupVerticalAlignmentId,
                                                   static_cast<std::uint8_t>(VerticalAlignment::Top)};
  Slot<PropertyFloat> modalOrder_{*this, kToviModalOrderId, 0.0f};
  Slot<PropertyString> consumedCommand_{*this, kConsumedCommandId, Yorb::Misc::Utf8String()};
  Slot<PropertyBool> enableInput_{*this, kToviIsEnableInputId, true};
  Slot<PropertyFloat> layoutScale_{*this, kToviLayoutScaleId, 1.0f};
  Slot<PropertyInt> modalGroup_{*this, kToviModalGroupId, 0};

  SharedItemContainer<Input::RoutedCommand> consumedCommands_;
  // The commands this window made by name; it gives its use back.
  std::vector<Yorb::Misc::Utf8String> madeCommands_;
  // The markup the window loaded for ShowWindow; it lives with the window.
  std::vector<std::unique_ptr<Markup::XamlControlContainer>> loadedMarkup_;

  // Resize and drag: the size a resize step writes, the size the latest
  // step started from, the press position in window coordinates.
  Size resizeSize_{};
  Size resizeStart_{};
  Point pressPosition_{};
  // A modal loop's flag and result, null outside ShowDialog.
  bool* visibleFlag_ = nullptr;
  std::int32_t* dialogResultOut_ = nullptr;
  // Set by the destructor while a modal loop runs: a frame inside a modal
  // step may delete the closed window under its own ShowDialog.
  bool* destroyedFlag_ = nullptr;
  std::int32_t registeredGroup_ = 0;
  bool registered_ = false;
  std::int32_t showDepth_ = 0;
  std::uint32_t resizeEdges_ = 0;
  const char* lastCursor_ = "";
  std::uint8_t stateBits_ = kStartupAlignment;
};

}  // namespace Tovi::Controls
