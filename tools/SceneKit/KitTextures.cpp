#include "tools/SceneKit/KitTextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/Image/ImageFiles.h"
#include "tools/SceneKit/KitNoise.h"

#define STB_DXT_IMPLEMENTATION
#define STB_DXT_STATIC
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#endif
#include <stb_dxt.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

namespace SceneKit {

namespace {

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Periodic fBm over the texture (the noise lattice wraps at `period` cells),
// so that tiled textures have no seams.
float TileFbm(float u, float v, float period, std::uint32_t seed, int octaves) {
  float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    const float x = u * period, y = v * period;
    const float fx = std::floor(x), fy = std::floor(y);
    const auto p = static_cast<std::int32_t>(period);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    const float tx = (x - fx) * (x - fx) * (3.0f - 2.0f * (x - fx));
    const float ty = (y - fy) * (y - fy) * (3.0f - 2.0f * (y - fy));
    const auto corner = [&](std::int32_t dx, std::int32_t dy) {
      return Unit(Hash((ix + dx) % p, (iy + dy) % p, o, seed)) * 2.0f - 1.0f;
    };
    const float top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * tx;
    const float bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * tx;
    sum += amplitude * (top + (bottom - top) * ty);
    total += amplitude;
    amplitude *= 0.5f;
    period *= 2.0f;
  }
  return sum / total;
}

// Distance to the nearest mortar line of a running-bond tile pattern in
// [0, 0.5]; `rows` rows, `columns` bricks a row.
float TileEdge(float u, float v, float rows, float columns, bool offset) {
  const float y = v * rows;
  const float row = std::floor(y);
  float x = u * columns + (offset && static_cast<int>(row) % 2 != 0 ? 0.5f : 0.0f);
  const float fx = x - std::floor(x), fy = y - row;
  return std::min(std::min(fx, 1.0f - fx) / columns * rows, std::min(fy, 1.0f - fy));
}

Rgb Pixel(TextureStyle style, float u, float v, std::uint32_t seed, float& alpha) {
  alpha = 1.0f;
  const float n = TileFbm(u, v, 8.0f, seed, 5);
  const float fine = TileFbm(u, v, 32.0f, seed + 1, 3);
  switch (style) {
    case TextureStyle::kGrass:
      return Mix(Mix({0.20f, 0.38f, 0.10f}, {0.38f, 0.55f, 0.18f}, 0.5f + n), {0.45f, 0.42f, 0.20f},
                 fine * 0.8f - 0.2f);
    case TextureStyle::kDirt:
      return Mix({0.36f, 0.27f, 0.18f}, {0.52f, 0.42f, 0.30f}, 0.5f + n + 0.3f * fine);
    case TextureStyle::kBark: {
      const float stripes = TileFbm(u * 8.0f, v * 0.5f, 4.0f, seed, 3);
      return Mix({0.22f, 0.15f, 0.09f}, {0.42f, 0.32f, 0.22f}, 0.5f + stripes + 0.3f * fine);
    }
    case TextureStyle::kLeaves: {
      alpha = n + 0.35f > 0.0f ? 1.0f : 0.0f;
      return Mix({0.10f, 0.30f, 0.08f}, {0.30f, 0.52f, 0.15f}, 0.5f + fine);
    }
    case TextureStyle::kRock:
      return Mix({0.35f, 0.34f, 0.32f}, {0.62f, 0.60f, 0.56f}, 0.5f + n + 0.4f * fine);
    case TextureStyle::kPlaster: {
      const float edge = TileEdge(u, v, 16.0f, 4.0f, true);
      const Rgb wall = Mix({0.78f, 0.70f, 0.58f}, {0.90f, 0.85f, 0.74f}, 0.5f + 0.6f * n);
      return edge < 0.04f && n < 0.0f ? Mix({0.55f, 0.30f, 0.22f}, wall, edge * 10.0f) : wall;
    }
    case TextureStyle::kRoofTiles: {
      const float edge = TileEdge(u, v, 12.0f, 12.0f, true);
      return Mix({0.35f, 0.12f, 0.08f}, {0.62f, 0.25f, 0.15f}, std::min(1.0f, edge * 8.0f) + 0.3f * fine);
    }
    case TextureStyle::kWood: {
      const float grain = std::sin((u * 40.0f + 4.0f * n) * 3.14159f);
      return Mix({0.40f, 0.26f, 0.14f}, {0.60f, 0.42f, 0.25f}, 0.5f + 0.3f * grain + 0.2f * fine);
    }
    case TextureStyle::kCobbles: {
      const float edge = TileEdge(u, v, 8.0f, 8.0f, true);
      return Mix({0.25f, 0.23f, 0.21f}, Mix({0.50f, 0.48f, 0.45f}, {0.62f, 0.58f, 0.52f}, 0.5f + n),
                 std::min(1.0f, edge * 10.0f));
    }
    case TextureStyle::kFloorTiles: {
      const float edge = TileEdge(u, v, 4.0f, 4.0f, false);
      const bool dark = (static_cast<int>(u * 4.0f) + static_cast<int>(v * 4.0f)) % 2 != 0;
      const Rgb tile = dark ? Rgb{0.30f, 0.28f, 0.30f} : Rgb{0.78f, 0.76f, 0.70f};
      return Mix({0.15f, 0.14f, 0.13f}, Mix(tile, {0.5f, 0.5f, 0.5f}, 0.15f + 0.2f * n),
                 std::min(1.0f, edge * 30.0f));
    }
    case TextureStyle::kFloorNormal: {
      // Slopes of the tile height (1 on a tile, falling to 0 in the grout), by central differences.
      const float d = 1.0f / 512.0f;
      const auto height = [](float x, float y) {
        return std::min(1.0f, TileEdge(x, y, 4.0f, 4.0f, false) * 30.0f);
      };
      const float dx = height(u + d, v) - height(u - d, v);
      const float dy = height(u, v + d) - height(u, v - d);
      float nx = -dx * 2.0f, ny = -dy * 2.0f, nz = 1.0f;
      const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
      nx /= length;
      ny /= length;
      nz /= length;
      return {0.5f + 0.5f * nx, 0.5f + 0.5f * ny, 0.5f + 0.5f * nz};
    }
    case TextureStyle::kMarble: {
      const float vein = std::abs(std::sin((u * 3.0f + v * 5.0f + 3.0f * n) * 3.14159f));
      return Mix({0.60f, 0.58f, 0.55f}, {0.92f, 0.90f, 0.86f}, std::pow(vein, 0.3f));
    }
    case TextureStyle::kCloth: {
      const float weave = 0.5f + 0.25f * (std::sin(u * 400.0f) + std::sin(v * 400.0f));
      return Mix({0.45f, 0.10f, 0.10f}, {0.70f, 0.20f, 0.15f}, 0.4f * weave + 0.5f + 0.3f * n);
    }
    case TextureStyle::kDyedCloth: {
      // Red and blue well above green under any light, which no ground,
      // sky, leaf, stone or wood texel is.
      const float weave = 0.5f + 0.25f * (std::sin(u * 400.0f) + std::sin(v * 400.0f));
      return Mix({0.50f, 0.10f, 0.58f}, {0.74f, 0.18f, 0.84f}, 0.4f * weave + 0.5f + 0.3f * n);
    }
    case TextureStyle::kSky: {
      // v = 0 at the zenith, 1 at the horizon.
      const Rgb top{0.22f, 0.42f, 0.78f}, horizon{0.75f, 0.85f, 0.95f};
      return Mix(Mix(top, horizon, v), {1.0f, 1.0f, 1.0f}, std::max(0.0f, n) * 0.6f * (1.0f - v));
    }
    case TextureStyle::kNightSky: {
      // A navy far darker than any day sky, blue well above red and green
      // (still a sky's colour, not black), a little lighter at the horizon,
      // with faint stars where the fine noise peaks.
      const Rgb top{0.03f, 0.05f, 0.17f}, horizon{0.09f, 0.13f, 0.30f};
      const float star = std::max(0.0f, fine - 0.9f) * 4.0f * (1.0f - v);
      return Mix(Mix(top, horizon, v), {0.8f, 0.8f, 0.9f}, star);
    }
  }
  return {1, 0, 1};
}

}  // namespace

bool IsSky(TextureStyle style) {
  return style == TextureStyle::kSky || style == TextureStyle::kNightSky;
}

bool HasAlpha(TextureStyle style) {
  return style == TextureStyle::kLeaves;
}

Bytes MakeTexels(TextureStyle style, std::uint32_t size, std::uint32_t seed) {
  Bytes out(static_cast<std::size_t>(size) * size * 4);
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      float alpha = 1.0f;
      const Rgb c = Pixel(style, (static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                          (static_cast<float>(y) + 0.5f) / static_cast<float>(size), seed, alpha);
      std::uint8_t* p = &out[(static_cast<std::size_t>(y) * size + x) * 4];
      p[0] = Byte(c.r);
      p[1] = Byte(c.g);
      p[2] = Byte(c.b);
      p[3] = Byte(alpha);
    }
  }
  return out;
}

Bytes HalveTexels(const Bytes& rgba, std::uint32_t size) {
  const std::uint32_t half = std::max<std::uint32_t>(1, size / 2);
  Bytes out(static_cast<std::size_t>(half) * half * 4);
  for (std::uint32_t y = 0; y < half; ++y) {
    for (std::uint32_t x = 0; x < half; ++x) {
      for (std::uint32_t c = 0; c < 4; ++c) {
        std::uint32_t sum = 0;
        for (std::uint32_t dy = 0; dy < 2; ++dy)
          for (std::uint32_t dx = 0; dx < 2; ++dx) {
            const std::uint32_t sx = std::min(size - 1, 2 * x + dx), sy = std::min(size - 1, 2 * y + dy);
            sum += rgba[(static_cast<std::size_t>(sy) * size + sx) * 4 + c];
          }
        out[(static_cast<std::size_t>(y) * half + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return out;
}

namespace {

// One level as DXT blocks; levels under 4 pixels repeat their edge pixels.
void CompressLevel(const Bytes& rgba, std::uint32_t size, bool alpha, Bytes& out) {
  const std::uint32_t blocks = std::max<std::uint32_t>(1, (size + 3) / 4);
  unsigned char block[64];
  unsigned char packed[16];
  for (std::uint32_t by = 0; by < blocks; ++by) {
    for (std::uint32_t bx = 0; bx < blocks; ++bx) {
      for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) {
          const std::uint32_t sx = std::min(size - 1, bx * 4 + x), sy = std::min(size - 1, by * 4 + y);
          std::memcpy(block + (y * 4 + x) * 4, &rgba[(static_cast<std::size_t>(sy) * size + sx) * 4], 4);
        }
      stb_compress_dxt_block(packed, block, alpha ? 1 : 0, STB_DXT_NORMAL);
      out.insert(out.end(), packed, packed + (alpha ? 16 : 8));
    }
  }
}

}  // namespace

Bytes MakeDxtDds(const Bytes& rgba, std::uint32_t size, bool alpha) {
  std::uint32_t levels = 1;
  for (std::uint32_t s = size; s > 1; s /= 2) ++levels;
  ImageFiles::DdsDescription d = ImageFiles::DdsDxt(alpha ? "DXT5" : "DXT1", size, size, levels);
  Bytes level = rgba;
  std::uint32_t s = size;
  for (std::uint32_t l = 0; l < levels; ++l) {
    CompressLevel(level, s, alpha, d.payload);
    if (s > 1) {
      level = HalveTexels(level, s);
      s /= 2;
    }
  }
  return ImageFiles::WriteDds(d);
}

std::uint32_t CubeTexel(const CubeColours& colours, std::uint32_t face, std::uint32_t /*x*/, std::uint32_t y,
                        std::uint32_t edge) {
  constexpr std::uint32_t kPositiveY = 2, kNegativeY = 3;
  const auto pack = [](const std::uint8_t* rgb) {
    return 0xFF000000u | static_cast<std::uint32_t>(rgb[0]) << 16 | static_cast<std::uint32_t>(rgb[1]) << 8 |
           static_cast<std::uint32_t>(rgb[2]);
  };
  if (face == kPositiveY) return pack(colours.sky);
  if (face == kNegativeY) return pack(colours.ground);
  // The upper half runs from the sky to the horizon, the lower half from the
  // horizon to the ground, by whole rows.
  const std::uint32_t half = edge / 2 > 0 ? edge / 2 : 1;
  const bool upper = y < half;
  const std::uint8_t* from = upper ? colours.sky : colours.horizon;
  const std::uint8_t* to = upper ? colours.horizon : colours.ground;
  const std::uint32_t step = upper ? y : y - half;
  const std::uint32_t span = upper ? half : (edge - half > 1 ? edge - half - 1 : 1);
  std::uint8_t rgb[3];
  for (int c = 0; c < 3; ++c)
    rgb[c] = static_cast<std::uint8_t>((from[c] * (span - step) + to[c] * step + span / 2) / span);
  return pack(rgb);
}

Bytes MakeCubeDds(const CubeColours& colours, std::uint32_t edge) {
  constexpr std::uint32_t kFaces = 6;
  constexpr std::uint32_t kCubeAllFaces = 0x200 | 0xFC00;
  ImageFiles::DdsDescription d = ImageFiles::DdsBgra32(edge, edge, 1);
  d.caps2 = kCubeAllFaces;
  d.payload.reserve(std::size_t{kFaces} * edge * edge * 4);
  for (std::uint32_t face = 0; face < kFaces; ++face)
    for (std::uint32_t y = 0; y < edge; ++y)
      for (std::uint32_t x = 0; x < edge; ++x) {
        const std::uint32_t argb = CubeTexel(colours, face, x, y, edge);
        for (int b = 0; b < 4; ++b) d.payload.push_back(static_cast<std::uint8_t>(argb >> (8 * b)));
      }
  return ImageFiles::WriteDds(d);
}

}  // namespace SceneKit
