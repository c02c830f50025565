#pragma once

// Moving pixels between surfaces: multisample resolve, whole and partial
// copies (StretchRect with point or linear filtering), copies that place a
// source of one aspect ratio into a target of another (full, letter box, pan
// and scan, centred), the gamma-corrected dithered copy drawn as a quad, the
// pass that rebuilds linear depth and normals from a depth texture, and
// saving the back buffer or a screenshot as files. Scene thread only. The
// quad passes set their own states and do not restore them.

#include <cstdint>

#include "platform/D3D9/D3D9Types.h"

namespace YORB::Ulka::Engine::Math {
struct Matrix;
}

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class Surface;
class BaseTexture;

namespace GRC {

// Copy modes of CopySurface.
enum CopyMode : int { kCopyPoint = 0, kCopyLinear = 1, kCopyPointAlt = 2, kCopyGamma = 3 };
// Aspect modes of ResolveAspectDifference ("AspectSolution").
enum AspectMode : int { kAspectFullScreen = 0, kAspectLetterBox = 1, kAspectPanScan = 2, kAspectNever = 3 };

// Where ResolveAspectDifference puts the source: the placement in the target
// (may reach outside it), the placement clipped to the target, and the part
// of the source that lands in the clipped placement.
struct AspectPlacement {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  Platform::D3D9::RECT clipped{};
  Platform::D3D9::RECT source{};
  bool empty = false;  // nothing to copy
};

// The placement rules alone; aspects are height / width, 0 = from the sizes.
AspectPlacement ComputeAspectPlacement(int mode, std::uint32_t sourceWidth, std::uint32_t sourceHeight,
                                       std::uint32_t targetWidth, std::uint32_t targetHeight,
                                       float sourceAspect, float targetAspect);

void CopyRenderTargetSurface(Surface* source, Surface* target);
void ResolveMultiSampleAntiAlias(Surface* source, Surface* target);
void CopySurface(Surface* source, const Platform::D3D9::RECT* sourceRect, Surface* target,
                 const Platform::D3D9::RECT* targetRect, int mode);
void ResolveAspectDifference(int mode, Surface* source, Surface* target, float sourceAspect,
                             float targetAspect, int copyMode);
void CopyDepth(BaseTexture* depthTexture, BaseTexture* targetTexture, const Math::Matrix& projection);

// The file kinds SaveBackBuffer writes.
inline constexpr int kSaveAsDds = 0;
inline constexpr int kSaveAsBmp = 1;
// Saves back buffer 0 of swap chain 0 as DDS or BMP (kSaveAsDds, kSaveAsBmp);
// other kinds save nothing.
void SaveBackBuffer(const char* path, int kind);
// Creates the folders of the path, then saves the back buffer as a 24-bit BMP.
void SaveScreenshot(const char* path);

// One pixel of the gamma copy: value ^ gamma, then quantised to 1/255 with
// the 4 x 4 ordered dither at pixel (x, y). What the gamma pixel program
// computes for each channel.
float GammaDitherChannel(float value, float gamma, std::uint32_t x, std::uint32_t y);
// The quads the two passes draw: four vertices of (x, y, z, u, v).
struct QuadVertex {
  float x, y, z, u, v;
};
void BuildGammaQuad(const Platform::D3D9::RECT& sourceRect, std::uint32_t sourceWidth,
                    std::uint32_t sourceHeight, const Platform::D3D9::RECT& targetRect,
                    std::uint32_t targetWidth, std::uint32_t targetHeight, QuadVertex out[4]);
void BuildDepthQuad(std::uint32_t depthWidth, std::uint32_t depthHeight, QuadVertex out[4]);

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
