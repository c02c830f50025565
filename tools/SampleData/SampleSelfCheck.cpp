#include "tools/SampleData/SampleSelfCheck.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "Component/source/Font/FontFile.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Profile.h"
#include "platform/Shell/Window.h"
#include "src/Cut/Scheduler/Block.h"
#include "src/Cut/Scheduler/BlockInstance.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/Display.h"
#include "src/Dw/RenderDevice.h"
#include "src/Dw/RenderScene.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/Texture.h"

namespace SampleData {

namespace {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

constexpr char kWindowClass[] = "SampleDataCheck";
constexpr int kWindowSize = 64;
constexpr int kBackBufferFormat = 3;
// The option the font module creates its atlases with.
constexpr std::uint32_t kFontTextureOption = 2;
constexpr std::size_t kGraphListHeaderBytes = 64;
constexpr char kSettingsSection[] = "GORVA_BENCHMARK";

Bytes ReadWhole(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  if (!in) return {};
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

bool EndsWith(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

struct RuntimeDataRelease {
  void operator()(Sch::CutSceneResourceData* data) const { Sch::CutSceneResourceData::Release(data); }
};

}  // namespace

SelfCheck::SelfCheck() {
  Platform::WNDCLASSEXA windowClass;
  windowClass.lpfnWndProc = &Platform::DefWindowProcA;
  windowClass.lpszClassName = kWindowClass;
  Platform::RegisterClassExA(&windowClass);
  Platform::HWND window =
      Platform::CreateWindowExA(0, kWindowClass, "sample data", Platform::WS_POPUP, 0, 0, kWindowSize,
                                kWindowSize, nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr || !RI::InitializeRenderInterface(nullptr)) return;
  ready_ = RI::CreateDisplayForWindow(window, kBackBufferFormat, 0, 0, 0, false, 1, false) != nullptr &&
           RI::GRC::GetDevice() != nullptr;
}

SelfCheck::~SelfCheck() {
  Platform::D3D9::IDirect3DDevice9* device = RI::GRC::GetDevice();
  if (device != nullptr) device->AddRef();
  RI::FinalizeRenderInterface();
  if (device != nullptr) device->Release();
}

bool SelfCheck::KindOfPath(const std::string& path, FileKind* kind) {
  if (path == "config.ini") {
    *kind = FileKind::kSettings;
  } else if (path == DataFilePath(0x001B0008)) {
    *kind = FileKind::kEffectGraphList;
  } else if (StartsWith(path, "data/00/0C/00/")) {
    *kind = FileKind::kFont;
  } else if (StartsWith(path, "data/x0/")) {
    *kind = FileKind::kTexture;
  } else if (StartsWith(path, "client/cut/") && EndsWith(path, ".bin")) {
    *kind = FileKind::kCut;
  } else {
    return false;
  }
  return true;
}

std::string SelfCheck::Check(const SampleFile& file, const std::string& diskPath) const {
  bool ok = false;
  const Bytes bytes = ReadWhole(diskPath, &ok);
  std::string problem;
  if (!ok) {
    problem = "cannot be read";
  } else if (bytes.empty()) {
    // An empty data file makes some readers ask for it again for ever.
    problem = "is empty";
  } else {
    switch (file.kind) {
      case FileKind::kSettings:
        problem = CheckSettings(diskPath, file.expect);
        break;
      case FileKind::kFont:
        problem = CheckFont(bytes, file.expect);
        break;
      case FileKind::kTexture:
        problem = CheckTexture(bytes, file.expect);
        break;
      case FileKind::kEffectGraphList:
        problem = CheckEffectGraphList(bytes);
        break;
      case FileKind::kCut:
        problem = CheckCut(bytes, file.expect);
        break;
    }
  }
  return problem.empty() ? std::string() : file.path + ": " + problem;
}

std::string SelfCheck::CheckSettings(const std::string& diskPath, const Expectation& expect) const {
  constexpr unsigned kAbsent = 0xFFFF;
  const unsigned language =
      Platform::GetPrivateProfileIntA(kSettingsSection, "LANGUAGE", kAbsent, diskPath.c_str());
  if (language == kAbsent) return "has no LANGUAGE in section [GORVA_BENCHMARK]";
  if (expect.language != 0 && static_cast<std::int32_t>(language) != expect.language)
    return "LANGUAGE is " + std::to_string(language) + ", not " + std::to_string(expect.language);
  return std::string();
}

std::string SelfCheck::CheckFont(const Bytes& bytes, const Expectation& expect) const {
  Component::Font::FontFile font;
  if (!font.Parse(bytes.data(), static_cast<std::uint32_t>(bytes.size())))
    return "does not parse as a font file";
  if (font.GetTextureImages().empty()) return "font has no glyph textures";
  for (char c : expect.mustDraw) {
    Component::Font::GlyphRecord glyph;
    if (!font.FindGlyph(static_cast<unsigned char>(c), &glyph))
      return std::string("font has no glyph for '") + c + "'";
  }
  if (!ready_) return "font textures cannot be checked: no render interface";
  int index = 0;
  for (const Component::Font::FontTextureImage& image : font.GetTextureImages()) {
    std::unique_ptr<RI::BaseTexture> texture(
        RI::BaseTexture::CreateFromMemory(bytes.data() + image.offset, kFontTextureOption, image.size));
    if (texture == nullptr)
      return "font texture " + std::to_string(index) + " cannot be created on the device";
    ++index;
  }
  return std::string();
}

std::string SelfCheck::CheckTexture(const Bytes& bytes, const Expectation& expect) const {
  if (!ready_) return "cannot be checked: no render interface";
  std::unique_ptr<RI::BaseTexture> texture(
      RI::BaseTexture::CreateFromMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  if (texture == nullptr) return "is not a texture image the device can create (DDS or GTEX)";
  if (expect.width != 0 && (texture->GetWidth() != expect.width || texture->GetHeight() != expect.height))
    return "texture is " + std::to_string(texture->GetWidth()) + "x" + std::to_string(texture->GetHeight()) +
           ", not " + std::to_string(expect.width) + "x" + std::to_string(expect.height);
  return std::string();
}

std::string SelfCheck::CheckEffectGraphList(const Bytes& bytes) {
  if (bytes.size() < kGraphListHeaderBytes) return "effect graph list is shorter than its header";
  if (std::memcmp(bytes.data(), "VfxGraphResourceData", 20) != 0)
    return "effect graph list has the wrong magic";
  if (std::memcmp(bytes.data() + 24, "1.0.0", 5) != 0) return "effect graph list has the wrong version";
  if (Get32(bytes, 32) != bytes.size()) return "effect graph list's size field differs from its size";
  const std::uint64_t count = Get32(bytes, 36);
  if (kGraphListHeaderBytes + count * 32 > bytes.size()) return "effect graph list's entries pass its end";
  return std::string();
}

std::string SelfCheck::CheckCut(const Bytes& bytes, const Expectation& expect) {
  Sch::CutSceneResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* made = nullptr;
  if (!factory.Create(&made, Sch::kTypeCutScene, "cut", bytes.data(),
                      static_cast<std::uint32_t>(bytes.size()), nullptr) ||
      made == nullptr)
    return "the cut runtime makes no node of it";
  YORB::Ulka::Engine::Dw::SceneGraph::Held<Sch::CutDataResourceNode> node(
      dynamic_cast<Sch::CutDataResourceNode*>(made));
  if (node.Get() == nullptr) return "the cut runtime's node is not a cut node";
  if (!node->Bind() || node->HasFailed()) return "the cut runtime refuses the cut data";
  std::unique_ptr<Sch::CutSceneResourceData, RuntimeDataRelease> data(node->BuildRuntimeData());
  if (data == nullptr) return "the cut runtime builds no runtime view of it";
  const Sch::BlockContainer* blocks = data->GetBlocks();
  if (blocks == nullptr || blocks->GetCount() != 2)
    return "cut has " + std::to_string(blocks != nullptr ? blocks->GetCount() : 0) + " blocks, not 2";
  const Sch::Block* loading = blocks->Get(0);
  const Sch::Block* scene = blocks->Get(1);
  if (loading->IsEndBlock() || loading->GetLength() != expect.loadingTicks)
    return "cut's block 0 is not a loading block of " + std::to_string(expect.loadingTicks) + " ticks";
  if (!scene->IsEndBlock() || scene->GetLength() != expect.sceneTicks)
    return "cut's block 1 is not an end block of " + std::to_string(expect.sceneTicks) + " ticks";
  const Sch::BlockInstanceContainer* instances = data->GetBlockInstances();
  if (instances == nullptr || instances->GetCount() != 2 || instances->Get(0)->GetBlockIndex() != 0 ||
      instances->Get(0)->GetConnectionCount() != 1 || instances->Get(0)->GetConnection(0)->GetTarget() != 1)
    return "cut's loading block does not lead to its scene block";
  return std::string();
}

}  // namespace SampleData
