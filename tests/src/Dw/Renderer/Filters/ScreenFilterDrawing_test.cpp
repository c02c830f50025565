#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/DeviceSelection.h"
#include "platform/D3D9/GlContext.h"
#include "platform/Kernel/Debug.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/ColorCorrectionFilter.h"
#include "src/Dw/Renderer/Filters/GlareFilter.h"
#include "src/Dw/Renderer/Filters/GlareFilterPrograms.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

// The colour correction and glare filters drawn by the OpenGL device on a
// test image, read back and compared with the same filters computed on the
// processor (8-bit targets: each pass rounds to 1/255).

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

namespace D3D = Platform::D3D9;
namespace RI = RenderInterface;

constexpr std::uint32_t kArgb = 4;
constexpr std::uint32_t kRenderTargetUsage = 1;

struct Image {
  std::uint32_t width = 0, height = 0;
  std::vector<std::array<float, 4>> pixels;  // r, g, b, a
  std::array<float, 4>& At(std::uint32_t x, std::uint32_t y) { return pixels[y * width + x]; }
  const std::array<float, 4>& At(std::uint32_t x, std::uint32_t y) const { return pixels[y * width + x]; }
};

float Quantise(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return std::round(v * 255.0f) / 255.0f;
}

// A colourful test image with bright spots.
Image TestImage(std::uint32_t w, std::uint32_t h) {
  Image im{w, h, std::vector<std::array<float, 4>>(static_cast<std::size_t>(w) * h)};
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
      std::array<float, 4> c{u, v, 0.5f * (1 - u) + 0.3f * v, 1.0f};
      if ((x / 8 + y / 8) % 5 == 0) c = {0.98f, 0.95f, 0.9f, 1.0f};
      for (float& f : c) f = Quantise(f);
      im.At(x, y) = c;
    }
  return im;
}

class ScreenFilterDrawingTest : public RI::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    std::string reason;
    if (!D3D::GlDrawingAvailable(&reason)) GTEST_SKIP() << "no OpenGL through EGL here: " << reason;
    RenderInterfaceFixture::SetUp();
    Platform::ClearRecordedDebugOutput();
    D3D::SetDeviceKind(D3D::DeviceKind::Drawing);
    drawing_ = true;
    StartWithWindow(64, 32, 0);
    context_ = std::make_unique<DrawContext>();
  }
  void TearDown() override {
    if (!drawing_) return;
    targets_.clear();
    owned_.clear();
    context_.reset();
    // The drawing device keeps no implicit-object count the fixture checks.
    RI::FinalizeRenderInterface();
    RI::RenderInterfaceState::Reset();
    D3D::SetDeviceKind(D3D::DeviceKind::Recording);
  }

  RenderTexture* Target(std::uint32_t w, std::uint32_t h) {
    targets_.push_back(
        CreateRenderTexture(RenderTextureDescription{w, h, kArgb, 0, 1, 0, kRenderTargetUsage, 0}));
    return targets_.back().get();
  }
  // A texture holding the image, wrapped as a render texture for reading.
  RenderTexture* Upload(const Image& im) {
    std::vector<std::uint32_t> argb(im.pixels.size());
    for (std::size_t i = 0; i < argb.size(); ++i) {
      const auto& c = im.pixels[i];
      auto b = [](float f) { return static_cast<std::uint32_t>(std::lround(f * 255.0f)); };
      argb[i] = (b(c[3]) << 24) | (b(c[0]) << 16) | (b(c[1]) << 8) | b(c[2]);
    }
    owned_.emplace_back(RI::BaseTexture::Create(im.width, im.height, 1, 0, kArgb, 2));
    owned_.back()->UploadLevel(0, 0, kArgb, false, argb.data(), 0);
    targets_.push_back(CreateRenderTexture(owned_.back().get(), nullptr));
    return targets_.back().get();
  }
  Image Read(RenderTexture* target) {
    D3D::IDirect3DSurface9* surface = target->GetColorTexture(0)->GetLevel0Surface()->GetDeviceSurface();
    D3D::D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    D3D::IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                   D3D::D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D::S_OK);
    EXPECT_EQ(device_->GetRenderTargetData(surface, copy), D3D::S_OK);
    D3D::D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3D::D3DLOCK_READONLY), D3D::S_OK);
    Image im{desc.Width, desc.Height,
             std::vector<std::array<float, 4>>(static_cast<std::size_t>(desc.Width) * desc.Height)};
    for (std::uint32_t y = 0; y < desc.Height; ++y)
      for (std::uint32_t x = 0; x < desc.Width; ++x) {
        std::uint32_t p;
        std::memcpy(&p, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        im.At(x, y) = {((p >> 16) & 0xFF) / 255.0f, ((p >> 8) & 0xFF) / 255.0f, (p & 0xFF) / 255.0f,
                       (p >> 24) / 255.0f};
      }
    copy->UnlockRect();
    copy->Release();
    return im;
  }

  bool drawing_ = false;
  std::vector<std::unique_ptr<RenderTexture>> targets_;
  std::vector<std::unique_ptr<RI::BaseTexture>> owned_;
  std::unique_ptr<DrawContext> context_;
  Math::Matrix identity_ = [] {
    Math::Matrix m;
    m.SetIdentity();
    return m;
  }();
};

TEST_F(ScreenFilterDrawingTest, ColourCorrectionMatchesTheProcessorsResult) {
  const Image image = TestImage(64, 32);
  RenderTexture* source = Upload(image);
  RenderTexture* destination = Target(64, 32);
  ColorCorrectionFilter filter;
  filter.SetHue(40.0f);
  filter.SetSaturation(-0.3f);
  filter.SetOffset(0.05f);
  filter.SetGain(0.2f);
  filter.SetContrast(0.3f);
  filter.SetTargets(destination, source);
  RI::BeginScene();
  EXPECT_TRUE(filter.Apply(identity_, *context_));
  RI::EndScene();
  const ColourMatrix m = filter.BuildColourMatrix();
  const Image out = Read(destination);
  float worst = 0;
  for (std::uint32_t y = 0; y < 32; ++y)
    for (std::uint32_t x = 0; x < 64; ++x) {
      const auto& c = image.At(x, y);
      for (int j = 0; j < 3; ++j) {
        const float expected = Quantise(c[0] * m.m[0][j] + c[1] * m.m[1][j] + c[2] * m.m[2][j] + m.m[3][j]);
        worst = std::max(worst, std::fabs(out.At(x, y)[j] - expected));
      }
      EXPECT_NEAR(out.At(x, y)[3], 1.0f, 1e-6f);
    }
  EXPECT_LE(worst, 2.0f / 255.0f);
}

// ---- glare on the processor ----

std::array<float, 4> Bilinear(const Image& im, float u, float v) {
  const float x = u * im.width - 0.5f, y = v * im.height - 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  auto at = [&](int xi, int yi) {
    xi = std::clamp(xi, 0, static_cast<int>(im.width) - 1);
    yi = std::clamp(yi, 0, static_cast<int>(im.height) - 1);
    return im.At(static_cast<std::uint32_t>(xi), static_cast<std::uint32_t>(yi));
  };
  std::array<float, 4> r{};
  for (int i = 0; i < 4; ++i)
    r[i] = (at(x0, y0)[i] * (1 - fx) + at(x0 + 1, y0)[i] * fx) * (1 - fy) +
           (at(x0, y0 + 1)[i] * (1 - fx) + at(x0 + 1, y0 + 1)[i] * fx) * fy;
  return r;
}

template <typename F>
Image Pass(std::uint32_t w, std::uint32_t h, F f) {
  Image im{w, h, std::vector<std::array<float, 4>>(static_cast<std::size_t>(w) * h)};
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      auto c = f((x + 0.5f) / w, (y + 0.5f) / h);
      for (float& v : c) v = Quantise(v);
      im.At(x, y) = c;
    }
  return im;
}

// The glare of an image on the processor: the blurred levels (1/4 .. 1/128)
// and the composite before quantisation.
struct ProcessorGlare {
  std::vector<Image> levels;
  Image composite;
};

ProcessorGlare GlareOnTheProcessor(const Image& image, const std::uint32_t (&sizes)[7][2], float threshold,
                                   float saturation, float latitude) {
  const float latitudeRcp = 1.0f / latitude;
  const float scaledThreshold = threshold * latitude;
  Image level = Pass(sizes[0][0], sizes[0][1], [&](float u, float v) {
    const auto c = Bilinear(image, u, v);
    const float m = std::max({c[0], c[1], c[2]});
    const float vv[4] = {c[0], c[1], c[2], m};
    std::array<float, 4> p, out;
    for (int i = 0; i < 4; ++i)
      p[i] = std::clamp(std::pow(vv[i] / scaledThreshold, 32.0f) - 0.1f, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
      const float g = vv[i] * p[3];
      out[i] = (g + saturation * (p[i] - g)) * latitudeRcp;
    }
    return out;
  });
  ProcessorGlare result;
  std::vector<Image>& levels = result.levels;
  for (int l = 1; l < 7; ++l) {
    const Image from = l == 1 ? level : levels.back();
    levels.push_back(Pass(sizes[l][0], sizes[l][1], [&](float u, float v) { return Bilinear(from, u, v); }));
  }
  for (int l = 0; l < 6; ++l) {
    const float g = GlareFilter::LevelGain(2, l);
    const float weights[5] = {16 * g / 31, 4 * g / 31, 2 * g / 31, g / 31, 0.5f * g / 31};
    for (int axis = 0; axis < 2; ++axis) {
      const Image from = levels[l];
      const float step = axis == 0 ? 1.0f / from.width : 1.0f / from.height;
      levels[l] = Pass(from.width, from.height, [&](float u, float v) {
        std::array<float, 4> sum{};
        for (int k = -4; k <= 4; ++k) {
          const float du = axis == 0 ? k * step : 0, dv = axis == 0 ? 0 : k * step;
          const auto s = Bilinear(from, u + du, v + dv);
          for (int i = 0; i < 4; ++i) sum[i] += weights[std::abs(k)] * s[i];
        }
        return sum;
      });
    }
  }
  result.composite =
      Image{image.width, image.height,
            std::vector<std::array<float, 4>>(static_cast<std::size_t>(image.width) * image.height)};
  for (std::uint32_t y = 0; y < image.height; ++y)
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const float u = (x + 0.5f) / image.width, v = (y + 0.5f) / image.height;
      std::array<float, 4> sum{};
      for (const Image& l : levels) {
        const auto s = Bilinear(l, u, v);
        for (int i = 0; i < 4; ++i) sum[i] += s[i];
      }
      const auto src = Bilinear(image, u, v);
      for (int i = 0; i < 4; ++i) {
        const float G = std::clamp(0.15f * sum[i], 0.0f, 1.0f);
        const float S = std::clamp(src[i] * latitudeRcp, 0.0f, 1.0f);
        result.composite.At(x, y)[i] = std::clamp(G + S - G * S, 0.0f, 1.0f);
      }
    }
  return result;
}

class GlareDrawingTest : public ScreenFilterDrawingTest {
 protected:
  static constexpr std::uint32_t W = 64, H = 32;

  // Runs the glare over the test image; answers the destination's pixels.
  Image RunGlare(const Image& image, bool ghost) {
    RenderTexture* source = Upload(image);
    RenderTexture* destination = Target(W, H);
    RenderTexture* reduced[14];
    std::uint32_t w = W, h = H;
    for (int level = 0; level < 7; ++level) {
      w = (w + 1) / 2;
      h = (h + 1) / 2;
      sizes_[level][0] = w;
      sizes_[level][1] = h;
      reduced[2 * level] = Target(w, h);
      reduced[2 * level + 1] = Target(w, h);
    }
    GlareFilter glare;
    glare.SetThreshold(1.0f);
    glare.SetSaturation(0.5f);
    glare.SetGhost(ghost);
    context_->latitudeBase = 0.9f;
    context_->glareLdrScale = 1.0f;
    glare.SetTargets(source, destination, reduced);
    RI::BeginScene();
    EXPECT_TRUE(glare.Apply(identity_, *context_));
    RI::EndScene();
    return Read(destination);
  }

  std::uint32_t sizes_[7][2] = {};
};

TEST_F(GlareDrawingTest, GlareMatchesTheProcessorsPyramid) {
  const Image image = TestImage(W, H);
  const Image out = RunGlare(image, false);
  const ProcessorGlare cpu = GlareOnTheProcessor(image, sizes_, 1.0f, 0.5f, 0.9f);
  float worst = 0, brightest = 0;
  for (std::uint32_t y = 0; y < H; ++y)
    for (std::uint32_t x = 0; x < W; ++x)
      for (int i = 0; i < 3; ++i) {
        const float expected = Quantise(cpu.composite.At(x, y)[i]);
        worst = std::max(worst, std::fabs(out.At(x, y)[i] - expected));
        brightest = std::max(brightest, expected - std::min(1.0f, image.At(x, y)[i] / 0.9f));
      }
  EXPECT_LE(worst, 6.0f / 255.0f);
  EXPECT_GT(brightest, 0.02f);  // the glare does add light somewhere
}

TEST_F(GlareDrawingTest, GhostsJoinTheCompositeAsAScreenBlend) {
  const Image image = TestImage(W, H);
  const Image out = RunGlare(image, true);
  const ProcessorGlare cpu = GlareOnTheProcessor(image, sizes_, 1.0f, 0.5f, 0.9f);
  // The ghosts of the blurred 1/8 level, written to the 8-bit destination.
  const Image& eighth = cpu.levels[1];
  const Image ghosts = Pass(W, H, [&](float u, float v) {
    std::array<float, 4> sum{};
    for (const auto& g : GlarePrograms::kGhosts) {
      const float q = 0.5f - std::fabs(g.scale) * (std::fabs(u - 0.5f) + std::fabs(v - 0.5f));
      if (q < 0) continue;
      const auto s = Bilinear(eighth, 0.5f + g.scale * (u - 0.5f), 0.5f + g.scale * (v - 0.5f));
      for (int i = 0; i < 3; ++i) sum[i] += s[i] * g.tint[i] * q;
    }
    for (int i = 0; i < 3; ++i) sum[i] *= GlareGhost::kDefaultBrightness;
    sum[3] = 1.0f;
    return sum;
  });
  float worst = 0, lifted = 0;
  for (std::uint32_t y = 0; y < H; ++y)
    for (std::uint32_t x = 0; x < W; ++x)
      for (int i = 0; i < 4; ++i) {
        const float c = cpu.composite.At(x, y)[i];
        const float expected = Quantise(c + ghosts.At(x, y)[i] * (1.0f - c));
        worst = std::max(worst, std::fabs(out.At(x, y)[i] - expected));
        if (i < 3) lifted = std::max(lifted, expected - Quantise(c));
      }
  EXPECT_LE(worst, 6.0f / 255.0f);
  EXPECT_GT(lifted, 0.02f);  // the ghosts do show somewhere
  // A program the drawing device cannot translate says so here.
  for (const std::string& line : Platform::GetRecordedDebugOutput()) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
