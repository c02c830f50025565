#include "src/Dw/Display/RenderTargetCopy.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/D3D9/D3DX9.h"
#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/DdsImage.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Math/Matrix.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tools/Image/ImageFiles.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

namespace D3D = Platform::D3D9;

bool Equal(const D3D::RECT& a, const D3D::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const D3D::RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

TEST(AspectPlacementTest, Table) {
  struct Case {
    const char* name;
    int mode;
    std::uint32_t sw, sh, tw, th;
    float sourceAspect, targetAspect;
    std::int32_t x, y, w, h;
    D3D::RECT clipped, source;
  };
  const Case cases[] = {
      {"full screen stretches",
       0,
       1280,
       720,
       1024,
       768,
       0,
       0,
       0,
       0,
       1024,
       768,
       {0, 0, 1024, 768},
       {0, 0, 1280, 720}},
      {"letter box into 4:3",
       1,
       1280,
       720,
       1024,
       768,
       0,
       0,
       0,
       96,
       1024,
       576,
       {0, 96, 1024, 672},
       {0, 0, 1280, 720}},
      {"letter box 4:3 into 16:9 puts bars left and right",
       1,
       1024,
       768,
       1280,
       720,
       0,
       0,
       160,
       0,
       960,
       720,
       {160, 0, 1120, 720},
       {0, 0, 1024, 768}},
      {"pan and scan into 4:3 crops the sides",
       2,
       1280,
       720,
       1024,
       768,
       0,
       0,
       -171,
       0,
       1365,
       768,
       {0, 0, 1024, 768},
       {160, 0, 1121, 720}},
      {"letter box with a 16:9 source aspect on a square source",
       1,
       512,
       512,
       1280,
       720,
       0.5625f,
       0,
       0,
       0,
       1280,
       720,
       {0, 0, 1280, 720},
       {0, 0, 512, 512}},
      {"never scales: centred",
       3,
       640,
       480,
       1024,
       768,
       0,
       0,
       192,
       144,
       640,
       480,
       {192, 144, 832, 624},
       {0, 0, 640, 480}},
      {"never scales: a larger source is cropped",
       3,
       1280,
       720,
       1024,
       768,
       0,
       0,
       -128,
       24,
       1280,
       720,
       {0, 24, 1024, 744},
       {128, 0, 1152, 720}},
      {"never scales: odd overhang floors", 3, 5, 5, 2, 2, 0, 0, -2, -2, 5, 5, {0, 0, 2, 2}, {2, 2, 4, 4}},
      {"unknown mode: one pixel", 7, 1280, 720, 1024, 768, 0, 0, 0, 0, 1, 1, {0, 0, 1, 1}, {0, 0, 1280, 720}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GRC::AspectPlacement p =
        GRC::ComputeAspectPlacement(c.mode, c.sw, c.sh, c.tw, c.th, c.sourceAspect, c.targetAspect);
    EXPECT_FALSE(p.empty);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.width, c.w);
    EXPECT_EQ(p.height, c.h);
    EXPECT_TRUE(Equal(p.clipped, c.clipped)) << Text(p.clipped);
    EXPECT_TRUE(Equal(p.source, c.source)) << Text(p.source);
  }
}

TEST(GammaDitherTest, WholeStepsStayAndZeroAndOneAreExact) {
  for (float gamma : {0.45f, 1.0f, 2.2f})
    for (std::uint32_t y = 0; y < 4; ++y)
      for (std::uint32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(GRC::GammaDitherChannel(0.0f, gamma, x, y), 0.0f);
        EXPECT_EQ(GRC::GammaDitherChannel(1.0f, gamma, x, y), 1.0f);
      }
  for (int k = 0; k <= 255; k += 17)
    for (std::uint32_t y = 0; y < 4; ++y)
      for (std::uint32_t x = 0; x < 4; ++x)
        EXPECT_NEAR(GRC::GammaDitherChannel(static_cast<float>(k) / 255.0f, 1.0f, x, y) * 255.0f, k, 1e-3)
            << k << " at " << x << ", " << y;
}

TEST(GammaDitherTest, FractionsSpreadOverTheFourByFourPattern) {
  // A value a quarter of a step above 100/255 rounds up at 4 of the 16 pixels.
  int raised = 0;
  for (std::uint32_t y = 0; y < 4; ++y)
    for (std::uint32_t x = 0; x < 4; ++x) {
      const float out = GRC::GammaDitherChannel((100.0f + 0.25f) / 255.0f, 1.0f, x, y) * 255.0f;
      EXPECT_TRUE(std::fabs(out - 100) < 1e-3 || std::fabs(out - 101) < 1e-3) << out;
      raised += out > 100.5f;
    }
  EXPECT_EQ(raised, 4);
}

class RenderTargetCopyTest : public RenderInterfaceFixture {
 protected:
  D3D::PerfEventRecorder perfRecorder_;
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 32, 0);
    D3D::ClearPerfEvents();
  }
  void TearDown() override {
    GRC::SetGamma(1.0f);
    RenderInterfaceFixture::TearDown();
  }

  struct SurfaceDeleter {
    void operator()(Surface* s) const { delete s; }
  };
  struct TextureDeleter {
    void operator()(BaseTexture* t) const { delete t; }
  };
  using SurfacePtr = std::unique_ptr<Surface, SurfaceDeleter>;
  using TexturePtr = std::unique_ptr<BaseTexture, TextureDeleter>;

  static SurfacePtr Target(std::uint32_t w, std::uint32_t h) {
    return SurfacePtr(Surface::CreateRenderTarget(w, h, 4, 0));
  }
  // A render-target texture (it keeps its level-0 surface).
  static TexturePtr TargetTexture(std::uint32_t w, std::uint32_t h) {
    return TexturePtr(BaseTexture::Create(w, h, 1, 1, 4, 0));
  }
};

TEST_F(RenderTargetCopyTest, ResolveAspectDifferenceStretchesIntoThePlacementInsideAnEvent) {
  // Pan and scan from 16:9 into 4:3 at a quarter of 1280 x 720 and 1024 x 768:
  // placement 341 wide at x = -43, clipped to the target.
  SurfacePtr source = Target(320, 180), target = Target(256, 192);
  AsRecording(device_)->ClearRecords();
  GRC::ResolveAspectDifference(2, source.get(), target.get(), 0, 0, 1);
  const auto stretches = AsRecording(device_)->GetStretches();
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_EQ(stretches[0].source, source->GetDeviceSurface());
  EXPECT_EQ(stretches[0].target, target->GetDeviceSurface());
  EXPECT_TRUE(Equal(stretches[0].sourceRect, D3D::RECT{40, 0, 281, 180})) << Text(stretches[0].sourceRect);
  EXPECT_TRUE(Equal(stretches[0].targetRect, D3D::RECT{0, 0, 256, 192}));
  EXPECT_EQ(stretches[0].filter, D3D::D3DTEXF_LINEAR);
  const auto events = D3D::GetPerfEvents();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front().name, u"GRC::ResolveAspectDifference");
  EXPECT_EQ(events.front().color, 0xFF0000u);
  EXPECT_TRUE(events.front().begin);
  EXPECT_FALSE(events.back().begin);
}

TEST_F(RenderTargetCopyTest, CopySurfaceModes) {
  SurfacePtr a = Target(1280, 720), b = Target(1280, 720), small = Target(320, 180);
  struct Case {
    const char* name;
    Surface* source;
    bool sourceRect;
    Surface* target;
    bool targetRect;
    int mode;
    float gamma;
    int stretches;
    D3D::D3DTEXTUREFILTERTYPE filter;
    bool wholeCopy;  // no rectangles passed
  };
  const Case cases[] = {
      {"whole equal surfaces, linear mode, is a point copy", a.get(), false, b.get(), false, 1, 1.0f, 1,
       D3D::D3DTEXF_POINT, true},
      {"scaling with linear mode", a.get(), false, small.get(), false, 1, 1.0f, 1, D3D::D3DTEXF_LINEAR,
       false},
      {"scaling with mode 2 is point", a.get(), false, small.get(), false, 2, 1.0f, 1, D3D::D3DTEXF_POINT,
       false},
      {"equal-sized sub-rectangles become point", a.get(), true, b.get(), true, 1, 1.0f, 1,
       D3D::D3DTEXF_POINT, false},
      {"gamma mode at gamma 1 copies whole surfaces", a.get(), true, small.get(), true, 3, 1.0f, 1,
       D3D::D3DTEXF_POINT, true},
      {"unknown mode copies nothing", a.get(), false, small.get(), false, 9, 1.0f, 0, D3D::D3DTEXF_NONE,
       false},
      {"same object copies nothing", a.get(), false, a.get(), false, 0, 1.0f, 0, D3D::D3DTEXF_NONE, false},
      {"null target copies nothing", a.get(), false, nullptr, false, 0, 1.0f, 0, D3D::D3DTEXF_NONE, false},
  };
  const D3D::RECT sub{10, 10, 110, 60};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GRC::SetGamma(c.gamma);
    AsRecording(device_)->ClearRecords();
    GRC::CopySurface(c.source, c.sourceRect ? &sub : nullptr, c.target, c.targetRect ? &sub : nullptr,
                     c.mode);
    const auto stretches = AsRecording(device_)->GetStretches();
    ASSERT_EQ(static_cast<int>(stretches.size()), c.stretches);
    if (c.stretches == 0) continue;
    EXPECT_EQ(stretches[0].filter, c.filter);
    EXPECT_EQ(stretches[0].hasSourceRect, !c.wholeCopy);
    EXPECT_EQ(stretches[0].hasTargetRect, !c.wholeCopy);
  }
}

TEST_F(RenderTargetCopyTest, ResolveMultiSampleSkipsDepthSurfaces) {
  SurfacePtr colour = Target(64, 32), target = Target(64, 32);
  SurfacePtr depth(Surface::CreateDepthStencil(64, 32, 15, 0));
  AsRecording(device_)->ClearRecords();
  GRC::ResolveMultiSampleAntiAlias(depth.get(), target.get());
  GRC::ResolveMultiSampleAntiAlias(nullptr, target.get());
  EXPECT_TRUE(AsRecording(device_)->GetStretches().empty());
  GRC::ResolveMultiSampleAntiAlias(colour.get(), target.get());
  ASSERT_EQ(AsRecording(device_)->GetStretches().size(), 1u);
  EXPECT_EQ(AsRecording(device_)->GetStretches()[0].filter, D3D::D3DTEXF_LINEAR);
}

TEST_F(RenderTargetCopyTest, GammaCopyDrawsAQuadWithTheGammaPrograms) {
  TexturePtr source = TargetTexture(128, 64);
  SurfacePtr target = Target(64, 32);
  ASSERT_TRUE(source && source->GetLevel0Surface());
  GRC::SetGamma(2.2f);
  AsRecording(device_)->ClearRecords();
  const D3D::RECT targetRect{16, 8, 48, 24};
  GRC::CopySurface(source->GetLevel0Surface(), nullptr, target.get(), &targetRect, 3);
  EXPECT_TRUE(AsRecording(device_)->GetStretches().empty());
  const auto draws = AsRecording(device_)->GetDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].kind, D3D::DrawRecord::Kind::PrimitiveUP);
  EXPECT_EQ(draws[0].type, D3D::D3DPT_TRIANGLEFAN);
  EXPECT_EQ(draws[0].primitiveCount, 2u);
  EXPECT_EQ(draws[0].stride, 20u);
  EXPECT_EQ(draws[0].renderTarget0, target->GetDeviceSurface());
  DeviceContext* context = GetDeviceContext();
  ASSERT_NE(context->gammaPixel, nullptr);
  EXPECT_EQ(draws[0].pixelShader, context->gammaPixel->GetShader());
  EXPECT_EQ(draws[0].vertexShader, context->gammaVertex->GetShader());
  // The quad: target rectangle normalised, shifted by half a source texel.
  GRC::QuadVertex quad[4];
  ASSERT_EQ(draws[0].vertexData.size(), sizeof quad);
  std::memcpy(quad, draws[0].vertexData.data(), sizeof quad);
  EXPECT_FLOAT_EQ(quad[0].x, 0.25f - 0.5f / 128);
  EXPECT_FLOAT_EQ(quad[0].y, 0.25f - 0.5f / 64);
  EXPECT_FLOAT_EQ(quad[2].x, 0.75f - 0.5f / 128);
  EXPECT_FLOAT_EQ(quad[2].v, 1.0f);
  // The gamma value reached the program's register; states are switched off.
  const std::uint32_t reg = context->gammaPixel->GetConstantTable().GetRegister(context->gammaHandle);
  const D3D::DeviceState state = AsRecording(device_)->GetState();
  EXPECT_FLOAT_EQ(state.pixelFloat[reg][0], 2.2f);
  EXPECT_FLOAT_EQ(state.pixelFloat[reg][3], 2.2f);
  EXPECT_EQ(state.Texture(0), source->GetBaseTexture());
  const ImmediateState& immediate = GRC::GetImmediateState();
  EXPECT_EQ(immediate.states.alphaBlend, 0);
  EXPECT_EQ(immediate.states.depthTest, 0);
  EXPECT_EQ(immediate.samplers[0].addressU, 2u);
  EXPECT_EQ(immediate.samplers[0].addressFourth, 7u);
}

TEST_F(RenderTargetCopyTest, CopyDepthUploadsTheInverseProjectionAndKeepsItsFirstQuad) {
  TexturePtr depth = TargetTexture(64, 32), target = TargetTexture(64, 32), other = TargetTexture(16, 16);
  Math::Matrix projection;
  projection.SetIdentity();
  projection.m[0][0] = 2.0f;
  projection.m[1][1] = 4.0f;
  projection.m[3][2] = -1.0f;
  AsRecording(device_)->ClearRecords();
  GRC::CopyDepth(depth.get(), target.get(), projection);
  auto draws = AsRecording(device_)->GetDraws();
  ASSERT_EQ(draws.size(), 1u);
  DeviceContext* context = GetDeviceContext();
  EXPECT_EQ(draws[0].pixelShader, context->depthCopyPixel->GetShader());
  EXPECT_EQ(draws[0].renderTarget0, target->GetLevel0Surface()->GetDeviceSurface());
  const std::uint32_t reg = context->depthCopyPixel->GetConstantTable().GetRegister(context->depthCopyHandle);
  const D3D::DeviceState state = AsRecording(device_)->GetState();
  EXPECT_FLOAT_EQ(state.pixelFloat[reg][0], 0.5f);
  EXPECT_FLOAT_EQ(state.pixelFloat[reg + 1][1], 0.25f);
  EXPECT_FLOAT_EQ(state.pixelFloat[reg + 3][2], 1.0f);
  EXPECT_EQ(state.SamplerState(0, D3D::D3DSAMP_ADDRESSU), 3u);
  EXPECT_EQ(state.SamplerState(0, D3D::D3DSAMP_ADDRESSW), 3u);
  const SamplerRecord& sampler = GRC::GetImmediateState().samplers[0];
  EXPECT_EQ(sampler.addressU, 2u);
  EXPECT_EQ(sampler.addressV, 4u);
  EXPECT_EQ(sampler.addressW, 4u);
  EXPECT_EQ(sampler.maxAnisotropy, 1);
  const std::vector<std::uint8_t> firstQuad = draws[0].vertexData;
  GRC::QuadVertex quad[4];
  std::memcpy(quad, firstQuad.data(), sizeof quad);
  EXPECT_FLOAT_EQ(quad[0].x, -1.0f - 1.0f / 64);
  EXPECT_FLOAT_EQ(quad[0].y, 1.0f + 1.0f / 32);
  // A second call with another size draws the quad of the first.
  AsRecording(device_)->ClearRecords();
  GRC::CopyDepth(other.get(), target.get(), projection);
  draws = AsRecording(device_)->GetDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].vertexData, firstQuad);
  // A target without a level-0 surface draws nothing.
  TexturePtr plain(BaseTexture::Create(8, 8, 1, 0, 4, 2));
  AsRecording(device_)->ClearRecords();
  GRC::CopyDepth(depth.get(), plain.get(), projection);
  EXPECT_TRUE(AsRecording(device_)->GetDraws().empty());
}

TEST_F(RenderTargetCopyTest, ScreenshotIsABmpOfTheClearedColour) {
  const std::string dir = ::testing::TempDir() + "shot_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  ASSERT_EQ(device_->Clear(0, nullptr, D3D::D3DCLEAR_TARGET, 0xFF3366CCu, 1.0f, 0), D3D::S_OK);
  const std::string path = dir + "/nested\\deeper/shot.bmp";
  GRC::SaveScreenshot(path.c_str());
  const ImageFiles::Bytes file = ImageFiles::ReadFile(dir + "/nested/deeper/shot.bmp");
  ImageFiles::Bitmap bitmap;
  ASSERT_TRUE(ImageFiles::ReadBmp(file, &bitmap)) << "size " << file.size();
  EXPECT_EQ(bitmap.width, 64u);
  EXPECT_EQ(bitmap.height, 32u);
  EXPECT_EQ(bitmap.bitsPerPixel, 24);
  for (std::size_t i = 0; i < bitmap.pixels.size(); i += 3) {
    ASSERT_EQ(bitmap.pixels[i], 0xCC) << "pixel " << i / 3;
    ASSERT_EQ(bitmap.pixels[i + 1], 0x66);
    ASSERT_EQ(bitmap.pixels[i + 2], 0x33);
  }
  if (std::system("identify -version 2>/dev/null | grep -q ImageMagick") == 0) {
    const std::string command = "identify -format '%m %w %h %[pixel:p{5,5}]' '" + dir +
                                "/nested/deeper/shot.bmp' > '" + dir + "/identify.txt' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const ImageFiles::Bytes text = ImageFiles::ReadFile(dir + "/identify.txt");
    const std::string answer(text.begin(), text.end());
    EXPECT_EQ(answer.rfind("BMP", 0), 0u) << answer;
    EXPECT_NE(answer.find(" 64 32 "), std::string::npos) << answer;
    EXPECT_NE(answer.find("(51,102,204)"), std::string::npos) << answer;
  }
  std::filesystem::remove_all(dir);
}

TEST_F(RenderTargetCopyTest, SaveBackBufferWritesDdsOrBmp) {
  const std::string dir = ::testing::TempDir() + "save_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  ASSERT_EQ(device_->Clear(0, nullptr, D3D::D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0), D3D::S_OK);
  GRC::SaveBackBuffer((dir + "/back.dds").c_str(), GRC::kSaveAsDds);
  GRC::SaveBackBuffer((dir + "/back.bmp").c_str(), GRC::kSaveAsBmp);
  GRC::SaveBackBuffer((dir + "/none.png").c_str(), 2);
  const ImageFiles::Bytes dds = ImageFiles::ReadFile(dir + "/back.dds");
  const DdsImage image(dds.data(), static_cast<std::uint32_t>(dds.size()), false);
  ASSERT_TRUE(image.IsValid());
  EXPECT_EQ(image.GetWidth(), 64u);
  EXPECT_EQ(image.GetHeight(), 32u);
  EXPECT_EQ(image.GetFormat(), DdsFormat::kBgra);
  const std::uint8_t* first = image.GetFace(0).surfaces[0].GetPixels();
  EXPECT_EQ(first[0], 0x30);
  EXPECT_EQ(first[1], 0x20);
  EXPECT_EQ(first[2], 0x10);
  ImageFiles::Bitmap bitmap;
  ASSERT_TRUE(ImageFiles::ReadBmp(ImageFiles::ReadFile(dir + "/back.bmp"), &bitmap));
  EXPECT_EQ(bitmap.pixels[0], 0x30);
  EXPECT_FALSE(std::filesystem::exists(dir + "/none.png"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
