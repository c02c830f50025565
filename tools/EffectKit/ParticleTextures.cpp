#include "tools/EffectKit/ParticleTextures.h"

#include <algorithm>

#include "tools/EffectKit/EffectKit.h"
#include "tools/Image/ImageFiles.h"

namespace Corvane::Tools::EffectKit {

namespace {

constexpr std::int64_t kFull = 255;

std::uint8_t Clamp8(std::int64_t v) {
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, kFull));
}

// 255 at the centre falling to 0 at the ellipse's edge, squared for a soft
// rim: (1 - d^2)^2 over the ellipse with half axes rx, ry (in texels x 2).
std::int64_t Falloff(std::int64_t dx, std::int64_t dy, std::int64_t rx, std::int64_t ry) {
  if (rx <= 0 || ry <= 0) return 0;
  // d^2 scaled by 65536.
  const std::int64_t d2 = (dx * dx * 65536) / (rx * rx) + (dy * dy * 65536) / (ry * ry);
  if (d2 >= 65536) return 0;
  const std::int64_t inside = 65536 - d2;
  return (inside * inside / 65536) * kFull / 65536;
}

}  // namespace

std::vector<std::uint8_t> ParticleTexture(std::uint32_t fileId, std::uint32_t size, std::uint32_t seed) {
  std::uint32_t state = seed != 0 ? seed : 0x9E3779B9u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  const auto n = static_cast<std::int64_t>(std::max<std::uint32_t>(size, 4));
  std::vector<std::uint8_t> texels(static_cast<std::size_t>(n * n * 4));
  for (std::int64_t y = 0; y < n; ++y) {
    for (std::int64_t x = 0; x < n; ++x) {
      // Coordinates doubled so that the centre falls between texels.
      const std::int64_t dx = 2 * x + 1 - n, dy = 2 * y + 1 - n;
      const std::int64_t grain = static_cast<std::int64_t>(next() % 17) - 8;
      std::int64_t r = kFull, g = kFull, b = kFull, a = 0;
      switch (fileId) {
        case kFlameTextureFile: {
          // A tongue: narrow at the top (y = 0), round at the bottom.
          const std::int64_t width = n * (n + 2 * y) / (3 * n);
          a = Falloff(dx, dy, std::max<std::int64_t>(width, 1), n);
          g = kFull - (n - y) * 60 / n;
          b = kFull - (n - y) * 150 / n;
          break;
        }
        case kSmokeTextureFile:
          a = Falloff(dx, dy, n, n) * (kFull + 3 * grain) / kFull;
          r = g = b = 200 + grain;
          break;
        case kSparkTextureFile:
          // A hard core and a thin halo.
          a = std::max(Falloff(dx, dy, n / 3, n / 3), Falloff(dx, dy, n, n) / 3);
          break;
        case kGlowTextureFile:
        default:
          a = Falloff(dx, dy, n, n);
          break;
      }
      std::uint8_t* t = texels.data() + static_cast<std::size_t>((y * n + x) * 4);
      t[0] = Clamp8(b);
      t[1] = Clamp8(g);
      t[2] = Clamp8(r);
      t[3] = Clamp8(a);
    }
  }
  ImageFiles::DdsDescription dds =
      ImageFiles::DdsBgra32(static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n), 1);
  dds.payload = std::move(texels);
  return ImageFiles::WriteDds(dds);
}

}  // namespace Corvane::Tools::EffectKit
