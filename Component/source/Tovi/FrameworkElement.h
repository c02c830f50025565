#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Component/source/Tovi/ClassValueSlot.h"
#include "Component/source/Tovi/IEnumerator.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/SharedItemContainer.h"
#include "Component/source/Tovi/SkinParts.h"
#include "Component/source/Tovi/SmallList.h"
#include "Component/source/Tovi/UIElement.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi {

class DrawingContext;
class IElementStyle;

// The toolkit's element base. It carries run-time type information, so a
// typed downcast (dynamic_cast) of an element to one of its classes answers
// null for an element of another class. Elements form the logical tree (the
// tree of markup nesting): one parent and an ordered vector of unowned
// children, which layout, value inheritance and name lookup follow.
// On top of the element layer it adds the layout properties (sizes, limits,
// margin, alignments) and its side of measuring and arranging, the skin
// and style names the host draws it with, resources, and the default input
// behaviour and element commands.
class FrameworkElement : public UIElement {
 public:
  // The logical children in the order they joined; most elements have one
  // or two, kept in place.
  using LogicalChildList = SmallList<FrameworkElement*, 2>;

  // The element's own cursor over its children. There is one per element,
  // so two walks of the same element's children must not nest; where
  // handlers may run during a walk, use a LogicalTreeHelper instead. A
  // position the vector no longer reaches answers null.
  class LogicalChildrenList final : public Collections::IEnumerator<FrameworkElement> {
   public:
    explicit LogicalChildrenList(const LogicalChildList& children) : children_(&children) {}

    FrameworkElement* Current() const override;
    bool MoveNext() override;
    void Reset() override { position_ = kBeforeFirst; }

   private:
    static constexpr std::int32_t kBeforeFirst = -1;

    const LogicalChildList* children_;
    std::int32_t position_ = kBeforeFirst;
  };

  // Ids of the class's properties (those of its table's records).
  enum PropertyId : std::int32_t {
    kParentId = 1,
    kActualHeightId = 2,
    kActualWidthId = 3,
    kHeightId = 4,
    kWidthId = 5,
    kHorizontalAlignmentId = 6,
    kVerticalAlignmentId = 7,
    kMaxHeightId = 8,
    kMaxWidthId = 9,
    kMinHeightId = 10,
    kMinWidthId = 11,
    kMarginId = 12,
    kCursorId = 13,
    kAnchorId = 14,
    kStyleId = 15,
    kIsScrollContentPanelId = 16,
    kDataContextId = 17,
    kToviSkinStatusId = 18,
    kToviImagePartsIndexId = 19,
    kToviStyleControlNameId = 20,
    kToviStyleFileId = 21,
    kToviStyleId = 22,
    kToviSkinDirectId = 23,
    kToviSkinIsVisibleId = 24,
  };

  // Skin states the element reports to its drawing context.
  static constexpr std::int32_t kSkinNormal = 0;
  static constexpr std::int32_t kSkinPressed = 1;
  static constexpr std::int32_t kSkinDisabled = 2;
  static constexpr std::int32_t kSkinFocused = 3;
  static constexpr std::int32_t kSkinHover = 4;
  static constexpr std::int32_t kSkinReserved = 5;
  static constexpr std::int32_t kSkinAnchored = 6;

  // The scales at the top of a tree (windows set their own).
  static constexpr float kRootLayoutScale = 1.0f;
  static constexpr float kRootSkinScale = 0.8f;
  static constexpr float kRootMarginScale = 1.0f;
  // The skin size an element starts with.
  static constexpr float kDefaultSkinExtent = 16.0f;
  // The type name every window class's path carries.
  static constexpr std::string_view kWindowTypeName = "Window";

  FrameworkElement();
  ~FrameworkElement() override;

  // Builds the class's table into the toolkit's start-up list.
  static const DependencyPropertyInfoBase& BuildTable(StartupList& list, PropertyRegistry& registry);

  DependencyObject* GetParent() const override { return parent_; }
  DependencyObject* GetChild(int index) const override;
  int GetChildrenCount() const override { return static_cast<int>(children_.size()); }

  // Makes `child` the last logical child (detaching it from an old parent
  // first) and lets it inherit this element's values. Nothing when the child
  // is this element, already this element's child, or one of its ancestors
  // (the tree would become a cycle).
  void AddLogicalChild(FrameworkElement& child);
  // False (and nothing changes) when `child` is not in the vector.
  bool RemoveLogicalChild(FrameworkElement& child);
  void RemoveAllLogicalChildren();

  int GetLogicalChildCount() const { return static_cast<int>(children_.size()); }
  // Null for an index outside the vector.
  FrameworkElement* GetLogicalChild(int index) const;
  // `child` when it is in the vector, else null.
  FrameworkElement* ContainsLogicalChild(const FrameworkElement* child) const;
  Collections::IEnumerator<FrameworkElement>& GetLogicalChildren() { return childrenList_; }
  // The live vector, for walks that keep their own copy.
  const LogicalChildList& GetLogicalChildVector() const { return children_; }
  // For classes that rebuild their vector: neither touches the parent slots
  // or notifies anyone; the class puts every child back.
  void ClearLogicalChildVector() { children_.clear(); }
  void AppendLogicalChildRaw(FrameworkElement& child) {
    children_.push_back(&child);
    mayListChildTwice_ = true;
  }

  // Among the children, their children and so on (not this element).
  bool IsLogicalDescendant(const FrameworkElement* element) const;
  // On the parent chain (not this element).
  bool HasLogicalAncestor(const FrameworkElement* element) const;
  // The first element up this element's parent chain (this one excluded)
  // that is `element`'s input element, else null.
  FrameworkElement* FindLogicalAncestor(const InputElement* element) const;
  // Final: the measure queue's look down the children relies on the
  // parent slot being the logical parent.
  FrameworkElement* GetLogicalParent() const final { return parent_; }
  // Looks down a few levels of logical children; a larger subtree answers
  // true.
  bool MayHaveMeasureRequestsBelow(const MeasureQueue& queue) const override;

  // The name a content presenter is found by when none is given.
  static constexpr const char* kDefaultContentSource = "Content";
  // The content presenter whose content-source name is `name` (ASCII case
  // ignored; empty stands for kDefaultContentSource): this element when it
  // is one, else the first one depth-first among the logical children in
  // order. A content control below this element is not looked into: its
  // presenters show its own content. Null when there is none.
  FrameworkElement* FindContentPresenter(std::string_view name = {}) const;
  // A content presenter's content-source name; null for other elements.
  virtual const Yorb::Misc::Utf8String* GetContentSourceName() const { return nullptr; }
  // Whether the element shows content of its own through the presenters
  // of its subtree (a content control).
  virtual bool IsContentControl() const { return false; }
  FrameworkElement* AsFrameworkElement() override { return this; }

  // Tells the element about a child that joined (added) or left (removed).
  virtual void OnLogicalChildrenChanged(FrameworkElement* added, FrameworkElement* removed);
  // Runs on the element after its parent changed.
  virtual void OnParentChanged(FrameworkElement* oldParent);

  // --- property values ---
  const Thickness& GetMargin() const { return margin_.Get(); }
  float GetActualWidth() const { return actualWidth_.Get(); }
  float GetActualHeight() const { return actualHeight_.Get(); }
  float GetWidth() const { return width_.Get(); }
  float GetHeight() const { return height_.Get(); }
  float GetMaxWidth() const { return maxWidth_.Get(); }
  float GetMaxHeight() const { return maxHeight_.Get(); }
  float GetMinWidth() const { return minWidth_.Get(); }
  float GetMinHeight() const { return minHeight_.Get(); }
  HorizontalAlignment GetHorizontalAlignment() const {
    return static_cast<HorizontalAlignment>(horizontalAlignment_.Get());
  }
  VerticalAlignment GetVerticalAlignment() const {
    return static_cast<VerticalAlignment>(verticalAlignment_.Get());
  }
  DependencyObject* GetCursor() const { return cursor_.Get(); }
  DependencyObject* GetAnchor() const { return anchor_.Get(); }
  DependencyObject* GetStyle() const { return style_.Get(); }
  bool GetIsScrollContentPanel() const { return isScrollContentPanel_.Get(); }
  DependencyObject* GetDataContext() const { return dataContext_.Get(); }
  std::int32_t GetToviSkinStatus() const { return skinStatus_.Get(); }
  std::int32_t GetToviImagePartsIndex() const { return imagePartsIndex_.Get(); }
  const Yorb::Misc::Utf8String& GetToviStyleControlName() const { return styleControlName_.Get(); }
  const Yorb::Misc::Utf8String& GetToviStyleFile() const { return styleFile_.Get(); }
  const Yorb::Misc::Utf8String& GetToviStyle() const { return styleName_.Get(); }
  const Yorb::Misc::Utf8String& GetToviSkinDirect() const { return skinDirect_.Get(); }
  bool GetToviSkinIsVisible() const { return skinIsVisible_.Get(); }
  // The state byte of a property's value; 0 for an id the class lacks.
  std::uint8_t GetPropertyState(PropertyId id) const;

  // Setters (value, source, notify); true when the write was accepted.
  bool SetMargin(const Thickness& value, ValueSource source = Local, bool notify = true) {
    if (notify && TakesQuietChanges()) {
      return SetMarginQuietly(value, source);
    }
    return margin_.Set(value, source, notify);
  }
  bool SetWidth(float value, ValueSource source = Local, bool notify = true) {
    return width_.Set(value, source, notify);
  }
  bool SetHeight(float value, ValueSource source = Local, bool notify = true) {
    return height_.Set(value, source, notify);
  }
  bool SetMaxWidth(float value, ValueSource source = Local, bool notify = true) {
    return maxWidth_.Set(value, source, notify);
  }
  bool SetMaxHeight(float value, ValueSource source = Local, bool notify = true) {
    return maxHeight_.Set(value, source, notify);
  }
  bool SetMinWidth(float value, ValueSource source = Local, bool notify = true) {
    return minWidth_.Set(value, source, notify);
  }
  bool SetMinHeight(float value, ValueSource source = Local, bool notify = true) {
    return minHeight_.Set(value, source, notify);
  }
  bool SetHorizontalAlignment(HorizontalAlignment value, ValueSource source = Local, bool notify = true) {
    return horizontalAlignment_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  bool SetVerticalAlignment(VerticalAlignment value, ValueSource source = Local, bool notify = true) {
    return verticalAlignment_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  bool SetCursor(DependencyObject* value, ValueSource source = Local, bool notify = true) {
    return cursor_.Set(value, source, notify);
  }
  // The local "Cursor" write of a shape name, as the text write does it but
  // without looking the property up by its name (windows set their cursor
  // on every mouse move).
  bool SetCursorByName(const char* name);
  // The same write for the shape at `index` of the cursor set's name table,
  // whose name is `name`, without comparing names.
  bool SetCursorByShape(std::int32_t index, const char* name);
  bool SetAnchor(DependencyObject* value, ValueSource source = Local, bool notify = true) {
    return anchor_.Set(value, source, notify);
  }
  // The element owns a style set through this setter: a replaced one, and
  // the last one when the element dies, are deleted.
  bool SetStyle(DependencyObject* value, ValueSource source = Local, bool notify = true) {
    if (value != nullptr) {
      MarkTriggerScope();
    }
    const bool accepted = style_.Set(value, source, notify);
    TakeElementStyle();
    return accepted;
  }
  bool SetIsScrollContentPanel(bool value, ValueSource source = Local, bool notify = true) {
    return isScrollContentPanel_.Set(value, source, notify);
  }
  bool SetDataContext(DependencyObject* value, ValueSource source = Local, bool notify = true) {
    return dataContext_.Set(value, source, notify);
  }
  bool SetToviSkinStatus(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return skinStatus_.Set(value, source, notify);
  }
  bool SetToviImagePartsIndex(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return imagePartsIndex_.Set(value, source, notify);
  }
  bool SetToviStyleControlName(const Yorb::Misc::Utf8String& value, ValueSource source = Local,
                               bool notify = true) {
    return styleControlName_.Set(value, source, notify);
  }
  bool SetToviStyleFile(const Yorb::Misc::Utf8String& value, ValueSource source = Local, bool notify = true) {
    return styleFile_.Set(value, source, notify);
  }
  bool SetToviStyle(const Yorb::Misc::Utf8String& value, ValueSource source = Local, bool notify = true) {
    return styleName_.Set(value, source, notify);
  }
  bool SetToviSkinDirect(const Yorb::Misc::Utf8String& value, ValueSource source = Local,
                         bool notify = true) {
    return skinDirect_.Set(value, source, notify);
  }
  bool SetToviSkinIsVisible(bool value, ValueSource source = Local, bool notify = true) {
    return skinIsVisible_.Set(value, source, notify);
  }
  // Sets ToviStyleControlName of the element `path` names from `element`
  // (searching upward; the element itself for an empty path); nothing when
  // none is found. A name beginning with '@' is a resource reference.
  static void SetStyleControlName(FrameworkElement& element, const Yorb::Misc::Utf8String& name,
                                  std::string_view path = {});

  // --- scales and sizes ---
  // The parent's answers; windows set their own for their subtree. The
  // layout scale is asked on every measure and arrange, so the element keeps
  // its parent's answer until InvalidateLayoutScales.
  virtual float GetLayoutScale() const;
  virtual float GetSkinScale() const;
  virtual float GetMarginScale() const;
  // Every kept layout scale is asked again: called when a parent link, a
  // window's own scale or the desktop's factors change (any thread).
  static void InvalidateLayoutScales() { layoutScaleGeneration_.fetch_add(1, std::memory_order_relaxed); }
  // The scale the element's content is laid out with.
  float GetContentScale() const { return GetLayoutScale(); }
  // Margin times the margin scale, each side truncated toward zero.
  const Thickness& GetScaledMargin() const { return scaledMargin_; }
  const Size& GetSkinSize() const { return skinBaseSize_; }
  const Thickness& GetSkinPadding() const { return skinPadding_; }
  // The skin size less its padding, times the skin scale: the least room
  // the element's skin needs.
  const Size& GetSkinContentSize() const { return skinContentSize_; }
  void SetSkinSize(const Size& size);
  void SetSkinPadding(const Thickness& padding);
  virtual void UpdateScaledSizes();
  // New scaled sizes here, and a new layout of the whole subtree.
  void InvalidateLayoutTree();
  // The skin's base size (the least room the element's content starts
  // from, before padding and scale): a changed size measures again.
  void SetBaseContentSize(float width, float height);
  // The element and every logical descendant measure, arrange and draw
  // again at the next frame; their scaled sizes stay as they are.
  void InvalidateTree();

  // --- layout ---
  Size MeasureCore(const Size& available) override;
  void ArrangeCore(const RectTemplate<float>& finalRect) override;
  void OnChildDesiredSizeChanged(UIElement& child) override;
  void UpdateLayout(bool visible) override;
  void OnFocusabilityChanged() override;
  // The children's share of measuring: the skin's content size grown to
  // the largest child measured within `constraint`.
  virtual Size MeasureOverride(const Size& constraint);
  // Every child in (0, 0, size); the size is kept.
  virtual Size ArrangeOverride(const Size& size);
  virtual void OnLogicalChildSizeChanged(FrameworkElement& child);
  // Asks the parent to look at this element's size again at the frame: the
  // element joins the thread's child-size queue, unless it has no parent,
  // the parent is being arranged or is the desktop's root.
  void QueueChildSizeNotification();

  // --- the frame pass ---
  // Applies the style of every queued element, front first.
  static void ProcessStyleQueue();
  // Render sizes from the actual sizes, then each queued child's parent
  // looks at its size; answers whether the child-size queue was empty at
  // the start.
  static bool ProcessSizeQueues();

  // --- styles and skins ---
  // The element joins the thread's style queue once.
  void QueueStyleApplication();
  // Sizes the skin by the style the element's names choose in its style
  // set; nothing without a style set.
  void ApplyStyle();
  void ReleaseStyleSet();
  const StyleSet* GetStyleSet() const { return styleSet_.get(); }
  // Skin padding and size from the parts of an applied style.
  virtual void ApplySkinParts(const SkinPartSlots& parts);
  // Whether a part with piece counts the extent rule does not know was met.
  bool HasUnusualSkinPieces() const { return unusualSkinPieces_; }
  // Whether the applied style has a focused skin.
  bool HasFocusSkin() const { return (frameworkFlags_ & kHasFocusPart) != 0; }
  void SetPressed(bool pressed);
  bool IsPressed() const { return (frameworkFlags_ & kPressed) != 0; }
  // Works out the skin state (the request decides between equally likely
  // states) and writes it to ToviSkinStatus.
  void UpdateSkinStatus(std::int32_t request);
  // Whether the element may choose its own skin state and parts (no Style,
  // or a Style that lets it).
  bool MayChooseOwnSkin() const;
  // Loads the Style's markup (once) and walks the logical children.
  virtual void ApplyTemplateTree();
  // The Style's markup is applied once the element is initialised.
  void OnInitialized() override;

  // --- resources ---
  // The first resource whose name is `key`, else the parent's answer.
  Object* FindResource(std::string_view key) const override;
  // A resource the element does not own: it must outlive the element or be
  // removed first.
  void AddResource(DependencyObject& resource);
  void AddResource(std::unique_ptr<DependencyObject> resource);
  // The resources in the order they were added.
  std::vector<DependencyObject*> GetResources() const;
  // Deletes the owned ones.
  void ClearResources();
  // False when the element does not hold it; an owned one is deleted.
  bool RemoveResource(const DependencyObject* resource);

  // --- resource dictionaries ---
  // Appends a resource dictionary (a shared item), which the list owns from
  // then on; the list is made on first use. Template look-ups search the
  // dictionaries of an element and its ancestors in list order.
  void AddResourceDictionary(ResourceDictionaryItem& dictionary);
  // The element's dictionaries; null before the first was added.
  const SharedItemContainer<ResourceDictionaryItem>* GetResourceDictionaries() const {
    return dictionaries_.get();
  }

  // The root of the markup that made this element (set by the markup
  // container); null for elements made in code.
  DependencyObject* GetTemplatedParent() const override { return markupRoot_; }
  void SetMarkupRoot(DependencyObject* root) { markupRoot_ = root; }
  void Initialize() override;
  bool IsFrameworkInitialized() const { return (frameworkFlags_ & kInitialized) != 0; }

  // --- geometry ---
  // (0, 0, ActualWidth, ActualHeight), within the scroll owner's view for a
  // scroll content panel; with `clip`, within the element's visible part.
  virtual RectTemplate<float> GetBoundsRect(bool clip) const;
  // The left edge, halfway down the bounds.
  Point GetNavigationPoint(bool clip) const;
  // The navigation point in desktop coordinates.
  Point GetAnchorPosition() const;
  virtual void BringIntoView(const RectTemplate<float>& rect);
  void BringIntoView();
  virtual DependencyObject* GetNavigationScope() const;
  virtual FrameworkElement* GetScrollOwner() const;
  virtual FrameworkElement* GetScrollContentPresenter() const;
  virtual const char* GetContentPropertyName() const { return "LogicalChildren"; }
  virtual bool IsTabStop() const { return true; }
  virtual std::int32_t GetTabIndex() const { return 1; }
  // Where a tab request entering this element lands in its place (a
  // control that is one tab stop made of several parts names the part);
  // null: the toolkit's own order. An element that names a target is left
  // as a whole by a tab from inside it.
  virtual FrameworkElement* GetTabTarget(int /*request*/) const { return nullptr; }
  // The nearest window on the parent chain, this element included.
  FrameworkElement* GetContainingWindow() const;
  static bool IsWindow(const DependencyObject* element);

  // --- input ---
  // Focus navigation; a request without a wrap flag does not wrap.
  InputElement* PredictFocus(int request) override { return PredictFocus(request, false); }
  virtual InputElement* PredictFocus(int request, bool wrap);
  using InputElement::MoveFocus;
  // Focuses the element `PredictFocus` answers; false when none.
  bool MoveFocus(int request, bool wrap);
  void InvokeEvent(RoutedEventArgs& args) override;
  void OnMouseEnter(RoutedEventArgs& args) override;
  void OnMouseLeave(RoutedEventArgs& args) override;
  void OnGotAnchor(RoutedEventArgs& args) override;
  void OnLostAnchor(RoutedEventArgs& args) override;
  void OnGotKeyboardFocus(RoutedEventArgs& args) override;
  void OnLostKeyboardFocus(RoutedEventArgs& args) override;
  void OnGotFocus(RoutedEventArgs& args) override;
  void OnPreviewMouseLeftButtonDown(RoutedEventArgs& args) override;
  void OnPreviewMouseRightButtonDown(RoutedEventArgs& args) override;
  void OnExecuted(RoutedEventArgs& args) override;
  void OnIsEnabledChanged() override;
  // The keyboard focus entered or left this element's subtree: a focus
  // waiting to be given is dropped.
  void OnIsKeyboardFocusWithinChanged(bool within) override;
  void SetPendingFocus(InputElement* element) { pendingFocus_ = element; }
  InputElement* GetPendingFocus() const { return pendingFocus_; }
  // A property write a command asks for: by name through the class
  // tables, at the local level; attached names, read-only values and
  // object references the thread has not registered are refused.
  bool SetPropertyFromCommand(std::string_view name, const Yorb::Misc::Utf8String& text);

  // A requeueing change (visibility) puts the element on the thread's
  // deferred queue and tells its parent; then the element's layout
  // requests.
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 protected:
  virtual void OnCursorChanged() {}
  virtual void OnToviStyleFileChanged() {}
  virtual void OnToviStyleChanged() {}
  // A click on the element: focuses it, or the element navigation picks
  // for it when it cannot take the focus itself.
  virtual void FocusOnClick();
  // The triggers of the element's style, offered the event unless it is
  // handled; true when one fired.
  virtual bool EvaluateEventTriggers(RoutedEventArgs& args);
  // Whether the style has triggers, which may watch the element's changes.
  bool HearsOwnPropertyChanges() const override;
  // The requeue of a MetaRequeue change, then UIElement's requests.
  void RequestLayoutForChange(std::uint32_t flags) override;

  // Takes `child` out of this element's visual and logical children. False,
  // touching nothing, when it is no logical child any more (it moved on, or
  // was destroyed: a dying element leaves its parent's vector), so a stale
  // address is never followed; the caller then skips its own clean-up too.
  bool DetachChild(FrameworkElement* child);
  // Final: the hit searches rely on every hit lying inside the actual size.
  void HitTestCore(const Media::PointHitTestParameters& parameters, Media::PointHitTestResult& result) final;
  // For containers that are never themselves found at a point (only their
  // children are).
  void SetHitsOwnArea(bool hits) { hitsOwnArea_ = hits; }
  void OnVisualParentChanged(Media::Visual* oldParent, Media::Visual* newParent) override;
  void OnDrawingContextAttached(DrawingContext* context, DrawingContext* previous) override;
  void OnDrawingContextCreated(DrawingContext* context) override;

 private:
  static const DependencyProperty& RecordOf(PropertyId id);

  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  bool SetStyleFromText(const Yorb::Misc::Utf8String& text, ValueSource source);

  // The class's change handling by id.
  void OnFrameworkPropertyChanged(PropertyId id);
  // The class's value slots: the class's handling by id follows each
  // notified change.
  template <class Value>
  using Slot = ClassValueSlot<FrameworkElement, PropertyId, &FrameworkElement::RecordOf,
                              &FrameworkElement::OnFrameworkPropertyChanged, Value>;
  // Pushes one skin value to the drawing context, when there is one.
  void PushSkinValue(PropertyId id);
  DrawingContext* LiveDrawingContext();
  void UpdateLogicalContextLink();
  // The arrange step's write of the actual size, past the read-only guard.
  void SetActualSize(float width, float height);
  // What a new actual size asks of the element once both values are
  // written: the render-size entry, a redraw and the visual bounds.
  void OnActualSizeChanged();
  void UpdateScaledMargin();
  // A notified Margin write that `TakesQuietChanges` lets skip the chain:
  // the record's requests and the scaled margin, as the chain and the
  // class's handling by id would do them.
  bool SetMarginQuietly(const Thickness& value, ValueSource source);
  // FrameworkElement's part of a change's requests: a MetaRequeue change
  // requeues the element and tells its parent.
  void RequeueFor(std::uint32_t flags);
  void UpdateSkinContentSize();
  void LoadStyleSet();
  // Applies the Style's markup unless it was (see IElementStyle).
  void ApplyStyleMarkup();
  // Keeps the Style's element face, found once per written style rather
  // than on every event and change.
  void TakeElementStyle();
  // Tells the host whether text input goes through the input method while
  // this element has the keyboard focus.
  void TellInputMethodState();

  // The element's handling of a new parent slot: a new measure, the
  // drawing contexts' logical link, then OnParentChanged.
  void NotifyParentChanged(FrameworkElement* oldParent);

  static constexpr std::uint8_t kPressed = 0x01;
  static constexpr std::uint8_t kInitialized = 0x02;
  static constexpr std::uint8_t kHasFocusPart = 0x04;
  // Set while SetActualSize writes both values: their change handling
  // leaves the visual bounds to it, which writes them once.
  static constexpr std::uint8_t kWritingActualSize = 0x08;

  struct Resource {
    DependencyObject* object = nullptr;
    bool owned = false;
  };

  Slot<PropertyValue<Thickness>> margin_{*this, kMarginId, Thickness{}};
  // Read-only: only the arrange step writes them.
  Slot<PropertyFloat> actualHeight_{*this, kActualHeightId, 0.0f, true};
  Slot<PropertyFloat> actualWidth_{*this, kActualWidthId, 0.0f, true};
  Slot<PropertyFloat> height_{*this, kHeightId, kAutoLength};
  Slot<PropertyFloat> width_{*this, kWidthId, kAutoLength};
  Slot<PropertyFloat> maxHeight_{*this, kMaxHeightId, kInfiniteLength};
  Slot<PropertyFloat> maxWidth_{*this, kMaxWidthId, kInfiniteLength};
  Slot<PropertyFloat> minHeight_{*this, kMinHeightId, 0.0f};
  Slot<PropertyFloat> minWidth_{*this, kMinWidthId, 0.0f};
  FrameworkElement* parent_ = nullptr;
  // The toolkit's default cursor comes with the cursor element; until then
  // no cursor is set.
  Slot<PropertyPointer<DependencyObject>> cursor_{*this, kCursorId, nullptr};
  Slot<PropertyPointer<DependencyObject>> anchor_{*this, kAnchorId, nullptr};
  Slot<PropertyPointer<DependencyObject>> style_{*this, kStyleId, nullptr, true};
  // The face of style_ (null without one or when it has none).
  IElementStyle* elementStyle_ = nullptr;
  Slot<PropertyBool> isScrollContentPanel_{*this, kIsScrollContentPanelId, false};
  Slot<PropertyPointer<DependencyObject>> dataContext_{*this, kDataContextId, nullptr};
  Slot<PropertyInt> skinStatus_{*this, kToviSkinStatusId, 0};
  Slot<PropertyInt> imagePartsIndex_{*this, kToviImagePartsIndexId, 0};
  Slot<PropertyString> styleControlName_{*this, kToviStyleControlNameId};
  Slot<PropertyString> styleName_{*this, kToviStyleId};
  Slot<PropertyString> styleFile_{*this, kToviStyleFileId};
  Slot<PropertyString> skinDirect_{*this, kToviSkinDirectId};
  Slot<PropertyHorizontalAlignment> horizontalAlignment_{
      *this, kHorizontalAlignmentId, static_cast<std::uint8_t>(HorizontalAlignment::Stretch)};
  Slot<PropertyVerticalAlignment> verticalAlignment_{*this, kVerticalAlignmentId,
                                                     static_cast<std::uint8_t>(VerticalAlignment::Stretch)};
  Slot<PropertyBool> skinIsVisible_{*this, kToviSkinIsVisibleId, true};

  LogicalChildList children_;
  LogicalChildrenList childrenList_{children_};
  bool hitsOwnArea_ = true;
  Size skinBaseSize_{kDefaultSkinExtent, kDefaultSkinExtent};
  Size skinContentSize_{kDefaultSkinExtent * kRootSkinScale, kDefaultSkinExtent* kRootSkinScale};
  Thickness skinPadding_{};
  std::shared_ptr<const StyleSet> styleSet_;
  // The animation skins this element was sized by, played from its first
  // measure of each (made by the style set when one is measured).
  SkinPlaybackSlot skinPlayback_;
  Thickness scaledMargin_{};
  std::unique_ptr<std::vector<Resource>> resources_;
  std::unique_ptr<SharedItemContainer<ResourceDictionaryItem>> dictionaries_;
  DependencyObject* markupRoot_ = nullptr;
  InputElement* pendingFocus_ = nullptr;
  std::uint8_t frameworkFlags_ = 0;
  bool unusualSkinPieces_ = false;
  // Set once a child was appended raw: only then may the child vector hold
  // one child twice, and removals must find the first copy.
  bool mayListChildTwice_ = false;
  // The parent's layout scale as last asked, valid while the generation is
  // the one it was asked in.
  static inline std::atomic<std::uint64_t> layoutScaleGeneration_{1};
  mutable std::uint64_t layoutScaleStamp_ = 0;
  mutable float keptLayoutScale_ = kRootLayoutScale;
  // The element's places in the thread's render-size and style lists.
  ElementSlot renderSizeLink_;
  ElementSlot styleLink_;

  friend struct RenderSizeLink;
  friend struct StyleLink;
};

struct RenderSizeLink {
  static ElementSlot& Of(FrameworkElement& element) { return element.renderSizeLink_; }
  static const ElementSlot& Of(const FrameworkElement& element) { return element.renderSizeLink_; }
};

struct StyleLink {
  static ElementSlot& Of(FrameworkElement& element) { return element.styleLink_; }
  static const ElementSlot& Of(const FrameworkElement& element) { return element.styleLink_; }
};

}  // namespace Tovi
