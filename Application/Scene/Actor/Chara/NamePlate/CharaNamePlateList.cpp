#include "Application/Scene/Actor/Chara/NamePlate/CharaNamePlateList.h"

#include <utility>

namespace Application::Scene::Actor::Chara::NamePlate {

CharaNamePlateList::CharaNamePlateList(CharaNamePlateOutput& output, ScreenSource screen)
    : output_(output), screen_(std::move(screen)) {
  transform_.SetIdentity();
}

void CharaNamePlateList::SelectPlate(const void* plate) {
  plate_ = plate;
}

void CharaNamePlateList::BeginBatch(std::int32_t mode) {
  open_ = CharaNamePlateBatch{};
  open_.mode = mode;
}

void CharaNamePlateList::SetBatchColour(const Vector& colour) {
  open_.colour = colour;
}

void CharaNamePlateList::DrawName(const char* text, const Vector& position, const Vector& colour,
                                  std::int32_t kind, float scaleX, float scaleY, std::uint32_t flags) {
  CharaNamePlateText entry;
  entry.text = text != nullptr ? text : "";
  entry.position = position;
  entry.colour = colour;
  entry.kind = kind;
  entry.scaleX = scaleX;
  entry.scaleY = scaleY;
  entry.flags = flags;
  open_.texts.push_back(std::move(entry));
}

void CharaNamePlateList::FlushBatch() {
  pending_[plate_] = std::move(open_);
  open_ = CharaNamePlateBatch{};
}

bool CharaNamePlateList::GetScreenView(CharaScreenView& out) {
  return screen_ && screen_(out);
}

void CharaNamePlateList::Push2DTransform(const Matrix& matrix) {
  // Applied before what was pushed already.
  transform_.PreMultiply(matrix);
  placed_ = true;
}

void CharaNamePlateList::Reset2DTransform() {
  const auto it = pending_.find(plate_);
  if (it != pending_.end()) {
    if (placed_ && !suppressed_) output_.DrawPlate(it->second, transform_);
    pending_.erase(it);
  }
  transform_.SetIdentity();
  placed_ = false;
}

}  // namespace Application::Scene::Actor::Chara::NamePlate
