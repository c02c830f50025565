#include "Application/Scene/Actor/Chara/Sound/CharaFootContacts.h"

namespace Application::Scene::Actor::Chara::Sound {

void CharaFootContacts::Reset() {
  coolDowns_.fill(0.0f);
  lastRight_ = lastLeft_ = 0.0f;
}

void CharaFootContacts::CountDown(float delta) {
  for (float& c : coolDowns_)
    if (c > 0.0f) c -= delta;
}

std::int32_t CharaFootContacts::Detect(const std::array<float, kFootCount>& heights,
                                       const std::array<bool, kFootCount>& present, bool canTouch) {
  if (!canTouch) return -1;
  for (std::int32_t i = 0; i < kFootCount; ++i) {
    if (!present[i] || coolDowns_[i] > 0.0f) continue;
    if (heights[i] >= 0.0f) {
      states_[i] = kAbove;
    } else if (states_[i] == kAbove) {
      coolDowns_[i] = kCoolDownFrames;
      states_[i] = kBelow;
      return i;
    } else {
      states_[i] = kBelow;
    }
  }
  return -1;
}

void CharaFootContacts::TrackLead(float right, float left) {
  lead_ = static_cast<std::uint8_t>(right > left ? (lead_ | kRightAhead) : (lead_ & ~kRightAhead));
  const int s = (right > lastRight_ ? 1 : 0) - (left > lastLeft_ ? 1 : 0);
  if (s > 0) {
    lead_ |= kLeadMoved;
  } else if (s < 0) {
    lead_ &= static_cast<std::uint8_t>(~kLeadMoved);
  } else {
    lead_ = static_cast<std::uint8_t>((lead_ & ~kLeadMoved) | ((lead_ & kRightAhead) != 0 ? kLeadMoved : 0));
  }
  lastRight_ = right;
  lastLeft_ = left;
}

}  // namespace Application::Scene::Actor::Chara::Sound
