#pragma once

// The volumetric cloud filter's programs. Register layout:
// volume vertex     s_vpMatrix c0..c3, s_cameraPosition c4, s_volumeScale c5,
//                   s_volumeSampleOffset c6, s_volumeSampleScale c7,
//                   s_volumeSliceStep c8
// volume pixel      s_volumeSampler s0 (volume), s_depthSampler s1;
//                   s_volumeColor c0, s_volumeIntensity c1
// composite pixel   s_cloudSampler s0, s_sourceSampler s1

#include "src/Dw/Renderer/Core/FilterShaderAssembly.h"

namespace YORB::Ulka::Engine::Dw::Renderer::VolumetricCloudPrograms {

FilterShader::Code VolumeVertex();
FilterShader::Code VolumePixel();
FilterShader::Code CompositePixel();

}  // namespace YORB::Ulka::Engine::Dw::Renderer::VolumetricCloudPrograms
