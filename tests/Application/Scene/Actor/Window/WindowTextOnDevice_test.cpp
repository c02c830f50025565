// One frame of a window whose command buffer holds a text, drawn by the
// window actors through the font module's font (the window font adapter)
// and the process-wide 2D batcher on the OpenGL drawing device (headless),
// read back and compared with FreeType's own rendering of the same font at
// the same size, glyph by glyph at FreeType's pen positions.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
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
#include "Application/Scene/Command/Window/ModuleWindowFonts.h"
#include "Application/Scene/Command/Window/WindowCommands.h"
#include "Component/source/Draw/PrimitiveBatcher.h"
#include "Component/source/Font/FontModule.h"
#include "Component/source/Font/FontTestSupport.h"
#include "platform/D3D9/DeviceSelection.h"
#include "platform/D3D9/GlContext.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window::window_text_on_device_test {
namespace {

namespace D3D = Platform::D3D9;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace PB = Component::Draw::PrimitiveBatcher;
namespace W = Application::Scene::Actor::Window;
namespace DP = Cmd::DrawParam;
using Application::Scene::Actor::TalmereActorContainer;
using WindowTest::Payload;

constexpr int kWidth = 96;
constexpr int kHeight = 40;
constexpr std::uint32_t kDesktopActor = 0xC1000001;
constexpr std::int32_t kPixelSize = 16;
constexpr std::uint32_t kFaces[] = {0x000C0001};
constexpr const char* kText = "Corvane";
// The text's window and the text's origin in it.
constexpr int kWindowX = 4, kWindowY = 8;
constexpr int kTextX = 2, kTextY = 3;
// The font's glyph images are FreeType's coverage; 8-bit targets and the
// texture's filtering may move a value by a few steps.
constexpr int kTolerance = 6;
constexpr int kLoadTicks = 4;
// Interpolation keeps the ink (up to rounding at 8 bits) and moves it by a
// fraction of a pixel.
constexpr double kInkShare = 0.03;
constexpr double kCentreShift = 0.5;

// FreeType's coverage of the text drawn white on black: each glyph's bitmap
// at the pen position plus its left bearing, its top at the ascent above
// the line's top, the pen moving by the rounded advance.
std::vector<int> FreeTypeImage(int originX, int originY) {
  std::vector<int> image(static_cast<std::size_t>(kWidth) * kHeight, 0);
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {};
  if (FT_New_Face(library, Component::Font::Testing::kDejaVuSans, 0, &face) != 0) {
    FT_Done_FreeType(library);
    return {};
  }
  FT_Set_Pixel_Sizes(face, 0, kPixelSize);
  const int ascent = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
  int pen = originX;
  for (const char* c = kText; *c != 0; ++c) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(*c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const int left = pen + slot->bitmap_left;
    const int top = originY + ascent - slot->bitmap_top;
    for (unsigned row = 0; row < slot->bitmap.rows; ++row)
      for (unsigned column = 0; column < slot->bitmap.width; ++column) {
        const int x = left + static_cast<int>(column), y = top + static_cast<int>(row);
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        const int value = slot->bitmap.buffer[static_cast<std::ptrdiff_t>(row) * slot->bitmap.pitch + column];
        int& pixel = image[static_cast<std::size_t>(y) * kWidth + x];
        // Blended over what is there, as the batcher blends.
        pixel = pixel + (255 - pixel) * value / 255;
      }
    pen += static_cast<int>((slot->advance.x + 32) >> 6);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return image;
}

class WindowTextOnDeviceTest : public RI::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    std::string reason;
    if (!D3D::GlDrawingAvailable(&reason)) GTEST_SKIP() << "no OpenGL through EGL here: " << reason;
    const auto& built = Component::Font::Testing::DejaVu(kPixelSize);
    ASSERT_FALSE(built.file.empty()) << "DejaVu Sans could not be written as a font file";
    source_.files[kFaces[0]] = built.file;
    RenderInterfaceFixture::SetUp();
    D3D::SetDeviceKind(D3D::DeviceKind::Drawing);
    drawing_ = true;
    StartWithWindow(kWidth, kHeight, 0);
    ASSERT_TRUE(PB::Initialize());
    ASSERT_TRUE(PB::CreatePrograms());
    // The font's textures are made on the device by the module's own
    // texture maker when the first text asks whether the font is ready.
    module_ = std::make_unique<Component::Font::FontModule>(&source_, kFaces, 1, false);
    held_ = module_->GetFont(kPixelSize, 0);
    ASSERT_NE(nullptr, held_);
    for (int tick = 0; tick < kLoadTicks; ++tick) {
      module_->Update();
      source_.Answer();
    }
    fonts_ = std::make_unique<Cmd::ModuleWindowFonts>(*module_);
    W::WindowServices services;  // the process-wide batcher
    services.fonts = fonts_.get();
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
    fonts_.reset();
    if (held_ != nullptr) held_->Release();
    PB::Flush();
    // The font's textures go while the device is there.
    module_.reset();
    PB::DestroyPrograms();
    PB::Shutdown();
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
  void Window(std::uint32_t key, std::uint32_t parent, float width, float height, float x, float y) {
    const float black[4] = {1, 0, 0, 0};
    Send(Cmd::kCreateContext, Payload().U(parent == 0 ? kDesktopActor : 0).U(key));
    Send(Cmd::kSelectContext, Payload().U(key));
    Send(Cmd::kSetRectangle, Payload().F(0).F(0).F(width).F(height));
    Send(Cmd::kSetBackground, Payload().F(black[0]).F(black[1]).F(black[2]).F(black[3]));
    if (x != 0 || y != 0) Send(Cmd::kSetOffset, Payload().F(x).F(y).F(0));
    if (parent != 0) Send(Cmd::kAttach, Payload().U(parent).U(key));
  }

  // The red channel of the back buffer.
  std::vector<int> ReadBackRed() {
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
    std::vector<int> red(static_cast<std::size_t>(desc.Width) * desc.Height);
    for (D3D::UINT y = 0; y < desc.Height; ++y)
      for (D3D::UINT x = 0; x < desc.Width; ++x) {
        std::uint32_t p = 0;
        std::memcpy(&p,
                    static_cast<const std::uint8_t*>(locked.pBits) +
                        static_cast<std::size_t>(y) * locked.Pitch + static_cast<std::size_t>(x) * 4,
                    4);
        red[static_cast<std::size_t>(y) * desc.Width + x] = static_cast<int>((p >> 16) & 0xFF);
      }
    copy->UnlockRect();
    copy->Release();
    back->Release();
    return red;
  }

  bool drawing_ = false;
  std::uint64_t now_ = 1000;
  Component::Font::Testing::TableFontSource source_;
  std::unique_ptr<Component::Font::FontModule> module_;
  Component::Font::BitmapFont* held_ = nullptr;
  std::unique_ptr<Cmd::ModuleWindowFonts> fonts_;
  std::unique_ptr<W::WindowSystem> system_;
  std::unique_ptr<TalmereActorContainer> container_;
};

TEST_F(WindowTextOnDeviceTest, ATextDrawsFreeTypesGlyphsAtFreeTypesPenPositions) {
  Window(1, 0, kWidth, kHeight, 0, 0);
  Window(2, 1, 88, 28, kWindowX, kWindowY);
  DP::DrawParamWriter w;
  DP::TextRecord text;
  text.textColour = Cmd::kWhite;
  text.ownColours = true;
  text.x = kTextX;
  text.y = kTextY;
  text.boxWidth = 80;
  text.boxHeight = 20;
  text.fontKind = 0;
  text.sizeCode = kPixelSize;
  w.DrawText(kText, text);
  SendBuffer(w.Bytes());

  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3D::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D::S_OK);
    container_->RunDraw();
    now_ += 16;
  }
  ASSERT_TRUE(held_->IsReady(false)) << "the text's draw made the font's textures";
  const std::vector<int> got = ReadBackRed();
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kWidth) * kHeight);
  const std::vector<int> want = FreeTypeImage(kWindowX + kTextX, kWindowY + kTextY);
  ASSERT_EQ(want.size(), got.size());

  // The device draws the glyph quads at Direct3D's pixel centres with the
  // linear filtering the text record asks for, so the image lands a fraction
  // of a pixel right of and below FreeType's and is interpolated: every
  // pixel must lie (within the tolerance) between the least and the most of
  // FreeType's four pixels it can be interpolated from, the ink must be
  // FreeType's, and its centre may move by less than half a pixel.
  double ink = 0, wantInk = 0, x0 = 0, y0 = 0, wantX0 = 0, wantY0 = 0;
  int reported = 0;
  const auto at = [](int x, int y) { return static_cast<std::size_t>(y) * kWidth + x; };
  for (int y = 1; y < kHeight; ++y)
    for (int x = 1; x < kWidth; ++x) {
      const int corners[4] = {want[at(x, y)], want[at(x - 1, y)], want[at(x, y - 1)], want[at(x - 1, y - 1)]};
      const int lo = *std::min_element(corners, corners + 4), hi = *std::max_element(corners, corners + 4);
      const int value = got[at(x, y)];
      ink += value;
      x0 += value * x;
      y0 += value * y;
      wantInk += want[at(x, y)];
      wantX0 += want[at(x, y)] * x;
      wantY0 += want[at(x, y)] * y;
      if ((value < lo - kTolerance || value > hi + kTolerance) && reported++ < 8)
        ADD_FAILURE() << "pixel " << x << "," << y << ": got " << value << ", FreeType's four " << lo
                      << " to " << hi;
    }
  EXPECT_EQ(reported, 0) << "pixels outside FreeType's by more than " << kTolerance;
  ASSERT_GT(wantInk, 0.0);
  ASSERT_GT(ink, 0.0) << "no text was drawn";
  EXPECT_NEAR(wantInk, ink, wantInk * kInkShare) << "the text's ink is not FreeType's";
  EXPECT_NEAR(wantX0 / wantInk, x0 / ink, kCentreShift) << "the text moved across";
  EXPECT_NEAR(wantY0 / wantInk, y0 / ink, kCentreShift) << "the text moved down";
}

}  // namespace
}  // namespace Application::Scene::Actor::Window::window_text_on_device_test
