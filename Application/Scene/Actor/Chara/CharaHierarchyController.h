#pragma once

// Locator resolution of a character across its body and its weapons, with
// virtual and damage locators. Not built yet: every locator is missing (-1)
// and every matrix is the identity.

#include <cstdint>

#include "Application/Scene/Actor/Chara/CharaTrace.h"
#include "src/Math/Matrix.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaHierarchyController {
 public:
  using Matrix = YORB::Ulka::Engine::Math::Matrix;
  static constexpr std::int32_t kMissing = -1;
  // The slot argument that searches every weapon, then the body.
  static constexpr std::int32_t kAllSlots = 9;

  explicit CharaHierarchyController(CharaActor* owner) : owner_(owner) {}
  CharaHierarchyController(const CharaHierarchyController&) = delete;
  CharaHierarchyController& operator=(const CharaHierarchyController&) = delete;

  void Setup() { TraceCharaCall(owner_, "Hierarchy.Setup"); }
  void Reset() { TraceCharaCall(owner_, "Hierarchy.Reset"); }
  void Update() { TraceCharaCall(owner_, "Hierarchy.Update"); }
  void Refresh() { TraceCharaCall(owner_, "Hierarchy.Refresh"); }
  std::int32_t ResolveLocator(const char*, std::int32_t) const { return kMissing; }
  std::int32_t GetLocatorCount() const { return 0; }
  // The locator's world matrix (identity when missing).
  Matrix& GetLocatorWorldMatrix(Matrix& out, std::int32_t) const { return out.SetIdentity(); }
  Matrix& GetLocatorModelMatrix(Matrix& out, std::int32_t) const { return out.SetIdentity(); }
  Matrix& GetLocatorMatrix(Matrix& out, std::int32_t) const { return out.SetIdentity(); }
  void SetLocatorMatrix(std::int32_t, const Matrix&) {}
  void SetLocatorWorldMatrix(std::int32_t, const Matrix&) {}
  void UpdateLocator(std::int32_t) {}
  Matrix& GetLocatorMatrixBetween(Matrix& out, std::int32_t, const CharaActor*, const CharaActor*) const {
    return out.SetIdentity();
  }
  Matrix& GetDamagePointMatrix(Matrix& out, std::int32_t) const { return out.SetIdentity(); }
  // Negative for a virtual locator or a negative id.
  std::int32_t GetVirtualIndex(std::int32_t id) const { return id < 0 ? -1 : id; }

 private:
  CharaActor* owner_;
};

}  // namespace Application::Scene::Actor::Chara
