// A window's draw-parameter buffer (the input, as the window commands
// assemble it) replayed into the 2D batcher over the stand-in device, frame
// after frame as the scene thread replays it: every image id finds an 8 x 8
// texture, every font is ready and takes the text parameter, the clock moves
// 40 ms a frame (pauses end, reveals advance), and the batcher flushes after
// each frame.

#include <cstdint>
#include <vector>

#include "Application/Scene/Command/Window/DrawParamRecords.h"
#include "Application/Scene/Command/Window/WindowDrawTarget.h"
#include "Application/Scene/Command/Window/WindowTextures.h"
#include "Component/source/Draw/PrimitiveBatcher.h"
#include "fuzz/StandInDevice.h"
#include "src/Dw/Device/Texture.h"

namespace {

namespace Cmd = Application::Scene::Command::Window;
namespace DP = Cmd::DrawParam;
namespace PB = Component::Draw::PrimitiveBatcher;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
using Component::Draw::TextureObject;

constexpr int kFrames = 4;
constexpr std::uint64_t kFrameMs = 40;

class AnyImage final : public Cmd::WindowTextures {
 public:
  explicit AnyImage(const TextureObject* texture) : texture_(texture) {}
  const TextureObject* FindByImageId(std::int32_t) override { return texture_; }
  void HoldImage(std::int32_t) override {}
  void ReleaseImage(std::int32_t) override {}
  Cmd::CachedImage AcquireCachedImage(std::int32_t) override { return {}; }
  void ReturnImage(const Cmd::CachedImage&) override {}
  bool LoadNamed(const Yorb::Misc::Utf8String&) override { return false; }
  const TextureObject* FindNamed(const Yorb::Misc::Utf8String&) override { return nullptr; }
  void ReleaseNamed(const Yorb::Misc::Utf8String&) override {}

 private:
  const TextureObject* texture_;
};

// Draws a box of the parameter's size with the text colour, as a font's
// layout would place its lines.
class BoxFont final : public Cmd::WindowFont {
 public:
  bool IsReady(bool) override { return true; }
  void DrawText(const Yorb::Misc::Utf8String&, const Cmd::TextDrawParameter& p) override {
    PB::DrawRect(Cmd::Rect{0, 0, static_cast<float>(p.boxWidth), static_cast<float>(p.boxHeight)},
                 Cmd::Rect{0, 0, 0, 0}, p.textColour, nullptr);
  }
  void Release() override {}
};

class Fonts final : public DP::FontManagerInterface {
 public:
  Cmd::WindowFont* GetFont(std::uint32_t, std::uint32_t) override { return &font_; }

 private:
  BoxFont font_;
};

// The device, the batcher and the texture live for the whole run, as in the
// program.
struct Batcher {
  Batcher() {
    PB::Initialize();
    texture = RI::BaseTexture::Create(8, 8, 1, 0, 4, 2);
  }
  Fuzz::Support::StandInDevice device;
  RI::BaseTexture* texture = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 16) return 0;
  static Batcher batcher;
  std::vector<std::uint8_t> buffer(data, data + size);
  Cmd::WindowStacks stacks;
  Cmd::BatcherDrawTarget target;
  AnyImage textures(batcher.texture);
  Fonts fonts;
  std::int32_t replayStart = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    DP::DrawParamContext context;
    context.replayStart = &replayStart;
    context.stacks = &stacks;
    context.target = &target;
    context.textures = &textures;
    context.fonts = &fonts;
    context.now = 1000 + kFrameMs * static_cast<std::uint64_t>(frame);
    DP::Replay(buffer, context);
    PB::Flush();
  }
  return 0;
}
