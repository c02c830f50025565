#pragma once

// The actor (kind 24) that owns and draws one toolkit window's context. It
// receives the window commands as events (scene packets of type command +
// 20) and draws its context in the 2D pass, or, when anchored to a
// character, as a billboard in the 3D pass. The first window actor
// constructed becomes the desktop actor and owns the shared window state
// until it is destroyed.

#include <cstdint>

#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/Window/WindowSystem.h"

namespace Application::Scene::Actor::Window {

class WindowContext;

class WindowActor : public TalmereActor {
 public:
  static constexpr std::int32_t kKind = TalmereActorFactory::kWindow;
  enum Mode : std::int32_t { kChildMode = 0, kAnchoredMode = 1, kTopLevelMode = 2 };
  static constexpr std::uint32_t kNoTarget = 0xFFFFFFFFu;
  static constexpr std::uint32_t kAnchorDepthTest = 1u << 0;
  static constexpr std::uint32_t kAnchorConstantSize = 1u << 1;

  WindowActor(const char* name, TalmereActorContainer* container, std::uint32_t id, TalmereWorld* world,
              WindowSystem& system);
  ~WindowActor() override;

  void OnDraw3DBegin() override;
  void OnDraw3D() override;
  void OnDraw3DEnd() override;
  void OnDrawBegin() override;
  void OnDraw() override;
  void OnDrawEnd() override;
  void OnTick(const TickRecord& tick) override;
  void OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) override;
  void OnParentChanged() override { UpdateMode(); }

  bool IsAnchored() const;
  void UpdateMode();
  bool IsDrawnIn3D() const { return IsAnchored() && mode_ != kChildMode; }

  // Called by the layout pass around the owner's context.
  void PrepareBaseTransform();
  void FinishBaseTransform();

  bool IsDesktop() const { return desktop_; }
  WindowSystem& GetSystem() const { return system_; }
  WindowContext* GetOwnContext() const { return own_; }
  void SetOwnContext(WindowContext* context) { own_ = context; }
  WindowContext* GetCurrentContext() const { return current_; }
  // The registry drops a context that is destroyed.
  void ForgetContext(const WindowContext* context);
  std::int32_t GetMode() const { return mode_; }
  std::uint32_t GetAnchorFlags() const { return anchorFlags_; }
  std::uint32_t GetTargetId() const { return target_; }
  const JointName& GetJoint() const { return joint_; }
  const float* GetAnchorOffset() const { return anchorOffset_; }

 private:
  void LayoutOwn(bool in3D);
  void EndState();
  void Setup3D();
  void BillboardScaling();

  WindowSystem& system_;
  JointName joint_;
  float anchorOffset_[4] = {0, 0, 0, 1};
  [[maybe_unused]] float spare_[4] = {0, 0, 0, 1};
  WindowContext* current_ = nullptr;
  WindowContext* own_ = nullptr;
  std::uint32_t anchorFlags_ = 0;
  std::uint32_t target_ = kNoTarget;
  std::int32_t mode_ = kTopLevelMode;
  bool desktop_ = false;
};

}  // namespace Application::Scene::Actor::Window
