#include "Application/Scene/Actor/Chara/Sound/CharaSoundTable.h"

#include <algorithm>
#include <cstring>

namespace Application::Scene::Actor::Chara::Sound {

bool CharaSoundTable::ReadPart(std::int32_t part, const void* data, std::size_t size) {
  if (part < 0 || part >= kPartCount || data == nullptr) return false;
  const Part& p = kParts[part];
  const std::size_t room = (kEntryCount - p.firstIndex) * sizeof(std::uint32_t);
  const std::size_t bytes = std::min({size, p.maxBytes, room});
  std::memcpy(reinterpret_cast<std::uint8_t*>(ids_.data() + p.firstIndex), data, bytes);
  return true;
}

std::uint32_t CharaSoundTable::GetSoundId(std::int32_t kind, std::int32_t index) const {
  if (kind < 0 || kind >= kKindCount || index < 0) return 0;
  const std::size_t position = kKindFirstIndex[kind] + static_cast<std::size_t>(index);
  return position < kEntryCount ? ids_[position] : 0;
}

CharaHeldSound::~CharaHeldSound() {
  if (handle_ != 0 && output_ != nullptr) output_->Stop(handle_);
}

void CharaHeldSound::Hold(std::uint32_t id, const Vector& position) {
  if (id == 0 || output_ == nullptr) return;
  if (id == heldId_) {
    ++holdCount_;
    if (!output_->IsPlaying(handle_)) handle_ = output_->Start(id, position);
    return;
  }
  if (handle_ != 0 && output_->IsPlaying(handle_)) output_->Stop(handle_);
  heldId_ = id;
  holdCount_ = 1;
  pendingReleases_ = 0;
  handle_ = output_->Start(id, position);
}

void CharaHeldSound::Release(std::uint32_t id) {
  if (id == 0 || id != heldId_) return;
  ++pendingReleases_;
  window_ = kReleaseWindow;
}

void CharaHeldSound::Update(const Vector& position) {
  if (output_ == nullptr) return;
  if (holdCount_ == 0 && heldId_ != 0) {
    if (handle_ != 0) output_->Stop(handle_);
    handle_ = 0;
    heldId_ = 0;
  }
  if (--window_ < 0) {
    holdCount_ -= std::min<std::uint32_t>(pendingReleases_, holdCount_);
    pendingReleases_ = 0;
    window_ = kIdleWindow;
  }
  if (handle_ != 0 && output_->IsPlaying(handle_)) output_->Move(handle_, position);
}

}  // namespace Application::Scene::Actor::Chara::Sound
