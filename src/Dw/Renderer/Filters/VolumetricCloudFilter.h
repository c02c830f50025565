#pragma once

// Drifting cloud around the camera: ten nested camera-centred cylinders
// sample a volume texture of density, fade near the scene surface and
// towards their top and bottom, accumulate at half resolution and are added
// to the frame.

#include <cstdint>

#include "src/Dw/Renderer/Filters/ScreenFilter.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class TextureResourceNode;

class VolumetricCloudFilter : public DwMemoryObject, public IScreenFilter {
 public:
  static constexpr int kRings = 10;
  static constexpr int kSegments = 32;
  static constexpr int kBandVertices = 2 * (kSegments + 1) + 3;  // 69
  static constexpr int kRingVertices = 2 * kBandVertices;        // 138
  static constexpr int kMeshVertices = kRings * kRingVertices;   // 1380

  VolumetricCloudFilter();
  ~VolumetricCloudFilter() override;
  VolumetricCloudFilter(const VolumetricCloudFilter&) = delete;
  VolumetricCloudFilter& operator=(const VolumetricCloudFilter&) = delete;

  void SetTargets(RenderTexture* cloudTarget, RenderTexture* destination, RenderTexture* source);
  // The volume: a texture resource node (preferred) or a plain texture.
  void SetVolume(TextureResourceNode* node, RenderInterface::BaseTexture* texture) {
    volumeNode_ = node;
    volumeTexture_ = texture;
  }
  void SetDepthTexture(RenderInterface::BaseTexture* texture) { depthTexture_ = texture; }
  bool Apply(const Math::Matrix& transform, DrawContext& context) override;

  void BuildSliceMesh();
  const float (&GetMesh() const)[kMeshVertices][3] { return mesh_; }
  float GetSliceStep() const { return sliceStep_; }
  const Math::Vector& GetCameraPosition() const { return cameraPosition_; }

  void SetRadius(float v) { radius_ = v; }
  void SetHeight(float v) { height_ = v; }
  void SetIntensity(float v) { intensity_ = v; }
  void SetVolumeScale(const Math::Vector& v) { volumeScale_ = v; }
  void SetSampleOffset(const Math::Vector& v) { sampleOffset_ = v; }
  void SetSampleScale(const Math::Vector& v) { sampleScale_ = v; }
  void SetColour(const Math::Vector& v) { colour_ = v; }

 private:
  FilterPass::ProgramPair volume_, composite_;
  std::uint8_t meshDirty_ = 1;
  float radius_ = 1.0f;
  float height_ = 1.0f;
  float intensity_ = 0.4f;
  float sliceStep_ = 0.0f;
  Math::Vector volumeScale_{20.0f, 20.0f, 20.0f, 1.0f};
  Math::Vector sampleOffset_{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector sampleScale_{0.025f, 0.025f, 0.025f, 1.0f};
  Math::Vector colour_{1.0f, 1.0f, 1.0f, 1.0f};
  Math::Vector cameraPosition_{0.0f, 0.0f, 0.0f, 1.0f};
  RenderTexture* destination_ = nullptr;
  RenderTexture* source_ = nullptr;
  RenderTexture* cloudTarget_ = nullptr;
  RenderInterface::BaseTexture* depthTexture_ = nullptr;
  TextureResourceNode* volumeNode_ = nullptr;
  RenderInterface::BaseTexture* volumeTexture_ = nullptr;
  int vpHandle_ = 0, cameraHandle_ = 0, scaleHandle_ = 0, offsetHandle_ = 0, sampleScaleHandle_ = 0,
      stepHandle_ = 0, colourHandle_ = 0, intensityHandle_ = 0;
  std::uint32_t volumeSampler_ = FilterPass::kAbsentSampler, depthSampler_ = FilterPass::kAbsentSampler,
                cloudSampler_ = FilterPass::kAbsentSampler, sourceSampler_ = FilterPass::kAbsentSampler;
  float mesh_[kMeshVertices][3] = {};
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
