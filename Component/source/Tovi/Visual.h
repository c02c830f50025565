#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/HitTestParameters.h"
#include "Component/source/Tovi/PointHitTestResult.h"
#include "Component/source/Tovi/SmallList.h"
#include "Component/source/Tovi/Transform.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi {

class DrawingContext;
class FrameworkElement;
class InputElement;
class UIElement;

namespace Media {

// Text form of a point property: the two-float text.
struct PointTraits {
  static constexpr const char* kTypeName = "Point";
  static Point Parse(const char* text) { return ParsePoint(text); }
  static void Format(const Point& value, Yorb::Misc::Utf8String& out) { FormatPoint(value, out); }
};

class Visual;

// The visual parent as a property value; it has no text form.
struct VisualParentTraits {
  static constexpr const char* kTypeName = "Visual";
};

// The part of every element that the host draws: the visual parent and
// children, the visual properties, and one host drawing context that
// mirrors those properties. The toolkit never draws itself.
class Visual : public DependencyObject {
 public:
  // Indices of the class's properties.
  enum PropertyIndex : std::int32_t {
    kOffset = 0,
    kChildrenCount,
    kParent,
    kTransform,
    kOpacity,
    kOpacityRed,
    kOpacityGreen,
    kOpacityBlue,
    kClip,
    kVisibility,
    kBounds,
    kDrawOrder,
    kPropertyCount,
  };

  // `owner` is the element's input-element part, handed to the host when a
  // drawing context is made for it.
  explicit Visual(InputElement* owner = nullptr);
  ~Visual() override;
  Visual(const Visual&) = delete;
  Visual& operator=(const Visual&) = delete;

  // The element (framework element) this visual is, or null: a plain
  // visual, or an element whose own part is already destroyed, as a cast
  // would answer. Asked on every child's join and leave, where a cast
  // across the element's two bases searches the class tree.
  virtual UIElement* AsUIElement() { return nullptr; }
  virtual FrameworkElement* AsFrameworkElement() { return nullptr; }

  // Builds the class's table into the toolkit's start-up list.
  static const DependencyPropertyInfoBase& BuildTable(StartupList& list, PropertyRegistry& registry);

  // The visual tree, as the generic tree walks see it.
  DependencyObject* GetParent() const override { return visualParent_.Get(); }
  // Null for an index out of range, however many children there are.
  DependencyObject* GetChild(int index) const override { return GetVisualChild(index); }
  int GetChildrenCount() const override { return GetVisualChildrenCount(); }

  Visual* GetVisualParent() const { return parentLink_; }
  // Null for an index out of range; inline, as panels walk their children
  // in every measure and arrange.
  Visual* GetVisualChild(int index) const {
    return index < 0 || index >= GetVisualChildrenCount() ? nullptr
                                                          : children_[static_cast<std::size_t>(index)];
  }
  int GetVisualChildrenCount() const { return static_cast<int>(children_.size()); }
  // The position of `child` among the children, or -1.
  int IndexOfVisualChild(const Visual& child) const;

  // Makes `child` the last visual child, taking it from an old parent.
  // Nothing happens for this visual itself, a child it already has, or one
  // of its ancestors.
  void AddVisualChild(Visual& child);
  // Only a child of this visual is removed.
  void RemoveVisualChild(Visual& child);
  // Moves this visual to the end of its parent's children (drawn last).
  void BringToFront();
  // Whether this visual is on the parent chain of `descendant`.
  bool IsAncestorOf(const Visual& descendant) const;
  // Whether `visual` is in the child subtree of this visual.
  bool ContainsVisual(const Visual& visual) const;

  // Asks a parent's release of its children to delete this visual.
  void SetDeleteOnRelease(bool deleteOnRelease) { deleteOnRelease_ = deleteOnRelease; }
  bool IsDeleteOnRelease() const { return deleteOnRelease_; }

  // The context, created through the host on first need and brought up to
  // date with the properties set so far; null without a host or after the
  // host was released.
  DrawingContext* GetDrawingContext();
  bool HasDrawingContext() const { return context_ != nullptr; }
  // Hands back this visual's context, then detaches every child, releases
  // its contexts and deletes it when it asked for that.
  void ReleaseDrawingContexts();
  // Hands back the contexts of this visual and its descendants, detaching
  // nothing.
  void ReleaseDrawingContextTree();
  InputElement* GetOwnerInputElement() const { return owner_; }

  // The hit test of this visual's own area, its children aside: when the
  // parameters' point (in this visual's space) hits, `result` takes this
  // visual and the point. A plain visual never hits; elements decide by
  // their size, clip and state.
  virtual void HitTestCore(const PointHitTestParameters& parameters, PointHitTestResult& result) {
    static_cast<void>(parameters);
    static_cast<void>(result);
  }
  // Whether the own-area test could hit at `point`: false only where the
  // class bounds every own hit to [0, width) x [0, height) of its live size
  // and the point lies outside, so a search can pass it without the
  // virtual test.
  bool MayHitOwnArea(const Point& point) const {
    return ownHitWidth_ == nullptr ||
           (point.x >= 0.0f && point.y >= 0.0f && point.x < *ownHitWidth_ && point.y < *ownHitHeight_);
  }

  // Property values.
  const Point& GetVisualOffset() const { return offset_.Get(); }
  const Transform& GetVisualTransform() const { return transform_.Get(); }
  float GetVisualOpacity() const { return opacity_.Get(); }
  float GetVisualOpacityRed() const { return opacityRed_.Get(); }
  float GetVisualOpacityGreen() const { return opacityGreen_.Get(); }
  float GetVisualOpacityBlue() const { return opacityBlue_.Get(); }
  // The clip, or the empty rectangle when there is none.
  const RectTemplate<float>& GetVisualClip() const { return clip_.Get(); }
  bool HasVisualClip() const { return clip_.IsSet(); }
  bool GetVisualVisibility() const { return visibility_.Get(); }
  const RectTemplate<float>& GetVisualBounds() const { return bounds_.Get(); }
  float GetDrawOrder() const { return drawOrder_.Get(); }
  std::uint8_t GetPropertyState(PropertyIndex index) const;

  // Setters (value, source, notify); true when the write was accepted.
  bool SetVisualOffset(const Point& value, ValueSource source = Local, bool notify = true) {
    return offset_.Set(value, source, notify);
  }
  bool SetVisualTransform(const Transform& value, ValueSource source = Local, bool notify = true) {
    return transform_.Set(value, source, notify);
  }
  bool SetVisualOpacity(float value, ValueSource source = Local, bool notify = true) {
    return opacity_.Set(value, source, notify);
  }
  bool SetVisualOpacityRed(float value, ValueSource source = Local, bool notify = true) {
    return opacityRed_.Set(value, source, notify);
  }
  bool SetVisualOpacityGreen(float value, ValueSource source = Local, bool notify = true) {
    return opacityGreen_.Set(value, source, notify);
  }
  bool SetVisualOpacityBlue(float value, ValueSource source = Local, bool notify = true) {
    return opacityBlue_.Set(value, source, notify);
  }
  bool SetVisualClip(const RectTemplate<float>& value, ValueSource source = Local, bool notify = true) {
    return clip_.Set(value, source, notify);
  }
  bool SetVisualVisibility(bool value, ValueSource source = Local, bool notify = true) {
    return visibility_.Set(value, source, notify);
  }
  bool SetVisualBounds(const RectTemplate<float>& value, ValueSource source = Local, bool notify = true) {
    return bounds_.Set(value, source, notify);
  }
  bool SetDrawOrder(float value, ValueSource source = Local, bool notify = true) {
    return drawOrder_.Set(value, source, notify);
  }

 protected:
  // For a class whose every own hit lies inside its size: the size values
  // the search reads (they live as long as the visual does).
  void BoundOwnHits(const float& width, const float& height) {
    ownHitWidth_ = &width;
    ownHitHeight_ = &height;
  }
  // For the class's destructor: its size values go before the visual does.
  void ForgetOwnHitBound() {
    ownHitWidth_ = nullptr;
    ownHitHeight_ = nullptr;
  }
  virtual void OnVisualChildrenChanged(Visual* added, Visual* removed) {
    static_cast<void>(added);
    static_cast<void>(removed);
  }
  virtual void OnVisualParentChanged(Visual* oldParent, Visual* newParent) {
    static_cast<void>(oldParent);
    static_cast<void>(newParent);
  }
  virtual void OnVisualOffsetChanged() {}
  virtual void OnVisualClipChanged() {}
  virtual void OnDrawOrderChanged(Visual* parent) { static_cast<void>(parent); }
  virtual void OnDrawingContextAttached(DrawingContext* context, DrawingContext* previous) {
    static_cast<void>(context);
    static_cast<void>(previous);
  }
  // Asks the host for a context for the owner input element; null without
  // a host.
  virtual DrawingContext* CreateDrawingContext();
  virtual void OnDrawingContextCreated(DrawingContext* context) { static_cast<void>(context); }

 private:
  // A property value whose changes go to the visual's own change handling
  // rather than to the virtual OnPropertyChanged: derived classes do not
  // see the visual properties change.
  template <class T, class Traits = ValueTraits<T>>
  class Slot final : public PropertyValueBase<T, Traits> {
    using Base = PropertyValueBase<T, Traits>;

   public:
    Slot(Visual& owner, PropertyIndex index, T initial, bool readOnly = false)
        : Base(owner, RecordOf(index), std::move(initial), readOnly), visual_(owner) {}
    // The slot is final and keeps the base's equality, so the test needs
    // no virtual call; layout writes these values for every element.
    bool Set(const T& value, ValueSource source, bool notify) {
      const auto result = this->WriteKnowingEquality(value, source, this->Base::Equals(value));
      if (result == Base::WriteResult::kRefused) {
        return false;
      }
      if (result == Base::WriteResult::kChanged && notify) {
        visual_.OnVisualPropertyChanged(this->GetProperty());
      }
      return true;
    }
    bool SetFromText(const Yorb::Misc::Utf8String& text, ValueSource source) {
      const T old = this->Get();
      if (!Base::SetFromText(text, source, false)) {
        return false;
      }
      if (!this->Equals(old)) {
        visual_.OnVisualPropertyChanged(this->GetProperty());
      }
      return true;
    }

   private:
    Visual& visual_;
  };

  // The embedded transform; a write copies the source's matrix when it
  // differs from the current one.
  class TransformSlot : public PropertyValueCore {
   public:
    explicit TransformSlot(Visual& owner);
    const Transform& Get() const { return transform_; }
    bool Set(const Transform& value, ValueSource source, bool notify);

   private:
    Visual& visual_;
    Transform transform_;
  };

  // The owned clip rectangle, absent until a write differs from the empty
  // rectangle that stands for "no clip".
  class ClipSlot : public PropertyValueCore {
   public:
    explicit ClipSlot(Visual& owner);
    const RectTemplate<float>& Get() const;
    bool IsSet() const { return clip_ != nullptr; }
    bool Set(const RectTemplate<float>& value, ValueSource source, bool notify);
    bool SetFromText(const Yorb::Misc::Utf8String& text, ValueSource source);

   private:
    Visual& visual_;
    std::unique_ptr<RectTemplate<float>> clip_;
  };

  static const DependencyProperty& RecordOf(PropertyIndex index);

  // The visual's change handling: the object's own (bindings, inheritance),
  // then the push to the context and the visual's hooks.
  void OnVisualPropertyChanged(const DependencyProperty& property);
  void PushToContext(PropertyIndex index);
  void OnParentValueChanged();
  // Sets the count (no notification) and the child's parent value.
  void UpdateLinks(Visual& child, Visual* parent);
  bool IsModified(PropertyIndex index) const { return (GetPropertyState(index) & kStateModified) != 0; }
  // The context to push to: null once the host was released.
  DrawingContext* LiveContext() const;

  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  Slot<Point, PointTraits> offset_{*this, kOffset, Point{}};
  Slot<std::int32_t> childrenCount_{*this, kChildrenCount, 0, true};
  Slot<Visual*, VisualParentTraits> visualParent_{*this, kParent, nullptr, true};
  TransformSlot transform_{*this};
  Slot<float> opacity_{*this, kOpacity, 1.0f};
  Slot<float> opacityRed_{*this, kOpacityRed, 1.0f};
  Slot<float> opacityGreen_{*this, kOpacityGreen, 1.0f};
  Slot<float> opacityBlue_{*this, kOpacityBlue, 1.0f};
  ClipSlot clip_{*this};
  Slot<bool> visibility_{*this, kVisibility, true};
  Slot<RectTemplate<float>> bounds_{*this, kBounds, RectTemplate<float>{}};
  Slot<float> drawOrder_{*this, kDrawOrder, 0.0f};

  DrawingContext* context_ = nullptr;
  // The plain parent pointer of the tree walks (the parent value above is
  // what property readers see).
  Visual* parentLink_ = nullptr;
  // The parent value as of its last change notification.
  Visual* notifiedParent_ = nullptr;
  InputElement* owner_ = nullptr;
  // Most visuals have one or two children, kept in place.
  SmallList<Visual*, 2> children_;
  // The size that bounds the own hits, or null when the class does not
  // promise one.
  const float* ownHitWidth_ = nullptr;
  const float* ownHitHeight_ = nullptr;
  bool deleteOnRelease_ = false;
};

}  // namespace Media
}  // namespace Tovi
