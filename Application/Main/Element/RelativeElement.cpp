#include "Application/Main/Element/RelativeElement.h"

#include <cmath>
#include <numbers>

namespace Application::Main::Element {

RelativeElement::RelativeElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                 TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {}

RelativeElement::~RelativeElement() = default;

RelativeElement* RelativeElement::SetParent(RelativeElement* parent) {
  if (parent_ != nullptr) --parent_->childCount_;
  parent_ = parent;
  if (parent_ != nullptr) ++parent_->childCount_;
  return parent_;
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
