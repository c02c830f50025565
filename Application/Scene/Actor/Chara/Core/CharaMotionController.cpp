#include "Application/Scene/Actor/Chara/Core/CharaMotionController.h"

#include <cstring>
#include <utility>

#include "Application/Scene/Actor/Chara/Motion/CharaEasing.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

constexpr std::uint32_t kFieldMask = 0x3FF;
constexpr std::uint32_t kBlendShift = 10;
constexpr std::uint32_t kEasingShift = 20;
constexpr std::uint32_t kLoopBit = 1U << 30;
constexpr std::uint32_t kLoopToLoopBit = 1U << 31;
constexpr std::int32_t kShortFadeBlend = 6;
constexpr float kShortFadeFrames = 5.0f;
constexpr float kLoopRateFadeFrames = 5.0f;
constexpr std::int32_t kLinear = 0;
constexpr std::int32_t kDefaultPartPriority = 0;
constexpr std::array<char, 4> kPartLetters{'h', 'f', 'm', 't'};
constexpr std::array<const char*, 4> kDefaultPartMotions{"chxm_default", "cfxm_default", "cmxm_default",
                                                         "ctxm_default"};

std::uint32_t MakePlayWord(std::int32_t startFrame, std::int32_t blend, std::int32_t easing, bool loop,
                           bool loopToLoop) {
  std::uint32_t word = static_cast<std::uint32_t>(startFrame) & kFieldMask;
  word |= (static_cast<std::uint32_t>(blend) & kFieldMask) << kBlendShift;
  word |= (static_cast<std::uint32_t>(easing) & kFieldMask) << kEasingShift;
  if (loop) word |= kLoopBit;
  if (loopToLoop) word |= kLoopToLoopBit;
  return word;
}

bool SameName(const Chara::Motion::MotionName& a, const Chara::Motion::MotionName& b) {
  return std::strncmp(a.data(), b.data(), Chara::Motion::kMotionNameSize) == 0;
}

}  // namespace

CharaMotionController::CharaMotionController(CharaActor* owner) : owner_(owner) {}

CharaMotionController::~CharaMotionController() {
  // The host may already be gone with its character; nothing is given back.
  layers_.clear();
  requests_.clear();
  releases_.clear();
}

void CharaMotionController::SetupDefaultPartMotions() {
  TraceCharaCall(owner_, "Motion.Setup");
  if (host_ == nullptr) return;
  for (std::size_t i = 0; i < defaults_.size(); ++i) {
    if (defaults_[i] != nullptr) continue;
    Chara::Motion::CharaMotionObject* motion = host_->StartMotion(kDefaultPartMotions[i]);
    if (motion == nullptr) continue;
    motion->SetPriority(kDefaultPartPriority);
    motion->SetPlayMode(Chara::Motion::CharaMotionObject::kPlay);
    motion->SetLoop(true);
    motion->SetWeight(1.0f);
    defaults_[i] = motion;
  }
}

void CharaMotionController::Reset() {
  TraceCharaCall(owner_, "Motion.Reset");
  if (host_ != nullptr) {
    for (Layer& layer : layers_) ReleaseLayer(layer);
    for (const Parts& parts : releases_) {
      for (Chara::Motion::CharaMotionObject* motion : parts) {
        if (motion != nullptr) host_->StopMotion(motion);
      }
    }
    for (Chara::Motion::CharaMotionObject*& motion : defaults_) {
      if (motion != nullptr) host_->StopMotion(motion);
    }
  }
  layers_.clear();
  requests_.clear();
  releases_.clear();
  defaults_.fill(nullptr);
  speedFactor_ = 1.0f;
  currentName_.fill('\0');
  previousName_.fill('\0');
  endNotice_ = nullptr;
  endTag_ = 0;
  lockCount_ = 0;
}

bool CharaMotionController::Play(const char* name, std::int32_t easing, std::int32_t blend,
                                 std::int32_t startFrame, bool loop, bool loopToLoop,
                                 Motion::Status::Delegate03 endNotice, std::int32_t tag) {
  if (lockCount_ > 0) return true;
  return Enqueue(name, MakePlayWord(startFrame, blend, easing, loop, loopToLoop), std::move(endNotice), tag);
}

bool CharaMotionController::Enqueue(const char* name, std::uint32_t playWord,
                                    Motion::Status::Delegate03 notice, std::int32_t tag) {
  if (host_ == nullptr || name == nullptr) return false;
  Chara::Motion::MotionName body = Chara::Motion::MakeMotionName(name);
  if (!host_->HasMotion(body.data())) {
    // A normal-stance name falls back to its battle-stance motion.
    if (body[2] != 'n') return false;
    body[2] = 'b';
    if (!host_->HasMotion(body.data())) return false;
  }
  Request request;
  request.body = body;
  request.notice = std::move(notice);
  request.playWord = playWord;
  request.tag = tag;
  requests_.push_back(std::move(request));
  return true;
}

bool CharaMotionController::Start(Request& request) {
  std::int32_t blend = static_cast<std::int32_t>((request.playWord >> kBlendShift) & kFieldMask);
  std::int32_t easing = static_cast<std::int32_t>((request.playWord >> kEasingShift) & kFieldMask);
  const auto startFrame = static_cast<float>(request.playWord & kFieldMask);
  const bool loop = (request.playWord & kLoopBit) != 0;
  const bool loopToLoop = (request.playWord & kLoopToLoopBit) != 0;
  previousName_ = currentName_;
  currentName_ = request.body;
  endNotice_ = nullptr;
  endTag_ = 0;

  Layer layer;
  layer.body = request.body;
  layer.motions[0] = host_->StartMotion(request.body.data());
  for (std::size_t part = 1; part < kPartCount; ++part) {
    const Chara::Motion::MotionName name =
        Chara::Motion::ReplaceMotionLetter(request.body.data(), 1, kPartLetters[part - 1]);
    layer.motions[part] = host_->StartMotion(name.data());
  }
  if (layer.motions[0] != nullptr) host_->OnBodyMotionStarted(layer.motions[0]);

  bool shortFade = false;
  Chara::Motion::CharaMotionSettings settings;
  if (host_->FindMotionSettings(currentName_.data(), settings)) {
    blend = settings.blend;
    easing = settings.easing;
    shortFade = settings.shortFade;
  }
  if (!layers_.empty()) {
    const Layer& newest = layers_.back();
    if (newest.fadeDuration > 0.0f && newest.fadeElapsed < newest.fadeDuration) {
      shortFade = true;
      blend = kShortFadeBlend;
      easing = kLinear;
    }
  }
  layer.scaleCorrected = host_->IsTemplateScaleCorrected();
  layer.loop = loop;
  layer.clip = request.clip;
  layer.clipTag = request.clipTag;
  layer.clipLoops = request.clipLoops;
  layer.clipBlendOut = request.clipBlendOut;
  layer.rate = layer.rateStart = layer.rateTarget = request.clipSpeed;

  // A zero blend, or the same motion again, cuts hard.
  if (blend == 0 || SameName(currentName_, previousName_)) {
    for (Layer& old : layers_) releases_.push_back(old.motions);
    layers_.clear();
  }

  if (!layers_.empty()) {
    layer.weight = 0.0f;
    layer.fadeElapsed = 0.0f;
    layer.fadeDuration = static_cast<float>(blend);
    layer.fadeEasing = easing;
    const auto priority = kLayerPriorityBase + static_cast<std::int32_t>(layers_.size());
    for (Chara::Motion::CharaMotionObject* motion : layer.motions) {
      if (motion == nullptr) continue;
      motion->SetPriority(priority);
      motion->SetLoop(loop);
      motion->SetPlayMode(Chara::Motion::CharaMotionObject::kPlay);
      motion->SetWeight(0.0f);
    }
    Layer& newest = layers_.back();
    if (loopToLoop && newest.motions[0] != nullptr && layer.motions[0] != nullptr &&
        newest.motions[0]->GetLength() > 0.0f && layer.motions[0]->GetLength() > 0.0f) {
      // Both loops run with one period moving from L to L' and keep their
      // phase while the weights cross.
      const float c = newest.motions[0]->GetFrame();
      const float oldLength = newest.motions[0]->GetLength();
      const float newLength = layer.motions[0]->GetLength();
      newest.rateStart = newest.rate;
      newest.rateTarget = oldLength / newLength;
      newest.rateElapsed = 0.0f;
      newest.rateDuration = kLoopRateFadeFrames;
      newest.rateEasing = kLinear;
      layer.rate = layer.rateStart = newLength / oldLength;
      layer.rateTarget = 1.0f;
      layer.rateElapsed = 0.0f;
      layer.rateDuration = kLoopRateFadeFrames;
      layer.rateEasing = kLinear;
      const float frame = c * newLength / oldLength;
      for (Chara::Motion::CharaMotionObject* motion : layer.motions) {
        if (motion != nullptr) motion->SetFrame(frame);
      }
    } else {
      if (shortFade) {
        layer.fadeEasing = kLinear;
        layer.fadeDuration = kShortFadeFrames;
      } else {
        for (Chara::Motion::CharaMotionObject* motion : newest.motions) {
          if (motion != nullptr) motion->SetPlayMode(Chara::Motion::CharaMotionObject::kStop);
        }
      }
      for (Chara::Motion::CharaMotionObject* motion : layer.motions) {
        if (motion != nullptr) motion->SetFrame(startFrame);
      }
    }
  } else {
    layer.weight = 1.0f;
    for (Chara::Motion::CharaMotionObject* motion : layer.motions) {
      if (motion == nullptr) continue;
      motion->SetPriority(kLayerPriorityBase);
      motion->SetPlayMode(Chara::Motion::CharaMotionObject::kPlay);
      motion->SetLoop(loop);
      motion->SetWeight(1.0f);
      motion->SetFrame(startFrame);
    }
  }
  layers_.push_back(layer);
  return true;
}

void CharaMotionController::Update(float frames) {
  TraceCharaCall(owner_, "Motion.Update");
  if (host_ == nullptr) return;
  // 1. One faded-out layer is given back.
  if (!releases_.empty()) {
    const Parts parts = releases_.front();
    releases_.pop_front();
    if (parts[0] != nullptr) host_->OnBodyMotionReleased(parts[0]);
    for (Chara::Motion::CharaMotionObject* motion : parts) {
      if (motion != nullptr) host_->StopMotion(motion);
    }
  }
  // 2. One request starts.
  if (!requests_.empty()) {
    Request request = std::move(requests_.front());
    requests_.pop_front();
    if (Start(request) && (request.playWord & kLoopBit) == 0) {
      endNotice_ = std::move(request.notice);
      endTag_ = request.tag;
    }
  }
  if (layers_.empty()) return;

  // 3. End check and rates.
  if (endNotice_) {
    const Chara::Motion::CharaMotionObject* body = layers_.back().motions[0];
    if (body != nullptr) {
      const float last = body->GetLength() - 1.0f;
      if (body->GetFrame() >= last) {
        Motion::Status::Delegate03 notice = std::move(endNotice_);
        endNotice_ = nullptr;
        notice(currentName_.data(), endTag_, static_cast<std::int32_t>(body->GetFrame() - last));
      }
    }
  }
  const float scaleY = host_->GetScaleY();
  for (Layer& layer : layers_) {
    float rate = layer.rate * speedFactor_;
    if (layer.scaleCorrected && scaleY > 0.0f) rate /= scaleY;
    for (Chara::Motion::CharaMotionObject* motion : layer.motions) {
      if (motion != nullptr) motion->SetRate(rate);
    }
  }

  // Weights and rate fades.
  const float step = speedFactor_ * frames;
  for (Layer& layer : layers_) {
    if (layer.fadeDuration > 0.0f) {
      if (layer.fadeElapsed >= layer.fadeDuration) {
        layer.fadeElapsed = layer.fadeDuration = 0.0f;
        SetLayerWeight(layer, layer.fadingOut ? 0.0f : 1.0f);
      } else {
        const float eased =
            Chara::Motion::CharaEasing(layer.fadeEasing, layer.fadeElapsed, layer.fadeDuration);
        SetLayerWeight(layer, layer.fadingOut ? layer.outFrom * (1.0f - eased) : eased);
        layer.fadeElapsed += step;
      }
    }
    if (layer.rateDuration > 0.0f) {
      if (layer.rateElapsed >= layer.rateDuration) {
        // The fade ends on its target: the last eased step stops short of
        // it, and a loop would keep a period that is not its own.
        layer.rateElapsed = layer.rateDuration = 0.0f;
        layer.rate = layer.rateTarget;
      } else {
        layer.rate = (layer.rateTarget - layer.rateStart) *
                         Chara::Motion::CharaEasing(layer.rateEasing, layer.rateElapsed, layer.rateDuration) +
                     layer.rateStart;
        layer.rateElapsed += step;
      }
    }
  }
  bool removed = false;
  // A clip's layer that has faded out goes.
  for (auto it = layers_.begin(); it != layers_.end();) {
    if (it->fadingOut && it->fadeDuration <= 0.0f) {
      releases_.push_back(it->motions);
      it = layers_.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  if (layers_.size() >= 2) {
    const Layer& newest = layers_.back();
    if (newest.fadeDuration <= 0.0f || newest.fadeElapsed >= newest.fadeDuration) {
      releases_.push_back(layers_.front().motions);
      layers_.pop_front();
      removed = true;
    }
  }
  if (removed) Reprioritise();
}

void CharaMotionController::Reprioritise() {
  std::int32_t position = 0;
  for (Layer& layer : layers_) {
    for (Chara::Motion::CharaMotionObject* motion : layer.motions) {
      if (motion != nullptr) motion->SetPriority(kLayerPriorityBase + position);
    }
    ++position;
  }
}

void CharaMotionController::SetLayerWeight(Layer& layer, float weight) {
  layer.weight = weight;
  for (Chara::Motion::CharaMotionObject* motion : layer.motions) {
    if (motion != nullptr) motion->SetWeight(weight);
  }
}

void CharaMotionController::ReleaseLayer(Layer& layer) {
  if (layer.motions[0] != nullptr) host_->OnBodyMotionReleased(layer.motions[0]);
  for (Chara::Motion::CharaMotionObject*& motion : layer.motions) {
    if (motion != nullptr) host_->StopMotion(motion);
    motion = nullptr;
  }
}

bool CharaMotionController::IsOnlyMotion(const char* name) const {
  const std::size_t total = layers_.size() + requests_.size() + releases_.size();
  if (total == 0) return true;
  if (total > 1) return false;
  const Chara::Motion::MotionName wanted = Chara::Motion::MakeMotionName(name);
  // A single queued request is about to be the only motion: it answers by
  // its name. A single layer going away leaves nothing playing.
  if (!layers_.empty()) return SameName(layers_.front().body, wanted);
  if (!requests_.empty()) return SameName(requests_.front().body, wanted);
  return true;
}

void CharaMotionController::RewindLoops() {
  if (host_ != nullptr && host_->IsCutActive()) return;
  for (Layer& layer : layers_) {
    if (!layer.loop) continue;
    for (Chara::Motion::CharaMotionObject* motion : layer.motions) {
      if (motion != nullptr) motion->SetFrame(0.0f);
    }
  }
}

std::uint8_t CharaMotionController::NextClipHandle() {
  for (int tries = 0; tries < 256; ++tries) {
    lastClip_ = static_cast<std::uint8_t>(lastClip_ + 1);
    if (lastClip_ == kNoClip) continue;
    if (!IsClipAlive(lastClip_)) return lastClip_;
  }
  return kNoClip;
}

std::uint8_t CharaMotionController::PlayClip(const char* name, const CharaClipPlayRecord& record) {
  if (lockCount_ > 0) return kNoClip;
  const bool loop = record.loopCount != 0;
  if (!Enqueue(name, MakePlayWord(record.startOffset, record.blendIn, kLinear, loop, false), nullptr, 0)) {
    return kNoClip;
  }
  const std::uint8_t handle = NextClipHandle();
  Request& request = requests_.back();
  request.clip = handle;
  request.clipLoops = record.loopCount;
  request.clipBlendOut = record.blendOut;
  request.clipSpeed = record.speed;
  if (handle == kNoClip) requests_.pop_back();
  return handle;
}

void CharaMotionController::TagClip(std::uint8_t handle, std::uint32_t word) {
  if (handle == kNoClip) return;
  for (Request& request : requests_) {
    if (request.clip == handle) request.clipTag = word;
  }
  for (Layer& layer : layers_) {
    if (layer.clip == handle) layer.clipTag = word;
  }
}

std::uint32_t CharaMotionController::GetClipTag(std::uint8_t handle) const {
  if (handle == kNoClip) return 0;
  for (const Request& request : requests_) {
    if (request.clip == handle) return request.clipTag;
  }
  for (const Layer& layer : layers_) {
    if (layer.clip == handle) return layer.clipTag;
  }
  return 0;
}

bool CharaMotionController::IsClipAlive(std::uint8_t handle) const {
  if (handle == kNoClip) return false;
  for (const Request& request : requests_) {
    if (request.clip == handle) return true;
  }
  for (const Layer& layer : layers_) {
    if (layer.clip == handle) return true;
  }
  return false;
}

void CharaMotionController::StopClip(std::uint8_t handle, bool force) {
  if (handle == kNoClip) return;
  for (auto it = requests_.begin(); it != requests_.end(); ++it) {
    if (it->clip != handle) continue;
    if (it->clipLoops == kEndlessLoop && !force) return;
    requests_.erase(it);
    return;
  }
  for (Layer& layer : layers_) {
    if (layer.clip != handle || layer.fadingOut) continue;
    if (layer.clipLoops == kEndlessLoop && !force) return;
    layer.fadingOut = true;
    layer.outFrom = layer.weight;
    layer.fadeElapsed = 0.0f;
    layer.fadeEasing = kLinear;
    // A zero blend-out goes at the next update.
    layer.fadeDuration = static_cast<float>(layer.clipBlendOut);
    return;
  }
}

float CharaMotionController::GetLayerWeight(std::size_t index) const {
  return index < layers_.size() ? layers_[index].weight : 0.0f;
}

float CharaMotionController::GetLayerRate(std::size_t index) const {
  return index < layers_.size() ? layers_[index].rate : 0.0f;
}

Chara::Motion::CharaMotionObject* CharaMotionController::GetLayerMotion(std::size_t index,
                                                                        std::size_t part) const {
  return index < layers_.size() && part < kPartCount ? layers_[index].motions[part] : nullptr;
}

const char* CharaMotionController::GetLayerName(std::size_t index) const {
  return index < layers_.size() ? layers_[index].body.data() : "";
}

std::uint8_t CharaMotionController::GetLayerClip(std::size_t index) const {
  return index < layers_.size() ? layers_[index].clip : kNoClip;
}

}  // namespace Application::Scene::Actor::Chara::Core
