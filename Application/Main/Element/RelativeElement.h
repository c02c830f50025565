#pragma once

// An element with a place in the world relative to another element: a
// parent link, a position (w 1) and a direction angle in radians. Without
// a parent the position is a world position. A parent should outlive the
// link; one that goes first leaves its children without a parent (their
// positions become world positions) rather than dangling. The parent keeps
// its children in a list, so that a move of the parent reaches every
// element whose world place moves with it (OnWorldPlaceChanged).

#include <array>
#include <cstdint>

#include "Application/Main/Element/TalmereElement.h"

namespace Application::Main::Element {

class RelativeElement : public TalmereElement {
 public:
  using Position = std::array<float, 4>;

  RelativeElement(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
                  ScriptClient* scripts);
  ~RelativeElement() override;

  // Moves the element under `parent` (null: none) and answers the new parent.
  RelativeElement* SetParent(RelativeElement* parent);
  RelativeElement* GetParent() const { return parent_; }
  std::int32_t GetChildCount() const { return childCount_; }

  // With parents: the parents' positions added component by component
  // (w included), else the element's own.
  Position GetPosition(bool withParents) const {
    return withParents && parent_ != nullptr ? GetPositionWithParents() : position_;
  }
  // The world position, read in place where the element has no parent (the
  // usual case, and a copy per reader per tick costs more than the reading);
  // with parents it is worked out into `scratch`.
  const Position& GetWorldPosition(Position& scratch) const {
    if (parent_ == nullptr) return position_;
    scratch = GetPositionWithParents();
    return scratch;
  }
  void SetPosition(const Position& position) {
    position_ = position;
    WorldPlaceChanged();
  }
  float GetDirection() const { return direction_; }
  void SetDirection(float direction) { direction_ = direction; }
  // The parents' directions plus the element's own, kept in [-pi, pi].
  float GetWorldDirection() const;

 protected:
  // The world position may have changed: the element's own position was
  // set, its parent changed, or a position of one of its parents was set.
  // Called on the element, then on its children, depth first.
  virtual void OnWorldPlaceChanged() {}

 private:
  Position GetPositionWithParents() const;
  void WorldPlaceChanged() {
    OnWorldPlaceChanged();
    if (firstChild_ != nullptr) ChildrenPlaceChanged();
  }
  void ChildrenPlaceChanged();
  void Unlink();

  std::int32_t childCount_ = 0;
  RelativeElement* parent_ = nullptr;
  Position position_{0.0f, 0.0f, 0.0f, 1.0f};
  float direction_ = 0.0f;
  // The children, newest first (after the place, which the character's
  // update reads every tick).
  RelativeElement* firstChild_ = nullptr;
  RelativeElement* nextSibling_ = nullptr;
  RelativeElement* previousSibling_ = nullptr;
};

}  // namespace Application::Main::Element
