#pragma once

// Locator resolution of a character across its body and its weapons, with
// 32 virtual locators ("EID_V01"...), which cut clips use to place effects
// between two characters, and 16 damage points around the body. Ids marked
// with a weapon slot go to that slot's weapon, others to the actor's joints.

#include <array>
#include <cstdint>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "src/Math/Matrix.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

class CharaHierarchyController {
 public:
  using Matrix = YORB::Ulka::Engine::Math::Matrix;
  static constexpr std::int32_t kMissing = -1;
  // The slot argument that searches every weapon, then the body.
  static constexpr std::int32_t kAllSlots = 9;
  static constexpr std::size_t kVirtualCount = 32;
  static constexpr std::size_t kDamagePointCount = 16;

  explicit CharaHierarchyController(CharaActor* owner) : owner_(owner) {
    virtual_.fill(kMissing);
    damage_.fill(kMissing);
  }
  CharaHierarchyController(const CharaHierarchyController&) = delete;
  CharaHierarchyController& operator=(const CharaHierarchyController&) = delete;

  // Resolves the virtual locators and damage points in the current model.
  void Setup();
  void Reset() { TraceCharaCall(owner_, "Hierarchy.Reset"); }
  void Update() { TraceCharaCall(owner_, "Hierarchy.Update"); }
  void Refresh() { TraceCharaCall(owner_, "Hierarchy.Refresh"); }
  // "EID_CURRENT" only in the character's own model; other names in the
  // weapons first (the drawn one for "EID_CRAFT_MAT"), then the model.
  std::int32_t ResolveLocator(const char* name, std::int32_t slot) const;
  std::int32_t GetLocatorCount() const;
  // The locator's matrix in the world, in the model's space, and as the
  // character hands it to effects; a missing locator stands for the actor.
  Matrix& GetLocatorWorldMatrix(Matrix& out, std::int32_t id) const;
  Matrix& GetLocatorModelMatrix(Matrix& out, std::int32_t id) const;
  Matrix& GetLocatorMatrix(Matrix& out, std::int32_t id) const;
  void SetLocatorMatrix(std::int32_t id, const Matrix& matrix);
  void SetLocatorWorldMatrix(std::int32_t id, const Matrix& matrix);
  void UpdateLocator(std::int32_t) {}
  // A virtual locator between two characters: "EID_V01", "EID_V03" and
  // "EID_V05" the damage point of `to` nearest to `from`, "EID_V02" and
  // "EID_V04" the reverse; any other id its own matrix.
  Matrix& GetLocatorMatrixBetween(Matrix& out, std::int32_t id, const CharaActor* from,
                                  const CharaActor* to) const;
  // A missing damage point is the actor's position.
  Matrix& GetDamagePointMatrix(Matrix& out, std::int32_t index) const;
  // -1 - i for the i-th virtual locator, else the id.
  std::int32_t GetVirtualIndex(std::int32_t id) const;
  bool IsVirtualLocator(std::int32_t id) const { return id >= 0 && GetVirtualIndex(id) < 0; }
  std::int32_t GetVirtualLocator(std::size_t i) const { return i < kVirtualCount ? virtual_[i] : kMissing; }
  std::int32_t GetDamagePoint(std::size_t i) const { return i < kDamagePointCount ? damage_[i] : kMissing; }

 private:
  CharaActor* owner_;
  std::array<std::int32_t, kVirtualCount> virtual_{};
  std::array<std::int32_t, kDamagePointCount> damage_{};
};

}  // namespace Application::Scene::Actor::Chara::Core
