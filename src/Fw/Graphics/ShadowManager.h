#pragma once

#include <cstdint>

#include "src/Fw/Base/GraphicsSeam.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

// Owns the shadow-map textures of the world's renderer draw manager and is
// the one place through which the rest of the system changes its shadow
// settings. It keeps no copy: every setter writes straight into the draw
// manager the world returns (so they need Initialize to have run). One
// instance (Instance()); scene thread only.
class ShadowManager : public ::YORB::Ulka::Engine::Memory::Object {
 public:
  static constexpr std::uint32_t kInitialFlagWord = 256;
  static constexpr std::uint32_t kInitialSecondWord = 1;

  // Sizes and scale from the start options (defaults 1024, 512, 1.0).
  ShadowManager(std::uint32_t mapSize, std::uint32_t secondarySize, float scale);
  ~ShadowManager() override;
  ShadowManager(const ShadowManager&) = delete;
  ShadowManager& operator=(const ShadowManager&) = delete;

  static ShadowManager* Instance();

  void Initialize(SceneObject::IWorld* world);
  void Finalize();

  void SetColour(const Math::Vector& colour);
  void SetDirectionFixed(bool on);
  void SetDirection(const Math::Vector& direction);
  void SetVector3(const Math::Vector& value);
  void SetSwitch2(bool on);
  void SetEnabled(bool on);
  void SetBias(float value);
  float GetBias() const;
  void SetValue2(float value);
  // Index 0 to 2: shadow values 3, 4, 5.
  void SetValue3to5(int index, float value);
  // Writes the low byte of the flag word, keeping its other bits.
  void SetMode(std::uint8_t mode);
  // Index 0 and 1: shadow values 6, 7.
  void SetValue6or7(int index, float value);
  void SetValue8(float value);
  // Stored times the manager's scale.
  void SetValue9(float value);
  void SetValue10(float value);
  void SetValue11(float value);
  void SetValue12(float value);
  void SetValue13(float value);
  void SetLocalBoxSwitch(bool on);
  bool GetLocalBoxSwitch() const;
  void SetLocalBox(const Math::Vector& minimum, const Math::Vector& maximum);

  Dw::RenderInterface::BaseTexture* GetShadowMap(int index) const { return shadowMaps_[index]; }
  Dw::RenderInterface::BaseTexture* GetSecondaryTexture(int index) const { return secondary_[index]; }

 private:
  ShadowSettings* Settings() const;

  std::int32_t mapSize_;
  std::int32_t secondarySize_;
  float scale_;
  SceneObject::IWorld* world_ = nullptr;
  Dw::RenderInterface::BaseTexture* shadowMaps_[2] = {};
  [[maybe_unused]] void* reserved_ = nullptr;
  Dw::RenderInterface::BaseTexture* secondary_[3] = {};
  [[maybe_unused]] float spare_[8] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
  [[maybe_unused]] Math::Vector spareVectors_[2] = {};
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
