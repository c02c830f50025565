#include "Application/Scene/Actor/Chara/Core/TargetActor.h"

#include <cstring>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {
constexpr std::int32_t kTargetKind = 16;
constexpr std::uint8_t kHorizontalCentre = 0;
constexpr std::uint8_t kHorizontalRight = 2;
constexpr std::uint8_t kVerticalCentreBelow = 16;
constexpr std::uint8_t kVerticalBottomFirst = 32;
constexpr std::uint8_t kVerticalBottomLast = 47;
}  // namespace

TargetActor::TargetActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                         TalmereWorld* world, ITargetMarkerServices* services)
    : TalmereActor(name, kTargetKind, container, id, world), services_(services) {}

TargetActor::~TargetActor() {
  // The last main target would keep pulsing with no target actor left to
  // switch it off.
  SetPulse(mainId_, false);
  if (services_ != nullptr) {
    if (mainMarker_ != 0) services_->ReleaseTexture(mainMarker_);
    if (subMarker_ != 0) services_->ReleaseTexture(subMarker_);
  }
}

TalmereActor* TargetActor::FindTarget(std::uint32_t id) const {
  TalmereActorContainer* container = GetContainer();
  if (id == kNoTarget || container == nullptr) return nullptr;
  return container->FindActor(id);
}

TalmereActor* TargetActor::GetTargetCharacter(bool sub) const {
  return FindTarget(sub ? subId_ : mainId_);
}

void TargetActor::SetPulse(std::uint32_t id, bool on) const {
  if (auto* character = dynamic_cast<Chara::Core::CharaActor*>(FindTarget(id))) character->SetColorPulse(on);
}

void TargetActor::OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) {
  switch (code) {
    case kEventMainTarget: {
      std::uint32_t id = 0;
      if (payload == nullptr || size < sizeof id) return;
      std::memcpy(&id, payload, sizeof id);
      SetPulse(mainId_, false);
      SetPulse(id, true);
      mainId_ = id;
      return;
    }
    case kEventSubTarget:
      if (payload == nullptr || size < sizeof subId_) return;
      std::memcpy(&subId_, payload, sizeof subId_);
      return;
    case kEventShowMarkers:
      if (payload == nullptr || size < 1) return;
      flags_ = static_cast<std::uint8_t>((flags_ & ~1u) | (*static_cast<const std::uint8_t*>(payload) & 1u));
      return;
    default:
      return;
  }
}

void TargetActor::OnTick(const TickRecord&) {
  if (services_ == nullptr) return;
  if (subMarker_ == 0) subMarker_ = services_->RequestTexture(kSubMarkerFile);
  if (mainMarker_ == 0) mainMarker_ = services_->RequestTexture(kMainMarkerFile);
}

void TargetActor::OnDrawEnd() {
  if (!AreMarkersShown() || services_ == nullptr) return;
  DrawMarker(subMarker_, subId_, kSubLocator, kSubAnchor);
  DrawMarker(mainMarker_, mainId_, kMainLocator, kMainAnchor);
}

void TargetActor::DrawMarker(std::uintptr_t handle, std::uint32_t id, const char* locator,
                             std::uint8_t anchor) {
  if (handle == 0) return;
  TalmereActor* target = FindTarget(id);
  if (target == nullptr) return;
  float width = 0.0f, height = 0.0f;
  if (!services_->GetTextureSize(handle, width, height)) return;
  Vector point{};
  target->GetJointPositionByName(point, locator);
  Matrix view, projection;
  services_->GetViewProjection(view, projection);
  float screenWidth = 0.0f, screenHeight = 0.0f;
  services_->GetScreenSize(screenWidth, screenHeight);
  float left = 0.0f, top = 0.0f;
  if (!PlaceMarker(view, projection, screenWidth, screenHeight, point, width, height, anchor, left, top))
    return;
  services_->DrawSprite(handle, left, top, width, height, Vector{1.0f, 1.0f, 1.0f, 1.0f});
}

bool TargetActor::PlaceMarker(const Matrix& view, const Matrix& projection, float screenWidth,
                              float screenHeight, const Vector& point, float width, float height,
                              std::uint8_t anchor, float& left, float& top) {
  Vector viewPoint{}, clip{};
  view.Transform(viewPoint, Vector{point.x, point.y, point.z, 1.0f});
  projection.Transform(clip, viewPoint);
  if (!(clip.w > 0.0f)) return false;
  const float depth = clip.z / clip.w;
  if (!(depth > 0.0f && depth < 1.0f)) return false;
  const float x = (clip.x / clip.w * 0.5f + 0.5f) * screenWidth;
  const float y = (-(clip.y / clip.w) * 0.5f + 0.5f) * screenHeight;
  const std::uint8_t horizontal = anchor & 0x0F;
  left = horizontal == kHorizontalCentre ? x - width * 0.5f : horizontal == kHorizontalRight ? x - width : x;
  if (anchor < kVerticalCentreBelow) {
    top = y - height * 0.5f;
  } else if (anchor >= kVerticalBottomFirst && anchor <= kVerticalBottomLast) {
    top = y - height;
  } else {
    top = y;
  }
  return true;
}

void RegisterTargetActorCreator(TalmereActorFactory& factory, ITargetMarkerServices* services) {
  factory.RegisterCreator(TalmereActorFactory::kTarget,
                          [services](const char* name, TalmereActorContainer& container, std::uint32_t id,
                                     TalmereWorld* world) -> TalmereActor* {
                            return new TargetActor(name, &container, id, world, services);
                          });
}

}  // namespace Application::Scene::Actor::Chara::Core
