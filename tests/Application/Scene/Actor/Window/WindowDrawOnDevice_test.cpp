// One frame of a small window tree, driven by window commands, drawn by the
// window actors through the process-wide 2D batcher on the OpenGL drawing
// device (headless), read back and compared with the image painted on the
// processor: backgrounds, the window colour, an offset, a clip, a culled
// and a hidden window, and a replayed command buffer with a pushed colour,
// a pushed transform and a rectangle taking its alpha from the font colour.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/Window/WindowActor.h"
#include "Application/Scene/Actor/Window/WindowSystem.h"
#include "Application/Scene/Command/Window/DrawParamWriter.h"
#include "Application/Scene/Command/Window/WindowCommands.h"
#include "Component/source/Draw/PrimitiveBatcher.h"
#include "platform/D3D9/DeviceSelection.h"
#include "platform/D3D9/GlContext.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window::WindowTest {
namespace {

namespace D3D = Platform::D3D9;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace PB = Component::Draw::PrimitiveBatcher;
namespace W = Application::Scene::Actor::Window;
namespace DP = Cmd::DrawParam;
using Application::Scene::Actor::TalmereActorContainer;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr std::uint32_t kDesktopActor = 0xC1000001;
// 8-bit targets: a blended value is off by at most one step per blend, and
// the reference rounds once.
constexpr int kTolerance = 2;

struct Colour {
  double r, g, b;
};

// The image the frame should give, painted with the batcher's blending
// (source alpha, inverse source alpha) in double precision.
class Reference {
 public:
  Reference() : pixels_(static_cast<std::size_t>(kWidth) * kHeight, Colour{0, 0, 0}) {}
  // The rectangle [x0, x1) x [y0, y1) in pixels, inside the scissor.
  void Fill(int x0, int y0, int x1, int y1, Colour c, double alpha) {
    for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x) {
        Colour& p = pixels_[static_cast<std::size_t>(y) * kWidth + x];
        p = Colour{c.r * alpha + p.r * (1 - alpha), c.g * alpha + p.g * (1 - alpha),
                   c.b * alpha + p.b * (1 - alpha)};
      }
  }
  const Colour& At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * kWidth + x]; }

 private:
  std::vector<Colour> pixels_;
};

class WindowDrawOnDeviceTest : public RI::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    std::string reason;
    if (!D3D::GlDrawingAvailable(&reason)) GTEST_SKIP() << "no OpenGL through EGL here: " << reason;
    RenderInterfaceFixture::SetUp();
    D3D::SetDeviceKind(D3D::DeviceKind::Drawing);
    drawing_ = true;
    StartWithWindow(kWidth, kHeight, 0);
    ASSERT_TRUE(PB::Initialize());
    ASSERT_TRUE(PB::CreatePrograms());
    W::WindowServices services;  // the process-wide batcher
    services.clock = [this] { return now_; };
    system_ = std::make_unique<W::WindowSystem>(services);
    container_ = std::make_unique<TalmereActorContainer>();
    ASSERT_TRUE(W::RegisterWindowActorCreator(container_->GetFactory(), *system_));
    const std::int32_t kind = W::WindowActor::kKind;
    container_->OnScenePacket(TalmereActorContainer::kPacketCreate, kDesktopActor, &kind, sizeof kind);
  }
  void TearDown() override {
    if (!drawing_) return;
    container_.reset();
    system_.reset();
    PB::Flush();
    PB::DestroyPrograms();
    PB::Shutdown();
    // The drawing device keeps no implicit-object count the fixture checks.
    RI::FinalizeRenderInterface();
    RI::RenderInterfaceState::Reset();
    D3D::SetDeviceKind(D3D::DeviceKind::Recording);
  }

  void Send(std::int32_t command, const Payload& payload) {
    container_->OnScenePacket(static_cast<std::uint16_t>(command + Cmd::kWindowCommandPacketBase),
                              kDesktopActor, payload.bytes.data(),
                              static_cast<std::uint16_t>(payload.bytes.size()));
  }
  void SendBuffer(const std::vector<std::uint8_t>& buffer) {
    ASSERT_TRUE(
        Cmd::SendCommandBuffer(buffer, [&](std::int32_t command, const void* data, std::uint32_t size) {
          container_->OnScenePacket(static_cast<std::uint16_t>(command + Cmd::kWindowCommandPacketBase),
                                    kDesktopActor, data, static_cast<std::uint16_t>(size));
          return true;
        }));
  }
  // A window under `parent` (0: the desktop's own) with a rectangle, an
  // offset and a background (A, R, G, B).
  void Window(std::uint32_t key, std::uint32_t parent, float width, float height, float x, float y,
              const float argb[4]) {
    Send(Cmd::kCreateContext, Payload().U(parent == 0 ? kDesktopActor : 0).U(key));
    Send(Cmd::kSelectContext, Payload().U(key));
    Send(Cmd::kSetRectangle, Payload().F(0).F(0).F(width).F(height));
    Send(Cmd::kSetBackground, Payload().F(argb[0]).F(argb[1]).F(argb[2]).F(argb[3]));
    if (x != 0 || y != 0) Send(Cmd::kSetOffset, Payload().F(x).F(y).F(0));
    if (parent != 0) Send(Cmd::kAttach, Payload().U(parent).U(key));
  }

  std::vector<std::uint32_t> ReadBackBuffer() {
    D3D::IDirect3DSurface9* back = nullptr;
    EXPECT_EQ(device_->GetBackBuffer(0, 0, D3D::D3DBACKBUFFER_TYPE_MONO, &back), D3D::S_OK);
    D3D::D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    D3D::IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                   D3D::D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D::S_OK);
    EXPECT_EQ(device_->GetRenderTargetData(back, copy), D3D::S_OK);
    D3D::D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3D::D3DLOCK_READONLY), D3D::S_OK);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(desc.Width) * desc.Height);
    for (D3D::UINT y = 0; y < desc.Height; ++y)
      std::memcpy(&pixels[static_cast<std::size_t>(y) * desc.Width],
                  static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                  desc.Width * 4);
    copy->UnlockRect();
    copy->Release();
    back->Release();
    return pixels;
  }

  bool drawing_ = false;
  std::uint64_t now_ = 1000;
  std::unique_ptr<W::WindowSystem> system_;
  std::unique_ptr<TalmereActorContainer> container_;
};

TEST_F(WindowDrawOnDeviceTest, ASmallWindowTreeDrawsTheExpectedPixels) {
  const float desktopBack[4] = {1, 0.25f, 0.5f, 0.75f};
  const float red[4] = {1, 1, 0, 0};
  const float green[4] = {1, 0, 1, 0};
  const float magenta[4] = {1, 1, 0, 1};
  const float black[4] = {1, 0, 0, 0};

  // 1: the desktop's window, the whole screen.
  Window(1, 0, kWidth, kHeight, 0, 0, desktopBack);
  // 2: red at (4, 4), 20 x 10, drawn at half alpha by its window colour.
  Window(2, 1, 20, 10, 4, 4, red);
  Send(Cmd::kSetColour, Payload().F(0.5f).F(1).F(1).F(1));
  // 3: green at (30, 4), 30 x 30, clipped to its first 12 x 8.
  Window(3, 1, 30, 30, 30, 4, green);
  Send(Cmd::kSetClip, Payload().F(0).F(0).F(12).F(8));
  // 4: under 3, outside its clip: not drawn.
  Window(4, 3, 6, 6, 0, 20, magenta);
  // 5: a negative-width clip culls it and its child 6.
  Window(5, 1, 10, 10, 50, 30, magenta);
  Send(Cmd::kSetClip, Payload().F(0).F(0).F(-1).F(10));
  Window(6, 5, 4, 4, 0, 0, magenta);
  // 7: hidden.
  Window(7, 1, 8, 8, 40, 36, magenta);
  Send(Cmd::kSetVisible, Payload().Put("\0", 1));
  // 8: black at (4, 20), 32 x 24, with a command buffer: a yellow-tinted
  // white rectangle, a blue one moved by a pushed transform, and a white
  // one whose alpha (0.5) comes from the font colour.
  Window(8, 1, 32, 24, 4, 20, black);
  Send(Cmd::kSetFontColour, Payload().F(1).F(1).F(1).F(0.5f).F(0).F(0).F(0).F(0));
  DP::DrawParamWriter w;
  w.PushColor({1, 1, 0, 1});
  w.DrawRectangle(2, 2, 10, 6, Cmd::kWhite);
  w.PopColor();
  w.PushTransform(Cmd::Matrix4::Translation(14, 2, 0));
  w.DrawRectangle(0, 0, 8, 8, {0, 0, 1, 1});
  w.PopTransform();
  w.DrawRectangle(2, 12, 20, 8, {1, 1, 1, DP::kFromFontColour});
  SendBuffer(w.Bytes());

  // The first frame lays everything out and takes the desktop's rectangle
  // as the screen; the second is the one checked.
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3D::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D::S_OK);
    container_->RunDraw();
    now_ += 16;
  }
  const std::vector<std::uint32_t> pixels = ReadBackBuffer();
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth) * kHeight);

  Reference expected;
  expected.Fill(0, 0, kWidth, kHeight, {0.25, 0.5, 0.75}, 1);
  expected.Fill(4, 4, 24, 14, {1, 0, 0}, 0.5);
  expected.Fill(30, 4, 42, 12, {0, 1, 0}, 1);
  expected.Fill(4, 20, 36, 44, {0, 0, 0}, 1);
  expected.Fill(6, 22, 16, 28, {1, 1, 0}, 1);
  expected.Fill(18, 22, 26, 30, {0, 0, 1}, 1);
  expected.Fill(6, 32, 26, 40, {1, 1, 1}, 0.5);

  int reported = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y) * kWidth + x];
      const int got[3] = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                          static_cast<int>(p & 0xFF)};
      const Colour& e = expected.At(x, y);
      const int want[3] = {static_cast<int>(std::lround(e.r * 255)), static_cast<int>(std::lround(e.g * 255)),
                           static_cast<int>(std::lround(e.b * 255))};
      bool ok = true;
      for (int i = 0; i < 3; ++i) ok = ok && std::abs(got[i] - want[i]) <= kTolerance;
      if (!ok && reported++ < 8)
        ADD_FAILURE() << "pixel " << x << "," << y << ": got " << got[0] << "," << got[1] << "," << got[2]
                      << " expected " << want[0] << "," << want[1] << "," << want[2];
    }
  EXPECT_EQ(reported, 0) << "pixels off by more than " << kTolerance;
}

}  // namespace
}  // namespace Application::Scene::Actor::Window::WindowTest
