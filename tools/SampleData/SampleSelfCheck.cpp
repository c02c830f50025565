#include "tools/SampleData/SampleSelfCheck.h"

#include "tools/SampleData/SampleEffectsPhysics.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "Application/Scene/Actor/Map/MapFormats.h"
#include "Application/Scene/Actor/Map/RegionInfo.h"
#include "Application/Scene/Actor/Map/ResourceList.h"
#include "Component/source/Font/FontFile.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Profile.h"
#include "platform/Shell/Window.h"
#include "src/Cut/Scheduler/Block.h"
#include "src/Cut/Scheduler/BlockInstance.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/InstanceCreator.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/RendererResources.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/Renderer/Resources/RendererDefaultResources.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Dw/SceneGraph/SkeletonResourceNode.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Parvel/LayResourceNode.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "src/Memory/LayoutMemoryManager.h"
#include "src/Memory/MemorySpace.h"
#include "tools/PhysicsKit/PhysicsKitCheck.h"
#include "tools/SampleData/SampleCharacters.h"
#include "tools/SampleData/SampleClientScripts.h"
#include "tools/SampleData/SampleCutMotion.h"
#include "tools/SampleData/SampleFileRead.h"
#include "tools/SampleData/SampleSceneSheets.h"
#include "tools/SampleData/SampleSheets.h"
#include "tools/SampleData/SampleSound.h"
#include "tools/SampleData/SampleSoundCheck.h"
#include "tools/SampleData/SampleSoundLayout.h"
#include "tools/SampleData/SampleStartupScreens.h"
#include "tools/SampleData/SampleToolkitStyle.h"

namespace SampleData {

namespace {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace Map = Application::Scene::Actor::Map::Resource;
namespace R = YORB::Ulka::Engine::Dw::Renderer;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace LayApi = YORB::Ulka::Engine::Lay::Parvel::API;
namespace LayLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace LayResource = YORB::Ulka::Engine::Lay::Parvel::Resource;

constexpr char kWindowClass[] = "SampleDataCheck";
constexpr int kWindowSize = 64;
constexpr int kBackBufferFormat = 3;
// The option the font module creates its atlases with.
constexpr std::uint32_t kFontTextureOption = 2;
constexpr std::size_t kGraphListHeaderBytes = 64;
constexpr char kSettingsSection[] = "GORVA_BENCHMARK";

Bytes ReadWhole(const std::string& path, bool* ok) {
  Bytes bytes;
  *ok = ReadWholeFile(path, &bytes);
  return bytes;
}

std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// The data root a file on disk lies under: its disk path without its path
// inside the data set.
std::string RootOf(const std::string& path, const std::string& diskPath) {
  return diskPath.size() >= path.size() ? diskPath.substr(0, diskPath.size() - path.size())
                                        : std::string(".");
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

bool EndsWith(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

bool FileExists(const std::string& root, std::uint32_t fileId) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(root) / DataFilePath(fileId), error);
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// The layout system with the core's defaults over a system-heap memory
// space, for as long as it lives.
class LayoutSystemScope {
 public:
  LayoutSystemScope() {
    namespace M = YORB::Ulka::Engine::Memory;
    YORB::Ulka::Engine::Lay::Parvel::LayoutMemoryManager::Instance().SetSpace(
        M::MemorySpace::Create(M::SpaceKind::kSystemHeap, 0, nullptr, nullptr), true);
    created_ = LayApi::CreateLayoutSystem(nullptr, nullptr) == 0;
  }
  ~LayoutSystemScope() {
    LayApi::DestroyLayoutSystem(nullptr);
    YORB::Ulka::Engine::Lay::Parvel::BindLayoutMemoryManager(nullptr, false);
  }
  LayoutSystemScope(const LayoutSystemScope&) = delete;
  LayoutSystemScope& operator=(const LayoutSystemScope&) = delete;
  bool IsCreated() const { return created_; }

 private:
  bool created_ = false;
};

// Keeps the resources a node asks for (the first id and type of each request:
// a model's materials, a material's textures).
class ReferenceLog : public SG::IReferenceRequestListener {
 public:
  bool OnRequest(const SG::ResourceUid& id, std::uint32_t type, const SG::ResourceUid&,
                 std::uint32_t) override {
    requests.emplace_back(id, type);
    return true;
  }
  std::vector<std::pair<SG::ResourceUid, std::uint32_t>> requests;
};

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
  if (ready_) renderer_.reset(R::RegisterRendererResources());
}

SelfCheck::~SelfCheck() {
  if (renderer_ != nullptr) {
    renderer_.reset();
    SG::ResourceManager::DestroyInstance();
  }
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
  } else if (path == DataFilePath(kRegionTableFileId)) {
    *kind = FileKind::kRegionTable;
  } else if (IsSoundLayoutPath(path)) {
    *kind = FileKind::kSoundLayout;
  } else if (StartsWith(path, "data/03/C1/")) {
    *kind = FileKind::kLayout;
  } else if (StartsWith(path, "data/03/C2/")) {
    *kind = FileKind::kPackage;
  } else if (StartsWith(path, "data/03/C3/")) {
    *kind = FileKind::kGround;
  } else if (KindOfEffectOrPhysicsPath(path, kind) || KindOfCharacterPath(path, kind) ||
             KindOfCutDataSetPath(path, kind) || KindOfToolkitPath(path, kind) ||
             KindOfStartupScreenPath(path, kind) || KindOfSheetPath(path, kind) ||
             KindOfClientScriptPath(path, kind)) {
    return true;
  } else {
    return SoundKindOfPath(path, kind);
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
        if (problem.empty()) problem = CheckCutMotions(file.path, bytes, RootOf(file.path, diskPath));
        break;
      case FileKind::kCutDataSetList:
        problem = CheckCutDataSetList(bytes, RootOf(file.path, diskPath));
        break;
      case FileKind::kRegionTable:
        problem = CheckRegionTable(bytes, RootOf(file.path, diskPath));
        break;
      case FileKind::kLayout:
        problem = CheckLayout(bytes, file.expect, RootOf(file.path, diskPath));
        break;
      case FileKind::kPackage:
        problem = CheckPackage(bytes);
        break;
      case FileKind::kCharaSkeleton:
        problem = CheckSkeleton(bytes, file.expect);
        break;
      case FileKind::kMotionPackage:
        problem = CheckMotionPackage(bytes, file.expect);
        break;
      case FileKind::kEffectResource: {
        // A texture's image must also be a texture the device creates.
        std::vector<std::uint8_t> image;
        problem = CheckEffectResource(file.path, RootOf(file.path, diskPath), &image);
        if (problem.empty() && !image.empty()) problem = CheckTexture(image, Expectation{});
        break;
      }
      case FileKind::kPhysicsData:
        problem = CheckPhysicsData(file.path, bytes);
        break;
      case FileKind::kGround:
        problem = Corvane::Tools::PhysicsKit::CheckGroundFile(bytes);
        break;
      case FileKind::kSoundBank:
      case FileKind::kCredits:
        problem = CheckSoundFile(file.path, file.kind, bytes);
        break;
      case FileKind::kSoundLayout:
        problem = CheckSoundLayout(bytes);
        break;
      case FileKind::kToolkitStyle:
        problem = CheckToolkitStyle(file.path, bytes);
        break;
      case FileKind::kSheetList:
        problem = file.path == DataFilePath(kSceneSheetListFileId)
                      ? CheckSceneSheetList(bytes, RootOf(file.path, diskPath))
                      : CheckSheetList(bytes, RootOf(file.path, diskPath));
        break;
      case FileKind::kSheetBlock:
        // Read through the list's check.
        break;
      case FileKind::kToolkitForm:
        problem = CheckStartupForm(file.path, bytes);
        break;
      case FileKind::kScriptModule:
      case FileKind::kStaticActorTable:
        // Read through the script client's headless start (CheckClientScripts).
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

std::string SelfCheck::CheckRegionTable(const Bytes& bytes, const std::string& root) {
  Map::RegionTable table;
  const Map::RegionTableResult result = Map::ParseRegionTable(bytes.data(), bytes.size(), table);
  if (result != Map::RegionTableResult::kOk)
    return std::string("the map's table reader refuses the region table: ") +
           Map::RegionTableResultText(result);
  if (table.size() != std::size(kCutNames))
    return "region table holds " + std::to_string(table.size()) + " regions, not " +
           std::to_string(std::size(kCutNames));
  for (const char* cut : kCutNames) {
    const auto named = std::find_if(table.begin(), table.end(),
                                    [cut](const auto& entry) { return entry.second->name == cut; });
    if (named == table.end()) return std::string("region table has no region named ") + cut;
    std::vector<const Map::LayoutInfo*> layouts;
    named->second->CollectLayouts(layouts, Map::kKindAll);
    if (layouts.empty()) return std::string("region ") + cut + " names no layout";
    for (const Map::LayoutInfo* layout : layouts) {
      if (Map::LayoutKindOfName(layout->name.c_str()) != static_cast<std::int32_t>(layout->kind))
        return "layout " + layout->name + " has kind " + std::to_string(layout->kind) +
               ", its name says otherwise";
      if (!FileExists(root, layout->fileKey))
        return "layout " + layout->name + " (" + Hex(layout->fileKey) + ") is not written";
    }
  }
  return std::string();
}

std::string SelfCheck::CheckLayout(const Bytes& bytes, const Expectation& expect, const std::string& root) {
  // The split the map's node manager makes: the resource list, then the layout image.
  if (bytes.size() < Map::kHeaderSize) return "layout file is shorter than its resource list header";
  const std::uint32_t firstSize = Map::ReadU32(bytes.data() + Map::kTotalSizeOffset);
  if (firstSize < Map::kHeaderSize || firstSize >= bytes.size())
    return "layout file's resource list size leaves no layout image";
  Map::ResourceList list;
  const Map::ParseResult parsed = Map::ParseResourceData(list, 0, bytes.data(), firstSize);
  if (parsed != Map::ParseResult::kOk)
    return std::string("the map refuses the resource list: ") + Map::ParseResultText(parsed);
  for (std::size_t i = 0; i < list.EntryCount(); ++i) {
    const Map::ResouceInfo& entry = list.EntryAt(i);
    if (entry.fileKey == 0) continue;
    // Block packages, the ambience banks the layout's sound emitters play and
    // the ground the attribute objects place.
    const bool ground = entry.typeCode == Map::kTypePhysics;
    const bool ambience =
        entry.typeCode == Map::kTypeSoundBank &&
        std::any_of(std::begin(kAmbienceTable), std::end(kAmbienceTable),
                    [&entry](const AmbienceRow& row) { return row.fileId == entry.fileKey; });
    if (entry.typeCode != Map::kTypeReferenceTable && !ambience && !ground)
      return std::string("resource ") + entry.name.data() +
             " is neither a block package, an ambience bank nor a ground";
    if (!FileExists(root, entry.fileKey))
      return std::string("resource ") + entry.name.data() + " (" + Hex(entry.fileKey) + ") is not written";
  }

  const Bytes image(bytes.begin() + firstSize, bytes.end());
  LayoutSystemScope system;
  if (!system.IsCreated()) return "the layout system cannot be made";
  LayResource::LayoutResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* made = nullptr;
  factory.Create(&made, LayResource::GetLayoutTypeCode(), "layout", image.data(),
                 static_cast<std::uint32_t>(image.size()), nullptr);
  YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode> node(
      made);
  if (node.Get() == nullptr) return "the layout reader makes no node of the layout image";
  auto* manager = dynamic_cast<LayLayout::LayoutManager*>(
      LayApi::GetLayoutSystem()->CreateLayoutFromResource(node.Get(), nullptr));
  if (manager == nullptr) return "the layout system does not set the layout image up";
  std::string problem;
  for (const auto& [kind, count] : expect.baseObjectsOfKind) {
    const std::int32_t found = manager->GetBaseObjectCountOfKind(kind);
    if (found != count && problem.empty())
      problem = "layout has " + std::to_string(found) + " base objects of kind " + std::to_string(kind) +
                ", not " + std::to_string(count);
  }
  const std::uint32_t blocks =
      manager->GetBlockCount(0) * manager->GetBlockCount(1) * manager->GetBlockCount(2);
  if (expect.blocks != 0 && blocks != expect.blocks && problem.empty())
    problem = "layout's grid has " + std::to_string(blocks) + " blocks, not " + std::to_string(expect.blocks);
  // Every divide-map block built as streaming builds it.
  std::vector<LayLayout::LayoutBlockCoordinate> coordinates;
  manager->GetBlockRebuildCoordinates(coordinates);
  for (const LayLayout::LayoutBlockCoordinate& coordinate : coordinates)
    if (!manager->RebuildBlock(coordinate) && problem.empty())
      problem = "layout's block (" + std::to_string(coordinate.x) + ", " + std::to_string(coordinate.z) +
                ") does not build";
  const auto built = static_cast<std::uint32_t>(manager->GetInstanceObjectCount());
  if (expect.instances != 0 && built != expect.instances && problem.empty())
    problem = "layout's blocks hold " + std::to_string(built) + " instances, not " +
              std::to_string(expect.instances);
  LayLayout::ILayoutWorld* world = LayApi::GetLayoutWorld();
  if (world != nullptr && world->IndexOfLayoutManager(manager) >= 0) world->DestroyLayoutManager(manager);
  return problem;
}

namespace {

// One motion entry as the program's loader binds it: an animation node
// holding one motion over named joints, with frames.
std::string CheckMotion(SG::ResourceNode& resource) {
  const std::string name = resource.GetName() != nullptr ? resource.GetName() : "";
  auto* motion = dynamic_cast<YORB::Ulka::Engine::Dw::Animation::AnimationResourceNode*>(&resource);
  if (motion == nullptr) return name + " is not a motion";
  if (motion->GetBindState() != YORB::Ulka::Engine::Dw::Animation::AnimationResourceNode::kBindStateBound)
    return "motion " + name + " does not bind";
  const std::unique_ptr<YORB::Ulka::Engine::Dw::Animation::MotionCurveContainer> curves(
      motion->TakeContainer());
  if (curves == nullptr || curves->GetMotionCount() != 1 || curves->GetNodeCount(0) == 0)
    return "motion " + name + " has no motion over named joints";
  if (!(curves->GetHeaderValue() > 0.0f)) return "motion " + name + " has no frames";
  return std::string();
}

}  // namespace

std::string SelfCheck::CheckPackage(const Bytes& bytes) const {
  if (renderer_ == nullptr) return "package cannot be checked: no render interface";
  // A layout character's package holds its motions beside the model: they
  // are built as animations only once the animation kinds are registered.
  YORB::Ulka::Engine::Dw::Animation::InitializeAnimation();
  SO::ResourceSceneGraph graph;
  SO::ResourceNode* tree =
      graph.CreateResourceNodeCopy(SG::ResourceUid::FromText("package"), "package", bytes.data(),
                                   static_cast<std::uint32_t>(bytes.size()), nullptr, nullptr);
  if (tree == nullptr)
    return std::string("the resource scene graph refuses the package: ") +
           SO::ResourceSceneGraph::FailureText(graph.GetLastFailure());
  int models = 0, textures = 0, others = 0;
  for (auto* child = tree->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    auto* resource = dynamic_cast<SG::ResourceNode*>(child);
    if (resource == nullptr) continue;
    const std::string name = resource->GetName() != nullptr ? resource->GetName() : "";
    if (dynamic_cast<R::TextureResourceNode*>(resource) != nullptr)
      ++textures;
    else if (dynamic_cast<R::ModelResourceNode*>(resource) == nullptr)
      ++others;
    if (auto* model = dynamic_cast<R::ModelResourceNode*>(resource)) {
      ++models;
      if (model->HasFailed() || model->GetBindState() != 1 || model->GetContainers().empty())
        return "model " + name + " does not bind" +
               (model->GetError() != nullptr ? std::string(": ") + model->GetError() : "");
    } else if (auto* texture = dynamic_cast<R::TextureResourceNode*>(resource)) {
      if (texture->GetRecord() == nullptr || texture->GetRecord()->GetTexture() == nullptr)
        return "texture " + name + " is not created on the device";
    } else if (auto* material = dynamic_cast<R::MaterialResourceNode*>(resource)) {
      if (material->GetMaterial() == nullptr) return "material " + name + " is not made";
    } else if (resource->GetType() == YORB::Ulka::Engine::Dw::Animation::kTypeAnimation) {
      const std::string problem = CheckMotion(*resource);
      if (!problem.empty()) return problem;
    }
    // What the node names (a model its materials, a material its textures) is in the package.
    ReferenceLog references;
    resource->RequestReferenceResources(&references);
    for (const auto& [id, type] : references.requests) {
      if (tree->FindChild(id, type, true) == nullptr)
        return name + " names a resource of type " + Hex(type) + " the package does not hold";
    }
  }
  // A cube-map object's package holds its textures and nothing else.
  if (models == 0 && textures > 0 && others == 0) return std::string();
  if (models != 1) return "package holds " + std::to_string(models) + " models, not 1";
  return std::string();
}

// The skeleton as the character visual's resource request builds it: one
// skeleton node whose hierarchy data reads with every joint.
std::string SelfCheck::CheckSkeleton(const Bytes& bytes, const Expectation& expect) {
  SO::ResourceSceneGraph graph;
  SO::ResourceNode* tree =
      graph.CreateResourceNodeCopy(SG::ResourceUid::FromText("skeleton"), "skeleton", bytes.data(),
                                   static_cast<std::uint32_t>(bytes.size()), nullptr, nullptr);
  if (tree == nullptr)
    return std::string("the resource scene graph refuses the skeleton: ") +
           SO::ResourceSceneGraph::FailureText(graph.GetLastFailure());
  int skeletons = 0;
  for (auto* child = tree->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    auto* skeleton = dynamic_cast<SG::SkeletonResourceNode*>(child);
    if (skeleton == nullptr) continue;
    ++skeletons;
    if (skeleton->GetHierarchyData() == nullptr) return "the skeleton's hierarchy data does not read";
    if (expect.joints != 0 && skeleton->GetRecordCount() != expect.joints)
      return "the skeleton has " + std::to_string(skeleton->GetRecordCount()) + " joints, not " +
             std::to_string(expect.joints);
  }
  if (skeletons != 1) return "file holds " + std::to_string(skeletons) + " skeletons, not 1";
  return std::string();
}

// A motion package as a character's resource request builds it: every entry
// an animation node the program's loader binds, each with one motion over
// named joints, as many as expected.
std::string SelfCheck::CheckMotionPackage(const Bytes& bytes, const Expectation& expect) {
  YORB::Ulka::Engine::Dw::Animation::InitializeAnimation();
  SO::ResourceSceneGraph graph;
  SO::ResourceNode* tree =
      graph.CreateResourceNodeCopy(SG::ResourceUid::FromText("motions"), "motions", bytes.data(),
                                   static_cast<std::uint32_t>(bytes.size()), nullptr, nullptr);
  if (tree == nullptr)
    return std::string("the resource scene graph refuses the motions: ") +
           SO::ResourceSceneGraph::FailureText(graph.GetLastFailure());
  std::uint32_t motions = 0;
  for (auto* child = tree->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    auto* resource = dynamic_cast<SG::ResourceNode*>(child);
    if (resource == nullptr) continue;
    const std::string problem = CheckMotion(*resource);
    if (!problem.empty()) return problem;
    ++motions;
  }
  if (motions == 0 || (expect.motions != 0 && motions != expect.motions))
    return "package holds " + std::to_string(motions) + " motions, not " + std::to_string(expect.motions);
  return std::string();
}

std::vector<std::string> SelfCheck::CheckCharacters(const std::string& root) const {
  std::vector<std::string> problems;
  if (renderer_ == nullptr) return {"characters cannot be checked: no render interface"};
  for (std::uint32_t preset = 0; preset < kCharacterPresets; ++preset) {
    const std::vector<CharacterFileSpec> files = CharacterFileSet(preset);
    SO::ResourceSceneGraph graph;
    std::vector<SG::ResourceNode*> parts;
    std::string problem;
    for (const CharacterFileSpec& spec : files) {
      if (spec.skeleton) continue;
      bool ok = false;
      const Bytes bytes = ReadWhole(root + "/" + spec.path, &ok);
      SO::ResourceNode* tree =
          ok ? graph.CreateResourceNodeCopy(SG::ResourceUid::FromText(spec.path.c_str()), spec.path.c_str(),
                                            bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr,
                                            nullptr)
             : nullptr;
      if (tree == nullptr) {
        problem = spec.path + " does not build";
        break;
      }
      parts.push_back(tree);
    }
    if (problem.empty()) {
      std::unique_ptr<R::DrawableObject> model(R::InstanceCreator::Create(
          parts.data(), static_cast<std::int32_t>(parts.size()), "character", nullptr));
      if (model == nullptr)
        problem = "its " + std::to_string(parts.size()) + " parts make no model (one base skeleton needed)";
      else if (model->GetModelInstanceCount() != static_cast<std::int32_t>(parts.size()))
        problem = "its model has " + std::to_string(model->GetModelInstanceCount()) + " instances for " +
                  std::to_string(parts.size()) + " parts";
    }
    if (!problem.empty())
      problems.push_back(files.front().path + ": preset " + std::to_string(preset) + ": " + problem);
  }
  return problems;
}

}  // namespace SampleData
