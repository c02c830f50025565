#include "Application/Scene/Vfx/GraphResource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Application/Scene/Vfx/TalmereVfxActor.h"

namespace Application::Scene::Vfx {

namespace {

constexpr std::size_t kVectorOutputSize = 16;
constexpr std::size_t kVectorValueSize = 12;
constexpr std::size_t kWordOutputSize = 4;
constexpr std::int32_t kWordKind = 5;
constexpr std::uint8_t kGraphActorSlot = 0;

void DeleteActor(TalmereVfxActor* actor) {
  delete actor;
}

TalmereVfxActor* NewActor() {
  return new (TalmereVfxActor::kMemoryCategory) TalmereVfxActor("");
}

// The graph's position in its effect for a time of day: the fraction of the
// day, `secondsOfDay / 86400`. (The weather manager's clock counts seconds;
// dividing seconds by the frame count of a day would only ever reach the
// first thirtieth of a graph.)
double DayFraction(double secondsOfDay) {
  return secondsOfDay / GraphResource::kSecondsPerDay;
}

}  // namespace

GraphResource::GraphResource(IVfxGraphHost& host, const char* name, std::uint32_t fileId, bool fixed,
                             bool named)
    : host_(host), actor_(NewActor(), DeleteActor), fileId_(fileId), fixed_(fixed), named_(named) {
  if (name != nullptr) {
    std::strncpy(name_.data(), name, kNameSize - 1);
  }
  actor_->SetGraph(this);
}

GraphResource::~GraphResource() {
  if (request_ != nullptr) {
    host_.ReleaseFile(request_);
    request_ = nullptr;
  }
  std::vector<IEffect*> users;
  for (const GraphBinding& binding : bindings_) {
    if (binding.effect != nullptr && std::find(users.begin(), users.end(), binding.effect) == users.end()) {
      users.push_back(binding.effect);
    }
  }
  bindings_.clear();
  for (IEffect* user : users) {
    host_.DestroyEffect(user);
  }
  DropEffect();
}

double GraphResource::CurrentSecondsOfDay() const {
  return std::fmod(host_.GetGameSeconds(), kSecondsPerDay);
}

void GraphResource::OnGraphValue(const GraphValue& value) {
  if (effect_ == nullptr || value.effect != effect_) {
    return;
  }
  valueSource_ = value.source;
  valueKind_ = value.kind;
  if (output_.empty()) {
    if (value.kind >= 1 && value.kind <= 4) {
      output_.assign(kVectorOutputSize, 0);
    } else if (value.kind == kWordKind) {
      output_.assign(kWordOutputSize, 0);
    }
  }
  CopyValue();
  for (const GraphBinding& binding : bindings_) {
    if (binding.effect != nullptr) {
      binding.effect->Hook18();
    }
  }
}

void GraphResource::OnEffectEnded(IEffect* effect) {
  if (effect == effect_) {
    effect_ = nullptr;
    // The ended effect lives on until the engine reclaims it; it must not
    // report its release to a graph that may be gone by then.
    effect->RemoveListener(this);
    actor_->RemoveEffect(effect);
  }
}

void GraphResource::OnEffectReleased(IEffect* effect) {
  if (effect == effect_) {
    effect_ = nullptr;
    actor_->RemoveEffect(effect);
  }
}

void GraphResource::Bind(IEffect* userEffect, std::intptr_t userValue) {
  bindings_.push_back(GraphBinding{userEffect, userValue});
  if (effect_ == nullptr && userEffect != nullptr) {
    userEffect->Hook17(0);
  }
}

bool GraphResource::Unbind(IEffect* userEffect, std::intptr_t userValue) {
  const auto found = std::find(bindings_.begin(), bindings_.end(), GraphBinding{userEffect, userValue});
  if (found == bindings_.end()) {
    return false;
  }
  bindings_.erase(found);
  return true;
}

void GraphResource::DropEffect() {
  if (effect_ == nullptr) {
    return;
  }
  IEffect* old = effect_;
  effect_ = nullptr;
  old->RemoveListener(this);
  actor_->RemoveEffect(old);
  host_.DestroyEffect(old);
}

void GraphResource::SetEffect(IEffect* effect) {
  if (effect == nullptr) {
    return;
  }
  if (effect != effect_) {
    DropEffect();
  }
  TakeEffect(effect);
}

void GraphResource::TakeEffect(IEffect* effect) {
  effect_ = effect;
  effect->AddListener(this);
  effect->SetActorAt(actor_.get(), kGraphActorSlot);
  // The graph's effect follows its actor's state and lights.
  actor_->AddEffect(effect);
  Start(effect);
}

void GraphResource::Start(IEffect* effect) {
  if (!fixed_) {
    const auto t = static_cast<float>(CurrentSecondsOfDay());
    const std::int32_t length = effect->GetSourceInfo();
    const auto p = static_cast<float>(DayFraction(t));
    const float seconds = static_cast<float>(length) / static_cast<float>(kTicksPerSecond) * p;
    effect->AddRemainingFrames(static_cast<std::int32_t>(seconds * static_cast<float>(kTicksPerSecond)));
    effect->SetSpeed(0.0f);
  }
  effect->Play();
}

void GraphResource::CopyValue() {
  if (effect_ != nullptr && !output_.empty() && valueSource_ != nullptr) {
    const auto* source = static_cast<const std::uint8_t*>(valueSource_);
    if (valueKind_ == kWordKind) {
      std::memcpy(output_.data(), source + kWordOutputSize, kWordOutputSize);
    } else if (valueKind_ >= 1 && valueKind_ <= 4) {
      std::memcpy(output_.data(), source, kVectorValueSize);
    }
  }
  synchronised_ = false;
}

void GraphResource::SyncToTimeOfDay(double secondsOfDay) {
  if (fixed_ || synchronised_) {
    return;
  }
  synchronised_ = true;
  if (effect_ == nullptr) {
    return;
  }
  const double p = DayFraction(secondsOfDay);
  const double e = static_cast<double>(effect_->GetElapsedFrames()) / kTicksPerSecond;
  const double length = static_cast<double>(effect_->GetSourceInfo()) / kTicksPerSecond;
  // An effect without a length has no position to keep in step.
  if (!(length > 0.0)) {
    return;
  }
  const double cycles = e / length;
  const double f = cycles - std::floor(cycles);
  const double delta = f > p ? (1.0 - f) + p : p - f;
  const auto seconds = static_cast<float>(length * delta);
  effect_->AddRemainingFrames(static_cast<std::int32_t>(seconds * static_cast<float>(kTicksPerSecond)));
}

void GraphResource::SetTimeScale(std::int32_t clockSpeed) {
  (void)clockSpeed;
  if (!fixed_ && effect_ != nullptr) {
    effect_->SetSpeed(0.0f);
  }
}

bool GraphResource::FinishLoad() {
  if (request_ == nullptr || !request_->IsLoaded()) {
    return false;
  }
  char name[16];
  std::snprintf(name, sizeof(name), "%08X", static_cast<unsigned>(fileId_));
  if (IEffect* effect = host_.CreateEffect(name, *request_)) {
    DropEffect();
    TakeEffect(effect);
  }
  host_.ReleaseFile(request_);
  request_ = nullptr;
  return true;
}

}  // namespace Application::Scene::Vfx
