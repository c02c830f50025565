#include "Application/Scene/Actor/System/BootupActor.h"

#include <algorithm>
#include <cstring>

#include "Application/Scene/Actor/System/GameManagerActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "Application/Scene/Interfaces/ICharaActor.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"

namespace Application::Scene::Actor::System {

namespace {

using YORB::Ulka::Engine::Dw::Renderer::LightNode;
using YORB::Ulka::Engine::Dw::Renderer::LightType;

constexpr std::size_t kIndexSize = 4;
constexpr std::size_t kScalarSize = 4;
constexpr std::size_t kVectorSize = 16;

template <typename T>
T ReadBytes(const std::uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

// The n-th light of the given type in the character's list; null when it
// has fewer.
LightNode* NthLight(const Interfaces::ICharaActor& character, LightType type, int n) {
  int seen = 0;
  for (std::size_t i = 0; i < character.GetLightCount(); ++i) {
    LightNode* light = character.GetLight(i);
    if (light == nullptr || light->GetType() != type) continue;
    if (seen++ == n) return light;
  }
  return nullptr;
}

bool HasPointLight(const Interfaces::ICharaActor& character, const LightNode* node) {
  if (node == nullptr) return false;
  for (std::size_t i = 0; i < character.GetLightCount(); ++i) {
    const LightNode* light = character.GetLight(i);
    if (light == node && light->GetType() == LightType::POINT) return true;
  }
  return false;
}

// Where the record's values go on the light node: value A as its decay rate,
// value B as its minimum distance, the range as its radius (never below
// 0.001).
void SetValueA(LightNode& node, float value) {
  node.SetDecayRate(value);
}
void SetValueB(LightNode& node, float value) {
  node.SetMinimumDistance(value);
}
void SetRange(LightNode& node, float range) {
  node.SetRadius(std::max(range, BootupLights::kMinimumRange));
}

Vector Multiply(const Vector& a, const Vector& b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}
Vector Add(const Vector& a, const Vector& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

}  // namespace

BootupActor::BootupActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                         TalmereWorld* world)
    : UlkaActor(name, kKind, container, id, world), shadowDirection_(BootupLights::DefaultShadowDirection()) {
  points_[0] = BootupLights::DefaultPointLight(0);
  points_[1] = BootupLights::DefaultPointLight(1);
  directionals_[0].colour = Vector{1.0f, 1.0f, 1.0f, 1.0f};
}

BootupActor::~BootupActor() {
  if (shadow_.enable != 0) {
    shadow_.enable = 0;
    PushShadow();
  }
}

Interfaces::ICharaActor* BootupActor::FindCharacter(std::uint32_t id) const {
  TalmereActorContainer* container = GetContainer();
  return container != nullptr ? dynamic_cast<Interfaces::ICharaActor*>(container->FindCharacter(id))
                              : nullptr;
}

LightNode* BootupActor::ShownLightOf(int index) const {
  Interfaces::ICharaActor* shown = Shown();
  LightNode* node = points_[index].light;
  return shown != nullptr && HasPointLight(*shown, node) ? node : nullptr;
}

Vector BootupActor::PlaceOnShown(const Vector& offset) const {
  Interfaces::ICharaActor* shown = Shown();
  Vector position{0.0f, 0.0f, 0.0f, 1.0f};
  if (const auto* actor = dynamic_cast<const TalmereActor*>(shown)) actor->GetPosition(position);
  const Vector scale = shown != nullptr ? shown->GetModelScale() : Vector{1.0f, 1.0f, 1.0f, 1.0f};
  return Add(Multiply(offset, scale), position);
}

bool BootupActor::AttachLights(Interfaces::ICharaActor& character, bool force) {
  if (!force && points_[0].light != nullptr && points_[1].light != nullptr) return true;
  points_[0].light = NthLight(character, LightType::POINT, 0);
  points_[1].light = NthLight(character, LightType::POINT, 1);
  return points_[0].light != nullptr && points_[1].light != nullptr;
}

void BootupActor::SelectCharacter(std::uint32_t id, bool immediate) {
  if (immediate) {
    // The lights follow with a later attach event.
    shownId_ = id;
    nextId_ = 0;
    return;
  }
  if (shownId_ != 0) {
    // The switch happens in the tick, once the lights have faded out.
    if (id != shownId_ && id != nextId_) nextId_ = id;
    return;
  }
  Reset();
  shownId_ = id;
  if (Interfaces::ICharaActor* character = FindCharacter(id)) AttachLights(*character, false);
  AttachShown();
}

void BootupActor::AttachShown() {
  Interfaces::ICharaActor* shown = Shown();
  if (shown == nullptr) return;
  AttachLights(*shown, true);
  if (shown->GetLightCount() == 0) return;
  ApplyCharacterPreset();
  ApplyDirectionalLights();
  ApplyShadowPreset();
}

void BootupActor::Reset() {
  fadeFactor_ = 0.0f;
  shadowDirection_ = BootupLights::DefaultShadowDirection();
  shadowFactor_ = 1.0f;
  AttachShown();
  shownId_ = 0;
  nextId_ = 0;
}

void BootupActor::ApplyCharacterPreset() {
  Interfaces::ICharaActor* shown = Shown();
  if (shown == nullptr || !BootupLights::IsBodyType(shown->GetBodyTypeIndex())) return;
  const BootupPreset& preset = BootupLights::Preset(shown->GetBodyTypeIndex());
  for (int index = 0; index < kPointLights; ++index) {
    LightNode* node = points_[index].light;
    if (!HasPointLight(*shown, node)) continue;
    points_[index] = preset.lights[index];
    points_[index].light = node;
    const BootupPointLight& record = points_[index];
    node->SetPosition(PlaceOnShown(record.offset));
    node->SetColor(record.colour);
    node->SetIntensity(fadeFactor_ * record.intensity);
    SetValueA(*node, record.valueA);
    SetRange(*node, record.range);
    SetValueB(*node, record.valueB);
  }
}

void BootupActor::SetPointLightOffset(int index, const Vector& offset) {
  LightNode* node = ShownLightOf(index);
  if (node == nullptr) return;
  points_[index].offset = offset;
  node->SetPosition(PlaceOnShown(offset));
}

void BootupActor::ApplyPositions() {
  SetPointLightOffset(0, points_[0].offset);
  SetPointLightOffset(1, points_[1].offset);
  ApplyShadowPreset();
}

void BootupActor::ApplyIntensities() {
  for (BootupPointLight& record : points_) {
    if (record.light != nullptr) record.light->SetIntensity(fadeFactor_ * record.intensity);
  }
}

void BootupActor::ApplyShadowPreset() {
  Interfaces::ICharaActor* shown = Shown();
  if (shown == nullptr || !BootupLights::IsBodyType(shown->GetBodyTypeIndex())) return;
  shadowDirection_ = BootupLights::ShadowDirection(shown->GetBodyTypeIndex());
  PushShadow();
}

void BootupActor::ApplyDirectionalLights() {
  TalmereActorContainer* container = GetContainer();
  if (container == nullptr) return;
  for (const auto& entry : container->GetFactory().GetCharacters()) {
    auto* character = dynamic_cast<Interfaces::ICharaActor*>(entry.second);
    if (character == nullptr) continue;
    for (int index = 0; index < kDirectionalLights; ++index) {
      LightNode* light = NthLight(*character, LightType::DIRECTIONAL, index);
      if (light == nullptr) continue;
      light->SetColor(directionals_[index].colour);
      light->SetDirection(directionals_[index].direction);
      light->SetIntensity(directionals_[index].intensity);
    }
  }
}

void BootupActor::ApplyDirectional(int index, std::int32_t event) {
  TalmereActorContainer* container = GetContainer();
  if (container == nullptr) return;
  const BootupDirectionalLight& record = directionals_[index];
  for (const auto& entry : container->GetFactory().GetCharacters()) {
    auto* character = dynamic_cast<Interfaces::ICharaActor*>(entry.second);
    LightNode* light = character != nullptr ? NthLight(*character, LightType::DIRECTIONAL, index) : nullptr;
    if (light == nullptr) continue;
    if (event == kDirectionalColour) light->SetColor(record.colour);
    if (event == kDirectionalDirection) light->SetDirection(record.direction);
    if (event == kDirectionalIntensity) light->SetIntensity(record.intensity);
  }
}

void BootupActor::PushShadow() {
  TalmereActorContainer* container = GetContainer();
  if (container == nullptr) return;
  auto* camera = dynamic_cast<Interfaces::ICameraActor*>(container->GetFactory().GetCameraActor());
  Interfaces::IScreenEnvOverrides* controller = camera != nullptr ? camera->GetScreenEnvOverrides() : nullptr;
  const PostEffectParameter* result = controller != nullptr ? controller->GetResultSet() : nullptr;
  if (result == nullptr) return;
  const std::uint8_t enable = shadow_.enable;
  shadow_.group = result->shadow;
  shadow_.group.enabled = enable;
  shadow_.group.direction = shadowDirection_;
  shadow_.group.colour.w = result->shadow.colour.w * (followFade_ ? shadowFactor_ : 1.0f);
  if (auto* manager = dynamic_cast<GameManagerActor*>(container->GetFactory().GetGameManagerActor()))
    manager->SetShadowFilter(shadow_);
}

void BootupActor::OnTick(const TickRecord& tick) {
  if (!enabled_) return;
  UpdateFade(static_cast<float>(static_cast<double>(tick.ticks) / kTicksPerSecond));
  ApplyPositions();
  ApplyIntensities();
  PushShadow();
}

void BootupActor::UpdateFade(float seconds) {
  if (nextId_ != 0) {
    if (fadeOutTime_ > 0.0f) fadeFactor_ -= seconds / fadeOutTime_;
    if (fadeOutTime_ <= 0.0f || fadeFactor_ <= 0.0f) {
      fadeFactor_ = 0.0f;
      shownId_ = nextId_;
      nextId_ = 0;
      if (Interfaces::ICharaActor* character = FindCharacter(shownId_)) AttachLights(*character, false);
      ApplyCharacterPreset();
    }
    if (followFade_ && shadowFactor_ > fadeFactor_) shadowFactor_ = fadeFactor_;
    return;
  }
  if (fadeFactor_ < 1.0f) {
    fadeFactor_ = fadeInTime_ > 0.0f ? std::min(fadeFactor_ + seconds / fadeInTime_, 1.0f) : 1.0f;
    if (followFade_ && fadeFactor_ > shadowFactor_) shadowFactor_ = fadeFactor_;
  }
}

void BootupActor::OnPointLightEvent(std::int32_t kind, int index, const std::uint8_t* value) {
  BootupPointLight& record = points_[index];
  if (kind == kPointIntensity) {
    // Applied by the next tick, whatever is shown.
    record.intensity = ReadBytes<float>(value);
    return;
  }
  if (kind == kPointOffset) {
    SetPointLightOffset(index, ReadBytes<Vector>(value));
    return;
  }
  LightNode* node = ShownLightOf(index);
  if (node == nullptr) return;
  switch (kind) {
    case kPointColour:
      record.colour = ReadBytes<Vector>(value);
      node->SetColor(record.colour);
      break;
    case kPointValueA:
      record.valueA = ReadBytes<float>(value);
      SetValueA(*node, record.valueA);
      break;
    case kPointRange:
      record.range = ReadBytes<float>(value);
      SetRange(*node, record.range);
      break;
    case kPointValueB:
      record.valueB = ReadBytes<float>(value);
      SetValueB(*node, record.valueB);
      break;
    default:
      break;
  }
}

void BootupActor::OnDirectionalEvent(std::int32_t kind, int index, const std::uint8_t* value) {
  BootupDirectionalLight& record = directionals_[index];
  switch (kind) {
    case kDirectionalColour:
      record.colour = ReadBytes<Vector>(value);
      record.colourSet = true;
      break;
    case kDirectionalDirection:
      record.direction = ReadBytes<Vector>(value);
      record.directionSet = true;
      break;
    case kDirectionalIntensity:
      record.intensity = ReadBytes<float>(value);
      record.intensitySet = true;
      break;
    default:
      record.extra = ReadBytes<float>(value);
      return;
  }
  ApplyDirectional(index, kind);
}

void BootupActor::OnReceiveEvent(std::int32_t kind, const void* payload, std::uint32_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(payload);
  if (bytes == nullptr) size = 0;
  // A light index (0 or 1) followed by a value of `valueSize` bytes.
  auto indexed = [&](std::size_t valueSize, int& index) {
    if (size < kIndexSize + valueSize) return false;
    const std::uint32_t raw = ReadBytes<std::uint32_t>(bytes);
    if (raw > 1) return false;
    index = static_cast<int>(raw);
    return true;
  };
  int index = 0;
  switch (kind) {
    case kEnable:
      if (size >= 1) enabled_ = bytes[0] != 0;
      break;
    case kFollowFade:
      if (size >= 1) {
        followFade_ = bytes[0] != 0;
        shadow_.enable = 1;
      }
      break;
    case kSelectCharacter:
      if (size >= kIndexSize + 1) SelectCharacter(ReadBytes<std::uint32_t>(bytes), bytes[kIndexSize] == 1);
      break;
    case kApplyPositions:
      ApplyPositions();
      break;
    case kAttachShown:
      AttachShown();
      break;
    case kReset:
      Reset();
      break;
    case kPointOffset:
    case kPointColour:
      if (indexed(kVectorSize, index)) OnPointLightEvent(kind, index, bytes + kIndexSize);
      break;
    case kPointIntensity:
    case kPointValueA:
    case kPointRange:
    case kPointValueB:
      if (indexed(kScalarSize, index)) OnPointLightEvent(kind, index, bytes + kIndexSize);
      break;
    case kFadeTimes:
      if (size >= kScalarSize) fadeOutTime_ = fadeInTime_ = ReadBytes<float>(bytes);
      break;
    case kFadeOutTime:
      if (size >= kScalarSize) fadeOutTime_ = ReadBytes<float>(bytes);
      break;
    case kFadeInTime:
      if (size >= kScalarSize) fadeInTime_ = ReadBytes<float>(bytes);
      break;
    case kDirectionalFlag:
      directionalFlag_ = 1;
      break;
    case kDirectionalColour:
    case kDirectionalDirection:
      if (indexed(kVectorSize, index)) OnDirectionalEvent(kind, index, bytes + kIndexSize);
      break;
    case kDirectionalIntensity:
    case kDirectionalExtra:
      if (indexed(kScalarSize, index)) OnDirectionalEvent(kind, index, bytes + kIndexSize);
      break;
    case kDirectionalValues:
      if (size >= kScalarSize) directionalValueA_ = directionalValueB_ = ReadBytes<float>(bytes);
      break;
    case kDirectionalValueA:
      if (size >= kScalarSize) directionalValueA_ = ReadBytes<float>(bytes);
      break;
    case kDirectionalValueB:
      if (size >= kScalarSize) directionalValueB_ = ReadBytes<float>(bytes);
      break;
    case kShadowDirection:
      if (size >= kVectorSize) {
        shadowDirection_ = ReadBytes<Vector>(bytes);
        shadow_.enable = 1;
        PushShadow();
      }
      break;
    default:
      break;
  }
}

}  // namespace Application::Scene::Actor::System
