#pragma once

#include <string>
#include <vector>

#include "Component/source/Tovi/UIElement.h"

namespace Tovi::Test {

// The desktop: the root of the visual tree that the search and the layout
// stop at.
class TestDesktop final : public UIElement {
 public:
  bool IsSearchRoot() const override { return true; }
};

// An element of the layout tests: its logical parent is its visual parent,
// it counts its layout hooks and, when given a log, writes "draw <name>"
// when it renders and decides its own hits inside its arranged size.
class LayoutElement : public UIElement {
 public:
  explicit LayoutElement(std::string name = {}, std::vector<std::string>* log = nullptr)
      : name_(std::move(name)), log_(log) {}

  UIElement* GetLogicalParent() const override { return dynamic_cast<UIElement*>(GetVisualParent()); }
  void ArrangeCore(const RectTemplate<float>& rect) override {
    ++arranges;
    UIElement::ArrangeCore(rect);
  }
  void OnRender(DrawingContext&) override {
    if (log_ != nullptr) {
      log_->push_back("draw " + name_);
    }
  }
  const std::string& GetLabel() const { return name_; }

  int measures = 0;
  int arranges = 0;
  bool hits = false;

 protected:
  void HitTestCore(const Media::PointHitTestParameters& parameters,
                   Media::PointHitTestResult& result) override {
    const Point& point = parameters.point;
    const Size& size = GetLastArrangedSize();
    if (hits && point.x >= 0.0f && point.y >= 0.0f && point.x < size.width && point.y < size.height) {
      result.visualHit = this;
      result.point = point;
    }
  }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

// A leaf that asks for a fixed size, whatever the space.
class FixedLeaf final : public LayoutElement {
 public:
  explicit FixedLeaf(Size size, std::string name = {}, std::vector<std::string>* log = nullptr)
      : LayoutElement(std::move(name), log), size_(size) {}

  // A new size asks for a measure.
  void Resize(Size size) {
    size_ = size;
    InvalidateMeasure();
  }
  Size MeasureCore(const Size&) override {
    ++measures;
    return size_;
  }

 private:
  Size size_;
};

// Stacks its children top to bottom: as wide as the widest, as high as all
// together. A child that waits for a measure (or every child, on the first
// measure and after a child joined) is measured without limit; the others
// keep their desired size, which the measure skips.
class StackingPanel final : public LayoutElement {
 public:
  using LayoutElement::LayoutElement;

  void Add(UIElement& child) {
    AddVisualChild(child);
    measuredOnce_ = false;
  }
  Size MeasureCore(const Size&) override {
    ++measures;
    Size total;
    for (int index = 0; index < GetVisualChildrenCount(); ++index) {
      auto* child = static_cast<UIElement*>(GetVisualChild(index));
      const bool fresh = !measuredOnce_ || child->IsMeasureQueued();
      child->Measure(fresh ? Size{kUnboundedExtent, kUnboundedExtent} : child->GetDesiredSize());
      total.width = std::max(total.width, child->GetDesiredSize().width);
      total.height += child->GetDesiredSize().height;
    }
    measuredOnce_ = true;
    return total;
  }
  void ArrangeCore(const RectTemplate<float>& rect) override {
    LayoutElement::ArrangeCore(rect);
    float top = 0.0f;
    for (int index = 0; index < GetVisualChildrenCount(); ++index) {
      auto* child = static_cast<UIElement*>(GetVisualChild(index));
      const Size& desired = child->GetDesiredSize();
      child->Arrange(RectTemplate<float>{0.0f, top, desired.width, desired.height});
      top += desired.height;
    }
  }

 private:
  bool measuredOnce_ = false;
};

}  // namespace Tovi::Test
