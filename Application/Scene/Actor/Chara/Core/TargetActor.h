#pragma once

// The scene's target marker (kind 16): remembers the main target and the
// sub-target, switches the colour pulse of the main target character, draws
// a marker sprite over a named point of each target after the scene is
// drawn, and answers which character is targeted (the cut camera asks for
// the sub-target). Driven by its main-thread element through events.

#include <cstdint>

#include "Application/Scene/Actor/TalmereActor.h"

namespace Application::Scene::Actor {
class TalmereActorFactory;
}

namespace Application::Scene::Actor::Chara::Core {

// The texture manager and the 2D batcher as the markers use them.
class ITargetMarkerServices {
 public:
  using Matrix = YORB::Ulka::Engine::Math::Matrix;
  using Vector = YORB::Ulka::Engine::Math::Vector;
  virtual ~ITargetMarkerServices() = default;
  // A handle at once (the load may still run); 0 for none.
  virtual std::uintptr_t RequestTexture(std::uint32_t fileId) = 0;
  virtual void ReleaseTexture(std::uintptr_t handle) = 0;
  // False while the texture is not loaded.
  virtual bool GetTextureSize(std::uintptr_t handle, float& width, float& height) = 0;
  virtual void GetViewProjection(Matrix& view, Matrix& projection) = 0;
  virtual void GetScreenSize(float& width, float& height) = 0;
  virtual void DrawSprite(std::uintptr_t handle, float left, float top, float width, float height,
                          const Vector& colour) = 0;
};

class TargetActor : public TalmereActor {
 public:
  static constexpr std::uint32_t kNoTarget = 0xC0000000u;
  static constexpr std::uint32_t kMainMarkerFile = 0x1130000u;
  static constexpr std::uint32_t kSubMarkerFile = 0x1130002u;
  static constexpr const char* kMainLocator = "EID_NAME";
  static constexpr const char* kSubLocator = "EID_BODY_DYN";
  static constexpr std::uint8_t kMainAnchor = 0x20;
  static constexpr std::uint8_t kSubAnchor = 0x00;

  enum EventKind : std::int32_t { kEventMainTarget = 0, kEventSubTarget = 1, kEventShowMarkers = 2 };

  // `services` is not owned; null draws nothing.
  TargetActor(const char* name, TalmereActorContainer* container, std::uint32_t id, TalmereWorld* world,
              ITargetMarkerServices* services);
  ~TargetActor() override;

  // The sub-target (sub) or main target actor, else null.
  TalmereActor* GetTargetCharacter(bool sub) const;
  std::uint32_t GetMainTargetId() const { return mainId_; }
  std::uint32_t GetSubTargetId() const { return subId_; }
  bool AreMarkersShown() const { return (flags_ & 1u) != 0; }

  void OnTick(const TickRecord& tick) override;
  void OnDrawEnd() override;
  void OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) override;

  // Screen rectangle of a marker of the given size over a world point; false
  // when the point is behind the camera or outside the depth range.
  static bool PlaceMarker(const Matrix& view, const Matrix& projection, float screenWidth, float screenHeight,
                          const Vector& point, float width, float height, std::uint8_t anchor, float& left,
                          float& top);

 private:
  TalmereActor* FindTarget(std::uint32_t id) const;
  void SetPulse(std::uint32_t id, bool on) const;
  void DrawMarker(std::uintptr_t handle, std::uint32_t id, const char* locator, std::uint8_t anchor);

  ITargetMarkerServices* services_;
  std::uintptr_t mainMarker_ = 0;
  std::uint32_t mainId_ = kNoTarget;
  std::uintptr_t subMarker_ = 0;
  std::uint32_t subId_ = kNoTarget;
  std::uint8_t flags_ = 0;
};

// Kind 16; `services` is handed to every target actor made.
void RegisterTargetActorCreator(TalmereActorFactory& factory, ITargetMarkerServices* services);

}  // namespace Application::Scene::Actor::Chara::Core
