#include "Application/Main/Element/RelativeElement.h"

#include <cmath>
#include <numbers>

namespace Application::Main::Element {

RelativeElement::RelativeElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                 TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {}

RelativeElement::~RelativeElement() {
  Unlink();
  // Children left behind keep their position as a world position, rather
  // than a link to a parent that is gone.
  while (RelativeElement* child = firstChild_) {
    child->Unlink();
    child->WorldPlaceChanged();
  }
}

void RelativeElement::Unlink() {
  if (parent_ == nullptr) return;
  --parent_->childCount_;
  if (previousSibling_ != nullptr) {
    previousSibling_->nextSibling_ = nextSibling_;
  } else {
    parent_->firstChild_ = nextSibling_;
  }
  if (nextSibling_ != nullptr) nextSibling_->previousSibling_ = previousSibling_;
  parent_ = nullptr;
  nextSibling_ = nullptr;
  previousSibling_ = nullptr;
}

RelativeElement* RelativeElement::SetParent(RelativeElement* parent) {
  if (parent == parent_) return parent_;
  Unlink();
  parent_ = parent;
  if (parent_ != nullptr) {
    ++parent_->childCount_;
    nextSibling_ = parent_->firstChild_;
    if (nextSibling_ != nullptr) nextSibling_->previousSibling_ = this;
    parent_->firstChild_ = this;
  }
  WorldPlaceChanged();
  return parent_;
}

void RelativeElement::ChildrenPlaceChanged() {
  for (RelativeElement* child = firstChild_; child != nullptr; child = child->nextSibling_)
    child->WorldPlaceChanged();
}

RelativeElement::Position RelativeElement::GetPositionWithParents() const {
  Position world = parent_->GetPosition(true);
  for (std::size_t i = 0; i < world.size(); ++i) world[i] += position_[i];
  return world;
}

float RelativeElement::GetWorldDirection() const {
  float direction = direction_;
  for (const RelativeElement* p = parent_; p != nullptr; p = p->parent_) direction += p->direction_;
  constexpr float kPi = std::numbers::pi_v<float>;
  constexpr float kTurn = 2.0f * kPi;
  if (direction > kPi || direction < -kPi) direction -= kTurn * std::floor((direction + kPi) / kTurn);
  return direction;
}

}  // namespace Application::Main::Element
