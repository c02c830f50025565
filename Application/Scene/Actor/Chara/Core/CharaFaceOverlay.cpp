#include "Application/Scene/Actor/Chara/Core/CharaFaceOverlay.h"

#include <cmath>
#include <cstring>

namespace Application::Scene::Actor::Chara::Core {

namespace {

struct OverlayKind {
  const char* prefix;
  const char* start;
  const char* end;
};

constexpr OverlayKind kKinds[] = {
    {"cbfm_", "_st", "_ed"},
    {"cbfp_u_", "_st", "_ed"},
    {"cbfp_n_", "_st", "_ed"},
};

// Engine ticks to whole frame units, truncated toward zero.
std::int64_t TicksToFrames(std::int64_t ticks) {
  return ticks / YORB::Ulka::Engine::Common::kTicksPerMotionFrame;
}

}  // namespace

CharaFaceOverlay::~CharaFaceOverlay() {
  for (Slot& slot : slots_) Release(slot);
}

std::string CharaFaceOverlay::OverlayName(const std::string& trigger, const std::string& expression,
                                          bool start) {
  const std::string name = trigger.substr(0, kNameLength);
  const std::string suffix = expression.size() > kSkippedPrefix ? expression.substr(kSkippedPrefix) : "";
  for (const OverlayKind& kind : kKinds) {
    if (name.compare(0, std::strlen(kind.prefix), kind.prefix) != 0) continue;
    std::string out = std::string(kind.prefix) + suffix + (start ? kind.start : kind.end);
    // A name that would not fit is refused rather than cut to another name.
    return out.size() <= kNameLength ? out : std::string();
  }
  return {};
}

void CharaFaceOverlay::Clear() {
  name_.clear();
  for (Slot& slot : slots_) Release(slot);
  pendingStart_ = nullptr;
  pendingEnd_ = nullptr;
}

void CharaFaceOverlay::RequestStart(const char* name) {
  TraceCharaCall(owner_, "FaceOverlay.RequestStart");
  if (host_ != nullptr && name != nullptr) RequestStart(host_->FindTrigger(name));
}

void CharaFaceOverlay::RequestEnd(const char* name) {
  TraceCharaCall(owner_, "FaceOverlay.RequestEnd");
  if (host_ != nullptr && name != nullptr) RequestEnd(host_->FindTrigger(name));
}

void CharaFaceOverlay::RequestStart(CharaOverlayMotion* trigger) {
  if (host_ != nullptr && trigger != nullptr && host_->IsAtRest()) pendingStart_ = trigger;
}

void CharaFaceOverlay::RequestEnd(CharaOverlayMotion* trigger) {
  if (host_ != nullptr && trigger != nullptr && host_->IsAtRest()) pendingEnd_ = trigger;
}

void CharaFaceOverlay::ForgetMotion(const CharaOverlayMotion* motion) {
  if (motion == nullptr) return;
  for (Slot& slot : slots_)
    if (slot.trigger == motion) slot.trigger = nullptr;
  if (pendingStart_ == motion) pendingStart_ = nullptr;
  if (pendingEnd_ == motion) pendingEnd_ = nullptr;
}

CharaFaceOverlay::Slot* CharaFaceOverlay::Take(CharaOverlayMotion* trigger, bool start) {
  const std::string name = OverlayName(host_->GetName(trigger), name_, start);
  if (name.empty()) return nullptr;
  for (Slot& slot : slots_) {
    if (slot.motion != nullptr) continue;
    CharaOverlayMotion* motion = host_->MakeMotion(name.c_str());
    if (motion == nullptr) return nullptr;
    slot = Slot{};
    slot.motion = motion;
    slot.trigger = trigger;
    return &slot;
  }
  return nullptr;
}

void CharaFaceOverlay::Start(CharaOverlayMotion* trigger) {
  if (name_.empty() || host_->IsOtherLayerActive(trigger) || !host_->IsLayeredMotion(trigger)) return;
  Slot* slot = Take(trigger, true);
  if (slot == nullptr) return;
  slot->state = kFadeIn;
  slot->duration = kFadeInFrames;
  host_->SetLayer(slot->motion, host_->GetLayer(trigger) - 1);
  slot->motion->SetTime(YORB::Ulka::Engine::Common::FrameTicks());
  slot->weight = 0.0f;
  slot->motion->SetWeight(slot->weight);
  slot->motion->SetPlayState(kPlaying);
  host_->MuteLayer(trigger);
}

void CharaFaceOverlay::End(CharaOverlayMotion* trigger) {
  if (name_.empty()) return;
  if (host_->IsOtherLayerActive(trigger) || !host_->IsLayeredMotion(trigger)) {
    host_->MarkLayerEnded(trigger);
    return;
  }
  Slot* slot = Take(trigger, false);
  // The layer ends whether or not an overlay follows it.
  const std::int8_t remaining = host_->MarkLayerEnded(trigger);
  if (slot == nullptr) return;
  slot->state = kEndHold;
  slot->duration = static_cast<float>(remaining);
  host_->SetLayer(slot->motion, host_->GetLayer(trigger) - 1);
  slot->motion->SetTime(YORB::Ulka::Engine::Common::FrameTicks());
  slot->weight = 1.0f;
  slot->motion->SetWeight(slot->weight);
  slot->motion->SetPlayState(kPlaying);
}

void CharaFaceOverlay::Step(Slot& slot, float delta) {
  if (slot.trigger != nullptr) {
    const std::int32_t layer = host_->GetLayer(slot.trigger) - 1;
    if (layer != host_->GetLayer(slot.motion)) host_->SetLayer(slot.motion, layer);
  }
  slot.timer += delta;
  switch (slot.state) {
    case kFadeIn:
      if (slot.timer >= slot.duration) {
        slot.weight = 1.0f;
        slot.state = kHold;
        slot.duration = kHoldFrames;
        slot.timer = 0.0f;
      } else {
        slot.weight = slot.timer / slot.duration;
      }
      break;
    case kHold:
      if (slot.timer >= slot.duration) {
        Release(slot);
        return;
      }
      slot.weight = 1.0f;
      break;
    case kEndHold:
      if (slot.timer >= slot.duration) {
        slot.state = kFadeOut;
        slot.timer = 0.0f;
        const std::int64_t end = slot.motion->GetEndTime().GetTicks();
        slot.duration =
            static_cast<float>(TicksToFrames(end) - TicksToFrames(host_->GetStartTicks(slot.motion)));
      }
      slot.weight = 1.0f;
      break;
    case kFadeOut:
      if (slot.timer >= slot.duration) {
        Release(slot);
        return;
      }
      slot.weight = 1.0f - slot.timer / slot.duration;
      break;
    default:
      break;
  }
  slot.motion->SetWeight(slot.weight);
}

void CharaFaceOverlay::Update(float delta) {
  TraceCharaCall(owner_, "FaceOverlay.Update");
  if (host_ == nullptr) return;
  if (CharaOverlayMotion* trigger = pendingStart_) {
    pendingStart_ = nullptr;
    Start(trigger);
  }
  if (CharaOverlayMotion* trigger = pendingEnd_) {
    pendingEnd_ = nullptr;
    End(trigger);
  }
  for (Slot& slot : slots_)
    if (slot.motion != nullptr) Step(slot, delta);
}

void CharaFaceOverlay::Release(Slot& slot) {
  if (slot.motion != nullptr && host_ != nullptr) host_->ReleaseMotion(slot.motion);
  slot = Slot{};
}

}  // namespace Application::Scene::Actor::Chara::Core
