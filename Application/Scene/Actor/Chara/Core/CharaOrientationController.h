#pragma once

// Bends a character's body to the slope under it: rays down at up to five
// skeleton locators give ground points, from which the front and back pitch,
// the front and back roll and the tail lift set the weights of ten additive
// motions ("cbna_ori_..."). The rays go through a small interface so that the
// physics world (or a test double) answers them.

#include <array>
#include <cstdint>
#include <memory>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Motion/CharaMotionHost.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

class CharaOrientationHost {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  virtual ~CharaOrientationHost() = default;
  // 'cibb' option byte 20: 0 none, 1 four points and tail, 2 two points.
  virtual std::int32_t GetOrientationMode() const = 0;
  // -1 when the skeleton has none.
  virtual std::int32_t FindLocator(const char* name) const = 0;
  virtual bool GetLocatorPosition(std::int32_t locator, Vector& out) const = 0;
  virtual Vector GetPosition() const = 0;
  // A physics body and a collision group other than 31.
  virtual bool CanCastGround() const = 0;
  // The first hit of the segment with the character's group filter.
  virtual bool CastGround(const Vector& from, const Vector& to, Vector& hit) const = 0;
  virtual Chara::Motion::CharaMotionHost* Motions() = 0;
};

class CharaOrientationController {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  enum Motion : std::size_t { kFU, kFD, kFL, kFR, kBU, kBD, kBL, kBR, kSU, kSD, kMotionCount };
  enum Locator : std::size_t { kLocFL, kLocFR, kLocBL, kLocBR, kLocTail, kLocatorCount };
  static constexpr float kRayAbove = 3.0f;
  static constexpr float kRayLength = 6.0f;
  static constexpr std::int32_t kMotionPriority = 255;

  explicit CharaOrientationController(CharaActor* owner) : owner_(owner) {}
  ~CharaOrientationController();
  CharaOrientationController(const CharaOrientationController&) = delete;
  CharaOrientationController& operator=(const CharaOrientationController&) = delete;

  // Null: the character bends nothing.
  void SetHost(CharaOrientationHost* host) { host_ = host; }
  void Init();
  void Setup();
  void Reset() {
    TraceCharaCall(owner_, "Orientation.Reset");
    Init();
  }
  void Update();

  std::int32_t GetMode() const { return mode_; }
  float GetFrontPitch() const { return front_; }
  float GetBackPitch() const { return back_; }
  float GetTail() const { return tail_; }
  Chara::Motion::CharaMotionObject* GetMotion(Motion m) const { return motions_[m]; }
  static const char* MotionName(Motion m);

 private:
  bool Ground(Locator locator, Vector& out) const;
  void Pitch(float& smoothed, const Vector& ground, const Vector& position, Motion up, Motion down);
  void Roll(const Vector& left, const Vector& right, Motion l, Motion r);
  void Weight(Motion m, float weight);
  void ReleaseMotions();

  CharaActor* owner_;
  CharaOrientationHost* host_ = nullptr;
  std::array<std::int32_t, kLocatorCount> locators_{-1, -1, -1, -1, -1};
  std::int32_t mode_ = 0;
  std::array<Chara::Motion::CharaMotionObject*, kMotionCount> motions_{};
  float front_ = 0.0f;
  float back_ = 0.0f;
  float tail_ = 0.0f;
};

// The character actor's own host (rays through its ground).
std::unique_ptr<CharaOrientationHost> MakeCharaOrientationHost(CharaActor& owner);

}  // namespace Application::Scene::Actor::Chara::Core
