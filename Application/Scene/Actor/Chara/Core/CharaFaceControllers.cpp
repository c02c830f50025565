#include "Application/Scene/Actor/Chara/Core/CharaFaceControllers.h"

#include <strings.h>

#include <cstring>

#include "Application/Scene/Actor/Chara/Motion/CharaEasing.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

constexpr float kIdleTimer = -10.0f;
constexpr float kForever = -1.0f;
constexpr std::uint32_t kLcgMultiplier = 214013;
constexpr std::uint32_t kLcgIncrement = 2531011;
constexpr std::uint32_t kRandomShift = 16;
constexpr std::uint32_t kRandomMask = 0x7FFF;
constexpr std::int32_t kLipTalk = 2;
constexpr std::int32_t kLipTalkLoud = 3;
constexpr std::int32_t kBlinkOnce = 1;
constexpr std::int32_t kBlinkTwice = 2;
constexpr std::uint32_t kHoldForever = 1;
constexpr std::uint32_t kCurveShift = 1;
constexpr std::uint32_t kCurveMask = 0xF;

constexpr std::array<std::int32_t, 8> kLipCounts{1, 1, -1, 0, 2, 3, 4, 5};
constexpr std::array<const char*, 6> kLipNames{"cfxl_lip_nor1", "cfxl_lip_nor2", "cfxl_lip_wis1",
                                               "cfxl_lip_wis2", "cfxl_lip_sho1", "cfxl_lip_sho2"};

constexpr const char* kEyesClosing[] = {
    "cfxf_laugh",      "cfxf_laugh_st", "cfxf_grin",     "cfxf_cry",   "cfxf_sigh",       "cfxf_spewing",
    "cfxf_frustrated", "cfxf_sulk",     "cfxf_bow",      "cfxf_think", "cfxf_distress",   "cfxf_ouch",
    "cfxf_ouch_st",    "cfxf_sleep",    "cfxf_die",      "cfxf_pant",  "cfxf_f_distrust", "cfxf_f_scornful",
    "cfxf_f_puzzled",  "cfxf_f_hate",   "cfxf_f_relaxed"};
constexpr const char* kMouthUsing[] = {
    "cfxf_praise",   "cfxf_grin",  "cfxf_laugh",     "cfxf_laugh_st", "cfxf_angry_st", "cfxf_angry",
    "cfxf_wrysmile", "cfxf_shock", "cfxf_surprised", "cfxf_flash",    "cfxf_fear",     "cfxf_ouch_st",
    "cfxf_hu",       "cfxf_pant",  "cfxf_cheer",     "cfxf_ho",       "cfxf_f_upset",  "cfxf_f_relaxed"};

template <std::size_t N>
bool InList(const char* const (&list)[N], const char* name) {
  if (name == nullptr) return false;
  for (const char* entry : list) {
    if (std::strcmp(entry, name) == 0) return true;
  }
  return false;
}

bool AtEnd(const Chara::Motion::CharaMotionObject* motion) {
  return motion->GetFrame() >= motion->GetLength();
}

void StepTimer(float& timer, float frames) {
  if (timer > 0.0f) {
    timer -= frames;
    if (timer <= 0.0f) timer = kIdleTimer;
  }
}

}  // namespace

std::uint32_t CharaRandom15::Next() {
  state_ = state_ * kLcgMultiplier + kLcgIncrement;
  return (state_ >> kRandomShift) & kRandomMask;
}

// ---- lip ------------------------------------------------------------------

CharaLipController::~CharaLipController() {
  Release();
}

void CharaLipController::Init() {
  Release();
  count_ = 0;
  type_ = kOff;
  value_ = 0;
  state_ = {kIdleTimer, false, kOff, 0};
}

void CharaLipController::Release() {
  if (motion_ != nullptr && host_ != nullptr) host_->StopMotion(motion_);
  motion_ = nullptr;
}

const char* CharaLipController::NameOf(std::int32_t type, std::int32_t value) {
  const std::int32_t index = 2 * value + (type == 1 ? 1 : 0);
  if (value < 0 || index >= static_cast<std::int32_t>(kLipNames.size())) return nullptr;
  return kLipNames[static_cast<std::size_t>(index)];
}

void CharaLipController::Start(std::int32_t type, std::int32_t value) {
  Release();
  if (type < 0 || type >= static_cast<std::int32_t>(kLipCounts.size())) return;
  count_ = kLipCounts[static_cast<std::size_t>(type)];
  type_ = type;
  value_ = value;
  if (type == kOff || host_ == nullptr) return;
  const char* name = NameOf(type, value);
  if (name == nullptr) return;
  motion_ = host_->StartMotion(name);
  if (motion_ == nullptr) return;
  motion_->SetRate(1.0f);
  motion_->SetWeight(1.0f);
  motion_->SetLoop(type == kLoop);
  motion_->SetFrame(0.0f);
  motion_->SetPlayMode(Chara::Motion::CharaMotionObject::kPlay);
}

void CharaLipController::Update(float frames) {
  TraceCharaCall(owner_, "Lip.Update");
  StepTimer(state_.timer, frames);
  if (state_.timer != kForever && state_.timer <= 0.0f && state_.pending) {
    state_.pending = false;
    Start(state_.type, state_.value);
  }
  if (type_ == kLoop || motion_ == nullptr) return;
  if (type_ == kOff) {
    if (AtEnd(motion_)) Release();
    return;
  }
  if (!AtEnd(motion_)) return;
  if (--count_ <= 0) {
    Release();
    type_ = kOff;
    return;
  }
  // Between its end and the last count the motion plays again from the
  // frames it ran past its end.
  motion_->SetFrame(motion_->GetFrame() - motion_->GetLength());
}

void CharaLipController::Request(std::int32_t type, std::int32_t value) {
  TraceCharaCall(owner_, "Lip.Request");
  if (state_.timer <= 0.0f && state_.timer != kForever) {
    state_.pending = true;
  } else if (type != kLipTalk && type != kLipTalkLoud) {
    return;
  }
  state_.type = type;
  state_.value = value;
}

void CharaLipController::Suspend(float frames) {
  TraceCharaCall(owner_, "Lip.Suspend");
  if (frames == 0.0f) {
    type_ = state_.type;
    state_.timer = 0.0f;
    return;
  }
  if (frames != kForever && !(frames > state_.timer)) return;
  if (type_ == kLoop) state_.type = kLoop;
  state_.timer = frames;
  if (frames > 0.0f) state_.value = value_;
  type_ = kOff;
}

// ---- blink ----------------------------------------------------------------

CharaBlinkController::~CharaBlinkController() {
  if (motion_ != nullptr && host_ != nullptr) host_->StopMotion(motion_);
}

void CharaBlinkController::Init() {
  if (motion_ != nullptr && host_ != nullptr) host_->StopMotion(motion_);
  motion_ = nullptr;
  blinking_ = false;
  mode_ = kStopped;
  state_ = {kIdleTimer, true, kRandom, 0};
}

void CharaBlinkController::Setup() {
  TraceCharaCall(owner_, "Blink.Setup");
  Init();
  if (host_ != nullptr) motion_ = host_->StartMotion(kMotionName);
  if (motion_ != nullptr) motion_->SetPlayMode(Chara::Motion::CharaMotionObject::kStop);
}

std::uint32_t CharaBlinkController::Random() {
  return random_ ? random_() & kRandomMask : generator_.Next();
}

void CharaBlinkController::StartBlink() {
  blinking_ = true;
  if (motion_ == nullptr) return;
  motion_->SetRate(1.0f);
  motion_->SetWeight(1.0f);
  motion_->SetLoop(false);
  motion_->SetFrame(0.0f);
  motion_->SetPlayMode(Chara::Motion::CharaMotionObject::kPlay);
}

void CharaBlinkController::StartMode() {
  mode_ = state_.type;
  StartBlink();
}

void CharaBlinkController::Update(float frames) {
  TraceCharaCall(owner_, "Blink.Update");
  StepTimer(state_.timer, frames);
  if (state_.timer != kForever && state_.timer <= 0.0f && state_.pending) {
    state_.pending = false;
    StartMode();
  }
  if (motion_ == nullptr) return;
  if (mode_ == kRandom && !blinking_) {
    const std::uint32_t r = (Random() * Random()) >> kRandomShift;
    if (r % kChance == 0) StartBlink();
  }
  if (!blinking_ || !AtEnd(motion_)) return;
  blinking_ = false;
  if (mode_ == kOnce) {
    mode_ = kStopped;
  } else {
    motion_->SetPlayMode(Chara::Motion::CharaMotionObject::kStop);
  }
}

void CharaBlinkController::RequestMode(std::int32_t mode) {
  TraceCharaCall(owner_, "Blink.RequestMode");
  if (state_.timer <= 0.0f && state_.timer != kForever) {
    state_.pending = true;
  } else if (mode != kBlinkOnce && mode != kBlinkTwice) {
    return;
  }
  state_.type = mode;
}

void CharaBlinkController::Suspend(float frames) {
  TraceCharaCall(owner_, "Blink.Suspend");
  if (frames == 0.0f) {
    mode_ = state_.type;
    state_.timer = 0.0f;
    return;
  }
  if (frames != kForever && !(frames > state_.timer)) return;
  if (mode_ == kRandom) state_.type = kRandom;
  state_.timer = frames;
  mode_ = kStopped;
}

// ---- facial ---------------------------------------------------------------

CharaFacialController::CharaFacialController(CharaActor* owner) : owner_(owner) {
  Chara::Motion::CopyMotionName(default_, kDefaultExpression);
  Chara::Motion::CopyMotionName(pendingName_, kDefaultExpression);
}

CharaFacialController::~CharaFacialController() {
  for (Layer& layer : layers_) {
    if (layer.motion != nullptr && host_ != nullptr) host_->StopMotion(layer.motion);
  }
}

void CharaFacialController::Bind(Chara::Motion::CharaMotionHost* host, CharaBlinkController* blink,
                                 CharaLipController* lip) {
  host_ = host;
  blink_ = blink;
  lip_ = lip;
}

bool CharaFacialController::ClosesEyes(const char* name) {
  return InList(kEyesClosing, name);
}
bool CharaFacialController::UsesMouth(const char* name) {
  return InList(kMouthUsing, name);
}

std::size_t CharaFacialController::GetLayerCount() const {
  std::size_t count = 0;
  while (count < kLayers && layers_[count].occupied) ++count;
  return count;
}

void CharaFacialController::Reset() {
  TraceCharaCall(owner_, "Facial.Reset");
  for (Layer& layer : layers_) {
    if (layer.motion != nullptr && host_ != nullptr) host_->StopMotion(layer.motion);
    layer = Layer{};
  }
  Chara::Motion::CopyMotionName(pendingName_, kDefaultExpression);
  pending_ = false;
}

bool CharaFacialController::RequestExpression(const char* name, std::int32_t easing, std::int32_t fadeFrames,
                                              float holdFrames) {
  TraceCharaCall(owner_, "Facial.RequestExpression");
  if (name == nullptr) return false;
  if (::strcasecmp(name, kDefaultExpression) != 0 && (host_ == nullptr || !host_->HasMotion(name)))
    return false;
  const std::size_t count = GetLayerCount();
  if (holdFrames > 0.0f && count > 0 && (layers_[count - 1].flags & kHoldForever) != 0) return false;
  Chara::Motion::CopyMotionName(pendingName_, name);
  pendingEasing_ = easing;
  pendingFade_ = fadeFrames;
  pendingHold_ = holdFrames;
  pending_ = true;
  return true;
}

void CharaFacialController::SetDefaultExpression(const char* name) {
  if (name != nullptr) {
    Chara::Motion::CopyMotionName(default_, name);
    RequestExpression(name, kDefaultEasing, kDefaultFadeFrames, static_cast<float>(kHeld));
    return;
  }
  Chara::Motion::CopyMotionName(default_, kDefaultExpression);
  Apply(kDefaultExpression, kDefaultEasing, static_cast<float>(kDefaultFadeFrames), kForever, true);
}

void CharaFacialController::ApplyDefaultExpression() {
  TraceCharaCall(owner_, "Facial.ApplyDefaultExpression");
  RequestExpression(default_.data(), kDefaultEasing, kDefaultFadeFrames, static_cast<float>(kHeld));
}

void CharaFacialController::RemoveAt(std::size_t index) {
  if (layers_[index].motion != nullptr && host_ != nullptr) host_->StopMotion(layers_[index].motion);
  for (std::size_t i = index; i + 1 < kLayers; ++i) layers_[i] = layers_[i + 1];
  layers_[kLayers - 1] = Layer{};
}

void CharaFacialController::Apply(const char* name, std::int32_t easing, float fade, float hold,
                                  bool forever) {
  const bool isDefault = ::strcasecmp(name, kDefaultExpression) == 0;
  Chara::Motion::CharaMotionObject* motion = nullptr;
  if (!isDefault) {
    if (host_ == nullptr) return;
    motion = host_->StartMotion(name);
    if (motion == nullptr) return;
  }
  if (blink_ != nullptr) blink_->Suspend(0.0f);
  if (lip_ != nullptr) lip_->Suspend(0.0f);
  if (ClosesEyes(name) && blink_ != nullptr) blink_->Suspend(hold);
  if (UsesMouth(name) && lip_ != nullptr) lip_->Suspend(hold);
  std::size_t slot = GetLayerCount();
  if (slot == kLayers) {
    RemoveAt(0);
    slot = kLayers - 1;
  }
  Layer& layer = layers_[slot];
  layer = Layer{};
  layer.occupied = true;
  layer.isDefault = isDefault;
  layer.motion = motion;
  Chara::Motion::CopyMotionName(layer.name, name);
  layer.flags =
      (forever ? kHoldForever : 0U) | ((static_cast<std::uint32_t>(easing) & kCurveMask) << kCurveShift);
  layer.weight = fade > 0.0f ? 0.0f : 1.0f;
  layer.fadeDuration = layer.fadeFrames = fade;
  layer.holdDuration = hold;
  if (motion != nullptr) {
    motion->SetLoop(false);
    motion->SetRate(1.0f);
    motion->SetWeight(layer.weight);
    motion->SetFrame(0.0f);
    motion->SetPlayMode(Chara::Motion::CharaMotionObject::kPlay);
  }
}

void CharaFacialController::Update(float frames) {
  TraceCharaCall(owner_, "Facial.Update");
  if (pending_) {
    pending_ = false;
    Apply(pendingName_.data(), pendingEasing_, static_cast<float>(pendingFade_), pendingHold_,
          pendingHold_ < 0.0f);
  }
  for (std::size_t i = 0; i < kLayers && layers_[i].occupied; ++i) {
    Layer& layer = layers_[i];
    layer.holdElapsed += frames;
    const bool top = i + 1 == kLayers || !layers_[i + 1].occupied;
    if (layer.holdDuration > 0.0f && layer.holdElapsed > layer.holdDuration && top) {
      const auto easing = static_cast<std::int32_t>((layer.flags >> kCurveShift) & kCurveMask);
      Apply(kDefaultExpression, easing, layer.fadeFrames, kForever, true);
      break;
    }
  }
  for (Layer& layer : layers_) {
    if (!layer.occupied || !(layer.fadeDuration > 0.0f)) continue;
    layer.fadeElapsed += frames;
    if (layer.fadeElapsed >= layer.fadeDuration) {
      layer.fadeElapsed = layer.fadeDuration = 0.0f;
      layer.weight = 1.0f;
    } else {
      const auto easing = static_cast<std::int32_t>((layer.flags >> kCurveShift) & kCurveMask);
      layer.weight = Chara::Motion::CharaEasing(easing, layer.fadeElapsed, layer.fadeDuration);
    }
  }
  // Shares from the top down; a layer with nothing left to show goes and
  // the pass starts again.
  for (bool removed = true; removed;) {
    removed = false;
    float remaining = 1.0f;
    for (std::size_t n = GetLayerCount(); n > 0; --n) {
      Layer& layer = layers_[n - 1];
      if (remaining <= 0.0f) {
        RemoveAt(n - 1);
        removed = true;
        break;
      }
      const float share = remaining * layer.weight;
      if (layer.motion != nullptr) layer.motion->SetWeight(share);
      remaining -= share;
    }
  }
}

}  // namespace Application::Scene::Actor::Chara::Core
