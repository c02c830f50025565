#include "src/Dw/Renderer/Filters/VolumetricCloudFilter.h"

#include <cmath>

#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/VolumetricCloudFilterPrograms.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace RI = RenderInterface;
namespace GRC = RenderInterface::GRC;
using namespace FilterPass;

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr std::uint32_t kClearColour = 0x1;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
}  // namespace

VolumetricCloudFilter::VolumetricCloudFilter() {
  namespace P = VolumetricCloudPrograms;
  volume_.Create(P::VolumeVertex(), P::VolumePixel());
  composite_.Create(FilterShader::PassThroughVertexProgram(), P::CompositePixel());
  vpHandle_ = volume_.VertexConstant("s_vpMatrix");
  cameraHandle_ = volume_.VertexConstant("s_cameraPosition");
  scaleHandle_ = volume_.VertexConstant("s_volumeScale");
  offsetHandle_ = volume_.VertexConstant("s_volumeSampleOffset");
  sampleScaleHandle_ = volume_.VertexConstant("s_volumeSampleScale");
  stepHandle_ = volume_.VertexConstant("s_volumeSliceStep");
  colourHandle_ = volume_.PixelConstant("s_volumeColor");
  intensityHandle_ = volume_.PixelConstant("s_volumeIntensity");
  volumeSampler_ = volume_.PixelSampler("s_volumeSampler");
  depthSampler_ = volume_.PixelSampler("s_depthSampler");
  cloudSampler_ = composite_.PixelSampler("s_cloudSampler");
  sourceSampler_ = composite_.PixelSampler("s_sourceSampler");
}

VolumetricCloudFilter::~VolumetricCloudFilter() = default;

void VolumetricCloudFilter::SetTargets(RenderTexture* cloudTarget, RenderTexture* destination,
                                       RenderTexture* source) {
  cloudTarget_ = cloudTarget;
  destination_ = destination;
  source_ = source;
}

void VolumetricCloudFilter::BuildSliceMesh() {
  sliceStep_ = radius_ / kRings;
  int n = 0;
  auto put = [this, &n](float x, float y, float z) {
    mesh_[n][0] = x;
    mesh_[n][1] = y;
    mesh_[n][2] = z;
    ++n;
  };
  for (int i = 0; i < kRings; ++i) {
    const float r = radius_ - (radius_ / kRings) * static_cast<float>(i);
    const float bands[2][2] = {{height_, 0.0f}, {0.0f, -height_}};
    for (const auto& band : bands) {
      const int first = n;
      for (int j = 0; j <= kSegments; ++j) {
        const float theta = static_cast<float>(j) * kTwoPi / kSegments;
        const float x = r * std::cos(theta), z = r * std::sin(theta);
        put(x, band[0], z);
        if (j == 0) put(x, band[0], z);  // the first vertex twice
        put(x, band[1], z);
      }
      const int last = n - 1;
      put(mesh_[last][0], mesh_[last][1], mesh_[last][2]);
      put(mesh_[last][0], mesh_[last][1], mesh_[last][2]);
      (void)first;
    }
  }
}

bool VolumetricCloudFilter::Apply(const Math::Matrix&, DrawContext& context) {
  if (meshDirty_ != 0) {
    BuildSliceMesh();
    meshDirty_ = 0;
  }
  Math::Matrix inverse;
  context.view.Inverse(inverse);
  inverse.Transform(cameraPosition_, Math::Vector{0.0f, 0.0f, 0.0f, 1.0f});

  GRC::SetDepthTest(false);
  BeginTargetPass(cloudTarget_);
  GRC::Clear(kClearColour, kOpaqueBlack, 1.0f, 0);

  RI::BaseTexture* volume = volumeTexture_;
  if (volumeNode_ != nullptr && volumeNode_->GetRecord() != nullptr && volumeNode_->GetRecord()->GetTexture())
    volume = volumeNode_->GetRecord()->GetTexture();
  if (volume != nullptr && depthTexture_ != nullptr) {
    volume_.Bind();
    SetVertexMatrix(volume_.Vertex(), vpHandle_, context.viewProjection);
    const float camera[4] = {cameraPosition_.x, cameraPosition_.y, cameraPosition_.z, cameraPosition_.w};
    SetVertexConstant(volume_.Vertex(), cameraHandle_, camera);
    const float scale[4] = {volumeScale_.x, volumeScale_.y, volumeScale_.z, volumeScale_.w};
    SetVertexConstant(volume_.Vertex(), scaleHandle_, scale);
    const float step[4] = {sliceStep_, 0.0f, 0.0f, 0.0f};
    SetVertexConstant(volume_.Vertex(), stepHandle_, step);
    const float offset[4] = {sampleOffset_.x, sampleOffset_.y, sampleOffset_.z, sampleOffset_.w};
    SetVertexConstant(volume_.Vertex(), offsetHandle_, offset);
    const float sampleScale[4] = {sampleScale_.x, sampleScale_.y, sampleScale_.z, sampleScale_.w};
    SetVertexConstant(volume_.Vertex(), sampleScaleHandle_, sampleScale);
    const float intensity[4] = {intensity_, 0.0f, 0.0f, 0.0f};
    SetPixelConstant(volume_.Pixel(), intensityHandle_, intensity);
    const float colour[4] = {colour_.x, colour_.y, colour_.z, colour_.w};
    SetPixelConstant(volume_.Pixel(), colourHandle_, colour);
    BindSampler(volumeSampler_, volume, kFilterLinear, kAddressWrap);
    BindSampler(depthSampler_, depthTexture_, kFilterPoint);
    // Each slice adds its colour weighted by its own alpha.
    GRC::SetBlendFactors(kBlendSourceAlpha, kBlendOne, kBlendZero, kBlendOne);
    GRC::SetAlphaBlend(true);
    GRC::DrawUserPrimitives(GRC::kTriangleStrip, kMeshVertices, kFormatXyz, sizeof(mesh_[0]), mesh_);
  }

  BeginTargetPass(destination_);
  composite_.Bind();
  BindSampler(cloudSampler_, ColourOf(cloudTarget_), kFilterLinear);
  BindSampler(sourceSampler_, ColourOf(source_), kFilterPoint);
  GRC::SetAlphaBlend(false);
  DrawFilterQuad();
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
