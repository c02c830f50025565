#pragma once

// The two graphics options of the configuration (ambient occlusion, depth of
// field) and what applying them writes: the engine's graphics settings, the
// projection range of the renderer's setting block, and the camera actor's
// screen-environment controller. Cuts take the options away while they play
// (Reset) and give them back when they end (Apply).

#include <cstdint>

namespace Application::Scene::World {

struct AmbientOcclusionSettings {
  bool enabled = false;
  std::int32_t mode = 0;
  float first = 1.0f;
  float second = 1.0f;
  std::int32_t count = 10;
  float fourth = 1.0f;
};

// The eight values of the controller's depth-of-field block.
struct DepthOfFieldBlock {
  std::uint32_t enabled = 1;
  float values[7] = {11.0f, 10.0f, 40.0f, 0.4f, 128.0f, 1.0f, 0.75f};
};

// The controller's second parameter block (valid bit 3).
struct ScreenEnvSecondBlock {
  std::uint32_t enabled = 0;
  float direction[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  float value = 0.0f;
  float zeros[3] = {0.0f, 0.0f, 0.0f};
  std::uint8_t flag = 0;
  std::uint32_t word = 0;
  float vector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float last = 0.0f;
};

// The engine's graphics settings and the renderer's setting block as the
// world writes them.
class IWorldGraphicsSettings {
 public:
  virtual ~IWorldGraphicsSettings() = default;
  virtual void SetAmbientOcclusion(const AmbientOcclusionSettings& settings) = 0;
  // The first 90-degree projection of aspect 1.0: its range and its switch.
  virtual void SetFirstProjectionRange(float nearDistance, float farDistance, bool enabled) = 0;
  // The render interface's stereo query.
  virtual bool IsStereo() const = 0;
};

// The camera actor's screen-environment controller as the graphics options
// write it (the camera actor answers it).
class IScreenEnvGraphicsOptions {
 public:
  static constexpr std::uint32_t kDepthOfFieldValid = 1u << 2;
  static constexpr std::uint32_t kSecondBlockValid = 1u << 3;
  static constexpr std::uint8_t kDepthOfFieldUpdate = 1u << 3;

  virtual ~IScreenEnvGraphicsOptions() = default;
  // The block, then its valid bit raised.
  virtual void SetDepthOfFieldBlock(const DepthOfFieldBlock& block) = 0;
  // Valid bit 2 cleared, bit 3 of the update byte raised, the depth-of-field
  // state byte cleared.
  virtual void ResetDepthOfField() = 0;
  // The block, then valid bit 3 raised.
  virtual void SetSecondBlock(const ScreenEnvSecondBlock& block) = 0;
};

class WorldGraphicsOptions {
 public:
  static constexpr float kProjectionNear = 50.0f;
  static constexpr float kProjectionFar = 10000.0f;
  static constexpr float kStereoValue = 0.1f;

  WorldGraphicsOptions(bool ambientOcclusion, bool depthOfField)
      : ambientOcclusion_(ambientOcclusion), depthOfField_(depthOfField) {}

  bool IsAmbientOcclusionOn() const { return ambientOcclusion_; }
  bool IsDepthOfFieldOn() const { return depthOfField_; }

  // The world's projection range (near 50, far 10000, on).
  static void InstallProjection(IWorldGraphicsSettings* settings);
  // Either may be null (nothing is written there).
  void Apply(IWorldGraphicsSettings* settings, IScreenEnvGraphicsOptions* camera) const;
  void Reset(IWorldGraphicsSettings* settings, IScreenEnvGraphicsOptions* camera) const;

 private:
  bool ambientOcclusion_;
  bool depthOfField_;
};

}  // namespace Application::Scene::World
