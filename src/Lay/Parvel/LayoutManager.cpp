#include "src/Lay/Parvel/LayoutManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Interfaces/ILayoutObjectFactory.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Interfaces/LayoutRecords.h"
#include "src/Lay/Library/DefaultSetupListenerWithReferenceResource.h"
#include "src/Lay/Parvel/LayResourceNode.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Memory/LayoutMemoryManager.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace {

// Offsets of the image records the manager reads.
namespace Image {
constexpr std::uint32_t kSize = 4;
constexpr std::uint32_t kPointerTable = 20;
constexpr std::uint32_t kHeaderSize = 24;
}  // namespace Image
namespace Root {
constexpr std::uint32_t kObjects = 0;
constexpr std::uint32_t kCount = 4;
constexpr std::uint32_t kTexts = 8;
constexpr std::uint32_t kSize = 28;
}  // namespace Root
namespace Object {
constexpr std::uint32_t kNameCode = 0;
constexpr std::uint32_t kClass = 4;
constexpr std::uint32_t kName = 8;
constexpr std::uint32_t kSize = 16;
}  // namespace Object
namespace Class {
constexpr std::uint32_t kPath = kClassPath;
constexpr std::uint32_t kParent = kClassParent;
constexpr std::uint32_t kSize = kClassDescriptorSize;
}  // namespace Class
namespace Settings {
constexpr std::uint32_t kOrigin = 16;
constexpr std::uint32_t kBlockSize = 32;
constexpr std::uint32_t kFlags = 44;
constexpr std::uint32_t kBlockCount = 48;
constexpr std::uint32_t kValue = 60;
constexpr std::uint32_t kOffset = 64;
constexpr std::uint32_t kDrawEnvTable = 84;
constexpr std::uint32_t kDrawEnvCount = 88;
constexpr std::uint32_t kSize = 92;
constexpr std::uint32_t kDrawEnvEntrySize = 8;
// The block grid takes the low 16 bits of the x and z counts, 8 bytes a
// cell. The counts must agree with the divide map: every block it places
// lies inside the grid, and a side longer than kFreeGridSide reaches no
// further than its farthest block. Any image may have a grid of
// kFreeGridCells; a larger one also needs an image of at least a byte a
// cell (a block's divide-map record alone takes 44), so a small file cannot
// ask for gigabytes of cells.
constexpr std::uint32_t kGridSideMask = 0xFFFF;
constexpr std::uint64_t kFreeGridSide = 64;
constexpr std::uint64_t kFreeGridCells = kFreeGridSide * kFreeGridSide;
}  // namespace Settings
namespace Instance {
constexpr std::uint32_t kFlags = 20;
constexpr std::uint32_t kBase = 60;
constexpr std::uint32_t kSize = 64;
constexpr std::uint32_t kWholeLife = 1u << 1;
}  // namespace Instance
namespace Folder {
constexpr std::uint32_t kChildren = 16;
constexpr std::uint32_t kCount = 20;
constexpr std::uint32_t kSize = 24;
constexpr std::uint32_t kCoordinate = 32;
constexpr std::uint32_t kDivideMapSize = 44;
}  // namespace Folder
constexpr std::uint32_t kLightTypeAt = 68;
constexpr std::uint8_t kExcludedLightType = 1;
constexpr std::uint32_t kFree = kInvalidId;
constexpr std::uint16_t kNoIndex = 0x8000;

// Searches by the record an instance was made from.
class BinAddrInstanceObjectSearcher : public IInstanceObjectSearch {
 public:
  explicit BinAddrInstanceObjectSearcher(LayoutRecord record) : record_(record) {}
  bool Match(const ILayoutInstanceObject* instance) const override {
    return instance != nullptr && instance->GetRecord() == record_;
  }

 private:
  LayoutRecord record_;
};

ILayoutObjectFactory* Factory() {
  return API::GetLayoutObjectFactory();
}

std::string Format(const char* format, unsigned long long a, unsigned long long b = 0) {
  char line[192];
  std::snprintf(line, sizeof line, format, a, b);
  return line;
}

bool FitsInt16(std::int32_t value) {
  return value >= INT16_MIN && value <= INT16_MAX;
}

}  // namespace

void LayoutManager::BlockLocalCallbackListener::OnInstanceObjectRemoved(ILayoutBlock* block,
                                                                        ILayoutInstanceObject* object) {
  owner_->ForEachListener(
      [&](ILayoutManagerListener* listener) { listener->OnBlockEvent(owner_, block, object); });
}

namespace {
// The library's arrays as the manager's callers see them.
template <class T>
void AppendAll(const Common::TDynamicPointerArray<T>& from, std::vector<T*>& to) {
  for (std::uint32_t i = 0; i < from.GetCount(); ++i) to.push_back(from[i]);
}
}  // namespace

template <class Visit>
void LayoutManager::ForEachListener(Visit&& visit) {
  // By index: a listener may remove itself while it is told.
  for (std::size_t i = 0; i < listeners_.size(); ++i) visit(listeners_[i]);
}

LayoutManager::LayoutManager(ILayoutWorld* world)
    : world_(world), drawEnvs_(new (LayoutDrawEnvContainer::kCategory) LayoutDrawEnvContainer()) {
  if (ILayoutObjectFactory* factory = Factory()) {
    blocks_ = factory->CreateBlockManager();
    bom_ = factory->CreateBaseObjectManager();
    if (bom_ != nullptr) bom_->SetOwner(this);
    root_ = factory->CreateSharedFolder();
  }
}

LayoutManager::~LayoutManager() {
  Finalize();
  delete reference_;
  reference_ = nullptr;
}

// Reference resource: forwarded to the owned one.

std::int32_t LayoutManager::GetCount() const {
  return reference_ != nullptr ? reference_->GetCount() : 0;
}

Fw::SceneObject::ResourceNode* LayoutManager::GetAt(std::int32_t index) const {
  return reference_ != nullptr ? reference_->GetAt(index) : nullptr;
}

Fw::SceneObject::ResourceNode* LayoutManager::Find(std::uint32_t type,
                                                   const Fw::SceneObject::ResourceUid& id) {
  return reference_ != nullptr ? reference_->Find(type, id) : nullptr;
}

void LayoutManager::Insert(Fw::SceneObject::ResourceNode* node, std::int32_t position) {
  if (reference_ != nullptr) reference_->Insert(node, position);
}

void LayoutManager::Remove(Fw::SceneObject::ResourceNode* node) {
  if (reference_ != nullptr) reference_->Remove(node);
}

void LayoutManager::Clear() {
  if (reference_ != nullptr) reference_->Clear();
}

void LayoutManager::Release() {
  if (world_ != nullptr) world_->DestroyLayoutManager(this);
}

// Reading the image.

std::uint32_t LayoutManager::OffsetOf(LayoutRecord record) const {
  std::uint32_t at = 0;
  return record != nullptr && image_.OffsetOf(record, at) ? at : 0;
}

LayoutRecord LayoutManager::RecordAt(std::uint32_t slotOffset) const {
  std::uint32_t target = 0;
  if (!image_.Read(slotOffset, target)) return nullptr;
  return image_.Record(target, Object::kSize);
}

std::uint32_t LayoutManager::ReadU32(LayoutRecord record, std::uint32_t field) const {
  std::uint32_t value = 0;
  const std::uint32_t at = OffsetOf(record);
  if (at != 0) image_.Read(at + field, value);
  return value;
}

float LayoutManager::ReadF32(LayoutRecord record, std::uint32_t field) const {
  float value = 0;
  const std::uint32_t at = OffsetOf(record);
  if (at != 0) image_.Read(at + field, value);
  return value;
}

const char* LayoutManager::ReadText(LayoutRecord record, std::uint32_t field) const {
  const std::uint32_t at = OffsetOf(record);
  std::uint32_t text = 0;
  return at != 0 && image_.Read(at + field, text) ? image_.Text(text) : nullptr;
}

bool LayoutManager::IsKindOf(LayoutRecord record, const char* classPath) const {
  // Bounded: a damaged image may chain its classes into a cycle.
  return IsRecordOfClass(image_, record, classPath);
}

bool LayoutManager::ValidateImage() {
  auto refuse = [this](std::string why) {
    setupError_ = "layout image refused: " + why;
    return false;
  };
  std::uint32_t table = 0;
  std::uint32_t root = 0;
  if (image_.Size() < Image::kHeaderSize || !image_.Read(Image::kPointerTable, table) ||
      !image_.Read(table, root) || image_.Record(root, Root::kSize) == nullptr)
    return refuse(Format("no root object (pointer table at %llu)", table));
  for (std::uint32_t i = 0; i < 5; ++i) {
    std::uint32_t text = 0;
    image_.Read(root + Root::kTexts + 4 * i, text);
    if (text != 0 && image_.Text(text) == nullptr)
      return refuse(Format("root text %llu is not terminated", i));
  }
  // The settings' block grid (x and z counts) and how far the divide map's
  // blocks reach on each side, checked against each other after the walk.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> grid;
  std::uint64_t reachX = 0;
  std::uint64_t reachZ = 0;
  std::uint32_t objects = 0;
  std::int32_t count = 0;
  image_.Read(root + Root::kObjects, objects);
  image_.Read(root + Root::kCount, count);
  if (count < 0 || (count > 0 && !image_.Contains(objects, std::uint64_t(std::uint32_t(count)) * 4u)))
    return refuse(
        Format("object count %llu reaches past the image (%llu bytes)", std::uint32_t(count), image_.Size()));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint32_t slot = objects + 4u * std::uint32_t(i);
    LayoutRecord record = RecordAt(slot);
    if (record == nullptr) return refuse(Format("object %llu lies outside the image", std::uint32_t(i)));
    std::uint32_t name = ReadU32(record, Object::kName);
    if (name != 0 && image_.Text(name) == nullptr)
      return refuse(Format("name of object %llu is not terminated inside the image", std::uint32_t(i)));
    std::uint32_t descriptor = ReadU32(record, Object::kClass);
    int depth = 0;
    for (; descriptor != 0 && depth <= kMaxClassDepth; ++depth) {
      std::uint32_t path = 0;
      if (image_.Record(descriptor, Class::kSize) == nullptr ||
          !image_.Read(descriptor + Class::kPath, path) || image_.Text(path) == nullptr)
        return refuse(
            Format("class of object %llu is damaged (descriptor at %llu)", std::uint32_t(i), descriptor));
      image_.Read(descriptor + Class::kParent, descriptor);
    }
    if (depth > kMaxClassDepth)
      return refuse(Format("class chain of object %llu does not end (a cycle?)", std::uint32_t(i)));
    const std::uint32_t at = OffsetOf(record);
    auto needs = [&](std::uint32_t size, const char* what) {
      if (image_.Record(at, size) != nullptr) return true;
      setupError_ = "layout image refused: " + std::string(what) + " record of object " + std::to_string(i) +
                    " is cut short";
      return false;
    };
    if (IsKindOf(record, ClassPath::kSettings)) {
      if (!needs(Settings::kSize, "settings")) return false;
      const std::uint32_t entries = ReadU32(record, Settings::kDrawEnvCount);
      const std::uint32_t first = ReadU32(record, Settings::kDrawEnvTable);
      if (entries > 0 && !image_.Contains(first, std::uint64_t{entries} * Settings::kDrawEnvEntrySize))
        return refuse(Format("draw-environment count %llu reaches past the image", entries));
      const std::uint64_t width = ReadU32(record, Settings::kBlockCount) & Settings::kGridSideMask;
      const std::uint64_t height = ReadU32(record, Settings::kBlockCount + 8) & Settings::kGridSideMask;
      if (width * height > std::max<std::uint64_t>(Settings::kFreeGridCells, image_.Size()))
        return refuse(
            Format("a block grid of %llu x %llu cells is larger than the image can fill", width, height));
      grid = std::pair{width, height};
    } else if (IsKindOf(record, ClassPath::kInstance)) {
      if (!needs(Instance::kSize, "instance")) return false;
    } else if (IsKindOf(record, ClassPath::kDivideMap) || IsKindOf(record, ClassPath::kSharedFolder)) {
      if (!needs(IsKindOf(record, ClassPath::kDivideMap) ? Folder::kDivideMapSize : Folder::kSize, "folder"))
        return false;
      const auto children = static_cast<std::int32_t>(ReadU32(record, Folder::kCount));
      const std::uint32_t first = ReadU32(record, Folder::kChildren);
      if (children < 0 ||
          (children > 0 && !image_.Contains(first, std::uint64_t(std::uint32_t(children)) * 4u)))
        return refuse(Format("child count %llu of object %llu reaches past the image",
                             std::uint32_t(children), std::uint32_t(i)));
      LayoutBlockCoordinate cell;
      if (IsKindOf(record, ClassPath::kDivideMap) && ReadCoordinate(record, cell)) {
        if (cell.x < 0 || cell.z < 0)
          return refuse(
              Format("divide-map block of object %llu lies before the block grid", std::uint32_t(i)));
        reachX = std::max<std::uint64_t>(reachX, std::uint64_t(cell.x) + 1);
        reachZ = std::max<std::uint64_t>(reachZ, std::uint64_t(cell.z) + 1);
      }
    }
  }
  if (!grid) return true;
  const auto [width, height] = *grid;
  const std::string cells = std::to_string(width) + " x " + std::to_string(height);
  const std::string blocks = std::to_string(reachX) + " x " + std::to_string(reachZ);
  if (reachX > width || reachZ > height)
    return refuse("a block grid of " + cells + " cells does not hold the divide map's blocks (they reach " +
                  blocks + ")");
  if ((width > Settings::kFreeGridSide && width > reachX) ||
      (height > Settings::kFreeGridSide && height > reachZ))
    return refuse("a block grid of " + cells + " cells reaches past the divide map's blocks (they reach " +
                  blocks + ")");
  return true;
}

// Set-up.

bool LayoutManager::SetupFromResource(ResourceNode* node, ILayoutSetupListener* listener) {
  if (node == nullptr) return false;
  DefaultSetupListenerWithReferenceResource standIn;
  if (listener == nullptr) listener = &standIn;
  if (!Dw::SceneGraph::IsKindOf(node, Resource::LayResourceNode::kType) ||
      node->GetType() != Resource::GetLayoutTypeCode())
    return false;
  node_ = node;
  auto* layout = static_cast<Resource::LayResourceNode*>(node);
  if (layout->GetData() == nullptr) return false;
  if (!layout->CheckImage()) {
    setupError_ = "layout image refused: " + layout->GetImageError();
    std::fprintf(stderr, "%s\n", setupError_.c_str());
    return false;
  }
  return Setup(layout->GetImage(), listener);
}

bool LayoutManager::SetupWithReferenceResource(ResourceNode* node,
                                               Fw::SceneObject::IReferenceResource* reference,
                                               ILayoutSetupListener* listener) {
  if (reference == nullptr) return false;
  if (node == nullptr) {
    delete reference;
    return false;
  }
  API::LayoutSetupScope scope(this);
  reference->Insert(node, 0);
  if (reference_ != reference) {
    delete reference_;
    reference_ = reference;
  }
  return SetupFromResource(node, listener);
}

bool LayoutManager::Setup(const Yorb::Misc::InPlace& region, ILayoutSetupListener* listener) {
  if (region.IsEmpty()) return false;
  setupError_.clear();
  std::uint32_t size = 0;
  if (!region.Read(Image::kSize, size) || size < Image::kHeaderSize || size > region.Size()) {
    setupError_ =
        Format("layout image refused: image size %llu does not fit %llu bytes", size, region.Size());
    std::fprintf(stderr, "%s\n", setupError_.c_str());
    return false;
  }
  image_ = region.Sub(0, size);
  if (!ValidateImage()) {
    std::fprintf(stderr, "%s\n", setupError_.c_str());
    image_ = {};
    return false;
  }
  id_ = API::NextLayoutId();
  std::uint32_t table = 0;
  std::uint32_t root = 0;
  image_.Read(Image::kPointerTable, table);
  image_.Read(table, root);
  LayoutRecord rootRecord = image_.Record(root, Root::kSize);
  const char** texts[] = {&info_.package, &info_.text, &info_.group, &info_.project, &info_.projectVersion};
  for (std::uint32_t i = 0; i < 5; ++i) *texts[i] = ReadText(rootRecord, Root::kTexts + 4 * i);
  const std::uint32_t objects = ReadU32(rootRecord, Root::kObjects);
  const auto count = static_cast<std::int32_t>(ReadU32(rootRecord, Root::kCount));
  for (std::int32_t i = 0; i < count; ++i) {
    LayoutRecord record = RecordAt(objects + 4u * std::uint32_t(i));
    if (IsKindOf(record, ClassPath::kSettings)) {
      settings_ = record;
      if (blocks_ != nullptr)
        blocks_->ResizeGrid(ReadU32(record, Settings::kBlockCount),
                            ReadU32(record, Settings::kBlockCount + 8));
      continue;
    }
    if (IsKindOf(record, ClassPath::kInstance)) {
      if ((ReadU32(record, Instance::kFlags) & Instance::kWholeLife) != 0 && !IsExcludedInstance(record)) {
        if (ILayoutInstanceObject* instance = CreateInstanceObjectFromRecord(nullptr, record, listener)) {
          if (root_ != nullptr) root_->AddInstanceObject(instance);
          instance->Release();
        }
      }
      continue;
    }
    if (!IsKindOf(record, ClassPath::kUnitTree) && !IsKindOf(record, ClassPath::kBaseObject)) {
      if (IsKindOf(record, ClassPath::kDivideMap)) {
        LayoutBlockCoordinate coordinate;
        if (ReadCoordinate(record, coordinate)) AddBlockRebuildInfo(record, coordinate);
      } else if (IsKindOf(record, ClassPath::kSharedFolder)) {
        CreateSharedFolderFromRecord(record, listener);
      } else if (IsKindOf(record, ClassPath::kDrawEnv)) {
        if (drawEnvs_ != nullptr) drawEnvs_->CreateDrawEnvObject(record, &image_);
      } else if (IsKindOf(record, ClassPath::kPrt)) {
        flags_ |= kPrt;
      }
      continue;
    }
    if (FindBaseObject(record) == nullptr) CreateBaseObjectFromRecord(record, listener);
  }
  info_.image = image_.Base();
  info_.imageSize = size;
  // The draw environments look up the base and instance objects made above.
  if (drawEnvs_ != nullptr) drawEnvs_->SetupAll(this);
  return true;
}

bool LayoutManager::IsExcludedInstance(LayoutRecord record) const {
  LayoutRecord baseRecord = RecordAt(OffsetOf(record) + Instance::kBase);
  const ILayoutBaseObject* base = FindBaseObject(baseRecord);
  if (base == nullptr || base->GetType() != ObjectKind::kLight) return false;
  std::uint8_t type = 0;
  return image_.Read(OffsetOf(baseRecord) + kLightTypeAt, type) && type == kExcludedLightType;
}

bool LayoutManager::ReadCoordinate(LayoutRecord record, LayoutBlockCoordinate& out) const {
  const auto x = static_cast<std::int32_t>(ReadU32(record, Folder::kCoordinate));
  const auto y = static_cast<std::int32_t>(ReadU32(record, Folder::kCoordinate + 4));
  const auto z = static_cast<std::int32_t>(ReadU32(record, Folder::kCoordinate + 8));
  // A file coordinate that a 16-bit coordinate cannot hold would alias
  // another cell: refused.
  if (!FitsInt16(x) || !FitsInt16(y) || !FitsInt16(z)) return false;
  out = LayoutBlockCoordinate{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                              static_cast<std::int16_t>(z)};
  return true;
}

ILayoutBaseObject* LayoutManager::CreateBaseObjectFromRecord(LayoutRecord record,
                                                             ILayoutSetupListener* listener) {
  ILayoutObjectFactory* factory = Factory();
  if (record == nullptr || factory == nullptr || bom_ == nullptr) return nullptr;
  std::uint32_t code = 0;
  if (!RecordClassCode(image_, record, code)) return nullptr;
  std::int32_t kind = 0;
  if (!factory->GetKindByClassCode(static_cast<std::int32_t>(code), &kind)) return nullptr;
  ILayoutBaseObject* object = bom_->CreateBaseObject(static_cast<std::uint32_t>(kind));
  if (object == nullptr) return nullptr;
  object->SetResourceBin(record, image_);
  bom_->RegisterBaseObject(record, *object);
  object->Release();
  object->BindResources(LayoutBindContext{this, listener});
  return object;
}

ILayoutInstanceObject* LayoutManager::CreateInstanceObjectFromRecord(ILayoutBlock* block, LayoutRecord record,
                                                                     ILayoutSetupListener* listener) {
  ILayoutObjectFactory* factory = Factory();
  if (record == nullptr || factory == nullptr) return nullptr;
  API::LayoutSetupScope scope(this);
  LayoutRecord baseRecord = RecordAt(OffsetOf(record) + Instance::kBase);
  ILayoutInstanceObject* instance = factory->CreateInstanceObject(baseRecord);
  if (instance == nullptr) return nullptr;
  ILayoutBaseObject* base = FindBaseObject(baseRecord);
  if (base == nullptr) base = CreateBaseObjectFromRecord(baseRecord, listener);
  if (base == nullptr) {
    instance->Release();
    return nullptr;
  }
  // The instance reads its own defaults from its record; the layout offset
  // is its parent transform.
  Math::Vector offset;
  GetLayoutOffset(offset);
  Math::Matrix layoutMatrix;
  layoutMatrix.SetIdentity();
  layoutMatrix.m[3][0] = offset.x;
  layoutMatrix.m[3][1] = offset.y;
  layoutMatrix.m[3][2] = offset.z;
  LayoutInstanceSetupInfo params;
  params.record = record;
  params.baseObject = base;
  params.parentTransform = &layoutMatrix;
  params.manager = this;
  params.block = block;
  params.setupListener = listener;
  if (!instance->Setup(params)) {
    instance->Release();
    return nullptr;
  }
  ForEachListener([&](ILayoutManagerListener* l) { l->OnCreateInstanceObject(this, block, instance); });
  return instance;
}

ILayoutInstanceSharedFolder* LayoutManager::CreateSharedFolderFromRecord(LayoutRecord record,
                                                                         ILayoutSetupListener* listener) {
  if (record == nullptr) return nullptr;
  ILayoutInstanceSharedFolder* folder = CreateSharedFolder();
  if (folder == nullptr) return nullptr;
  folder->SetRecord(record, image_);
  folder->SetName(ReadText(record, Object::kName));
  folder->SetNameCode(ReadU32(record, Object::kNameCode));
  const std::uint32_t children = ReadU32(record, Folder::kChildren);
  const auto count = static_cast<std::int32_t>(ReadU32(record, Folder::kCount));
  for (std::int32_t i = 0; i < count; ++i) {
    LayoutRecord child = RecordAt(children + 4u * std::uint32_t(i));
    if (!IsKindOf(child, ClassPath::kInstance)) continue;
    if (ILayoutInstanceObject* found = FindInstanceObjectByRecord(child)) {
      folder->AddInstanceObject(found);
    } else if (ILayoutInstanceObject* made = CreateInstanceObjectFromRecord(nullptr, child, listener)) {
      folder->AddInstanceObject(made);
      made->Release();
    }
  }
  return folder;
}

void LayoutManager::AddBlockRebuildInfo(LayoutRecord record, const LayoutBlockCoordinate& coordinate) {
  rebuild_.push_back(BlockRebuildInfo{record, coordinate});
}

ILayoutBlock* LayoutManager::LoadBlockFromRecord(LayoutRecord record, ILayoutSetupListener* listener,
                                                 bool recordRebuild) {
  LayoutBlockCoordinate coordinate;
  if (record == nullptr || !ReadCoordinate(record, coordinate)) return nullptr;
  const LayoutBlockCoordinate atGround{coordinate.x, 0, coordinate.z};
  ILayoutBlock* block = CreateBlockAt(atGround);
  if (block == nullptr) return nullptr;
  const std::uint32_t children = ReadU32(record, Folder::kChildren);
  const auto count = static_cast<std::int32_t>(ReadU32(record, Folder::kCount));
  for (std::int32_t i = 0; i < count; ++i) {
    LayoutRecord child = RecordAt(children + 4u * std::uint32_t(i));
    if (!IsKindOf(child, ClassPath::kInstance)) continue;
    if (ILayoutInstanceObject* found = FindInstanceObjectByRecord(child)) {
      block->AddInstanceObject(found);
    } else if (ILayoutInstanceObject* made = CreateInstanceObjectFromRecord(block, child, listener)) {
      block->AddInstanceObject(made);
      made->Release();
    }
  }
  block->PropagateOwner(this);
  if (recordRebuild) AddBlockRebuildInfo(record, coordinate);
  return block;
}

// Teardown.

void LayoutManager::TellDestroyBlock(ILayoutBlock* block) {
  ForEachListener([&](ILayoutManagerListener* l) { l->OnDestroyBlock(this, block); });
  block->RemoveListener(&blockListener_);
}

void LayoutManager::Finalize() {
  if ((flags_ & kFinalized) != 0) return;
  flags_ |= kFinalized;
  ForEachListener([&](ILayoutManagerListener* l) { l->OnFinalize(this); });
  DestroyAllSharedFolders();
  if (blocks_ != nullptr) {
    for (std::uint32_t i = 0; i < blocks_->GetBlockCount(); ++i) TellDestroyBlock(blocks_->GetBlock(i));
    blocks_->DestroyAllBlocks();
  }
  if (bom_ != nullptr) bom_->DestroyAllBaseObjects();
  listeners_.clear();
  info_.image = nullptr;
  info_.imageSize = 0;
  if (root_ != nullptr) root_->Clear();
  node_ = nullptr;
  updateList_.clear();
  if (drawEnvs_ != nullptr) drawEnvs_->Clear();
  drawEnvs_.reset();
  if (root_ != nullptr) root_->Release();
  root_ = nullptr;
  if (ILayoutObjectFactory* factory = Factory()) {
    factory->DestroyBaseObjectManager(bom_);
    factory->DestroyBlockManager(blocks_);
  }
  bom_ = nullptr;
  blocks_ = nullptr;
  image_ = {};
  if (API::GetSetupLayoutManager() == this) API::SetSetupLayoutManager(nullptr);
  LayoutMemoryManager::Instance().Trim();
}

// Base objects.

void LayoutManager::RegisterBaseObject(LayoutRecord record, ILayoutBaseObject* object) {
  if (bom_ != nullptr && record != nullptr && object != nullptr) bom_->RegisterBaseObject(record, *object);
}

void LayoutManager::DestroyAllBaseObjects() {
  if (bom_ != nullptr) bom_->DestroyAllBaseObjects();
}

std::int32_t LayoutManager::GetBaseObjectCountOfKind(std::int32_t kind) const {
  const BaseObjectList* list =
      bom_ != nullptr ? std::as_const(*bom_).GetBaseObjectsOfType(static_cast<std::uint32_t>(kind)) : nullptr;
  return list != nullptr ? static_cast<std::int32_t>(list->GetCount()) : 0;
}

std::int32_t LayoutManager::GetBaseObjectCount() const {
  return bom_ != nullptr ? static_cast<std::int32_t>(bom_->GetBaseObjectCount()) : 0;
}

bool LayoutManager::GetBaseObjectsOfKind(std::int32_t kind, std::vector<ILayoutBaseObject*>& out) const {
  const BaseObjectList* list =
      bom_ != nullptr ? std::as_const(*bom_).GetBaseObjectsOfType(static_cast<std::uint32_t>(kind)) : nullptr;
  if (list == nullptr) return false;
  out.clear();
  AppendAll(*list, out);
  return true;
}

void LayoutManager::CollectBaseObjects(std::vector<ILayoutBaseObject*>& out) const {
  if (bom_ == nullptr) return;
  BaseObjectList all;
  bom_->CollectBaseObjects(all);
  AppendAll(all, out);
}

ILayoutBaseObject* LayoutManager::FindBaseObject(LayoutRecord record) const {
  return bom_ != nullptr && record != nullptr ? bom_->FindBaseObjectByRecord(record) : nullptr;
}

ILayoutBaseObject* LayoutManager::FindBaseObjectByName(const char* name) const {
  return bom_ != nullptr ? bom_->FindBaseObject(name) : nullptr;
}

ILayoutBaseObject* LayoutManager::FindBaseObjectByNameCode(std::int32_t code) const {
  if (bom_ == nullptr) return nullptr;
  BaseObjectList all;
  bom_->CollectBaseObjects(all);
  for (std::uint32_t i = 0; i < all.GetCount(); ++i)
    if (all[i]->GetIdCode() == static_cast<std::uint32_t>(code)) return all[i];
  return nullptr;
}

ILayoutBaseObject* LayoutManager::FindBaseObjectOfKindByName(std::int32_t kind, const char* name) const {
  return bom_ != nullptr ? bom_->FindBaseObjectOfType(static_cast<std::uint32_t>(kind), name) : nullptr;
}

ILayoutBaseObject* LayoutManager::FindBaseObjectOfInstanceRecord(LayoutRecord instanceRecord) const {
  LayoutRecord base =
      instanceRecord != nullptr ? RecordAt(OffsetOf(instanceRecord) + Instance::kBase) : nullptr;
  return base != nullptr ? FindBaseObject(base) : nullptr;
}

bool LayoutManager::BindBaseObjectResources(ILayoutBaseObject* object, ILayoutResourceBindInfo* info,
                                            bool flag) {
  return object != nullptr && object->ResolveResources(info, flag);
}

bool LayoutManager::BindBaseObjectResourcesByName(const char* name, ILayoutResourceBindInfo* info,
                                                  bool flag) {
  ILayoutBaseObject* object = FindBaseObjectByName(name);
  return object != nullptr && BindBaseObjectResources(object, info, flag);
}

bool LayoutManager::UnbindBaseObjectResources(ILayoutBaseObject* object, std::vector<ResourceNode*>& out) {
  if (object == nullptr) return false;
  Common::TDynamicPointerArray<ResourceNode> nodes;
  const bool released = object->ReleaseResources(nodes);
  AppendAll(nodes, out);
  return released;
}

bool LayoutManager::UnbindBaseObjectResourcesByName(const char* name, std::vector<ResourceNode*>& out) {
  ILayoutBaseObject* object = FindBaseObjectByName(name);
  return object != nullptr && UnbindBaseObjectResources(object, out);
}

// The grid.

Math::Vector LayoutManager::SettingsVector(std::uint32_t field, float w) const {
  return {ReadF32(settings_, field), ReadF32(settings_, field + 4), ReadF32(settings_, field + 8), w};
}

void LayoutManager::GetGridOrigin(Math::Vector& out) const {
  out = SettingsVector(Settings::kOrigin, 1.0f);
}

float LayoutManager::GetBlockSize(std::int32_t axis) const {
  return axis >= 0 && axis < 3 ? ReadF32(settings_, Settings::kBlockSize + 4u * std::uint32_t(axis)) : 0.0f;
}

std::uint32_t LayoutManager::GetBlockCount(std::int32_t axis) const {
  return axis >= 0 && axis < 3 ? ReadU32(settings_, Settings::kBlockCount + 4u * std::uint32_t(axis)) : 0u;
}

bool LayoutManager::PositionToCell(const Math::Vector& position, Math::Vector* outCell) const {
  const Math::Vector origin = SettingsVector(Settings::kOrigin, 0.0f);
  const Math::Vector size = SettingsVector(Settings::kBlockSize, 1.0f);
  const Math::Vector cell{(position.x - origin.x) / size.x, (position.y - origin.y) / size.y,
                          (position.z - origin.z) / size.z, position.w};
  if (outCell != nullptr) *outCell = cell;
  const auto countX = static_cast<float>(GetBlockCount(0));
  const auto countY = static_cast<float>(GetBlockCount(1));
  const auto countZ = static_cast<float>(GetBlockCount(2));
  // The far edge (cell equal to the count) counts as inside.
  if (cell.x < 0.0f || cell.z < 0.0f || cell.x > countX || cell.z > countZ) return false;
  if (IsGrid2D()) return true;
  return !(cell.y < 0.0f || cell.y > countY);
}

bool LayoutManager::PositionToBlockCoordinate(LayoutBlockCoordinate& out,
                                              const Math::Vector& position) const {
  Math::Vector cell{};
  const bool inside = PositionToCell(position, &cell);
  auto truncate = [](float v) {
    const float t = std::trunc(v);
    return static_cast<std::int16_t>(std::clamp(t, float(INT16_MIN), float(INT16_MAX)));
  };
  out = LayoutBlockCoordinate{truncate(cell.x), truncate(cell.y), truncate(cell.z)};
  return inside;
}

void LayoutManager::BlockCoordinateToPosition(Math::Vector& out, const LayoutBlockCoordinate& c) const {
  const Math::Vector origin = SettingsVector(Settings::kOrigin, 1.0f);
  out = {origin.x + GetBlockSize(0) * float(c.x), origin.y + GetBlockSize(1) * float(c.y),
         origin.z + GetBlockSize(2) * float(c.z), 1.0f};
}

void LayoutManager::SetGrid2D(std::uint32_t value) {
  flags_ = static_cast<std::uint8_t>((flags_ & ~kGrid2D) | (value & 1u));
}

void LayoutManager::GetBlockOrigin(const LayoutBlockCoordinate& coordinate, Math::Vector& out) const {
  BlockCoordinateToPosition(out, coordinate);
}

void LayoutManager::GetBlockBounds(const LayoutBlockCoordinate& coordinate, LayoutBox& out) const {
  GetBlockOrigin(coordinate, out.minimum);
  out.maximum = {out.minimum.x + GetBlockSize(0), out.minimum.y + GetBlockSize(1),
                 out.minimum.z + GetBlockSize(2), 1.0f};
}

ILayoutBlock* LayoutManager::CreateBlockAt(const LayoutBlockCoordinate& coordinate) {
  // Only cells of the grid: the far edge that PositionToCell accepts, a file
  // coordinate or a caller's arithmetic must not reach past it.
  if (blocks_ == nullptr || coordinate.x < 0 || coordinate.z < 0 ||
      static_cast<std::uint32_t>(coordinate.x) >= GetBlockCount(0) ||
      static_cast<std::uint32_t>(coordinate.z) >= GetBlockCount(2))
    return nullptr;
  ILayoutBlock* block = blocks_->CreateBlock(coordinate);
  if (block == nullptr) return nullptr;
  block->SetLayoutManager(this);
  block->AddListener(&blockListener_);
  RequestRebind();
  return block;
}

bool LayoutManager::DestroyBlock(ILayoutBlock* block) {
  if (block == nullptr || blocks_ == nullptr || block->GetCoordinate() == nullptr ||
      blocks_->GetBlockAt(*block->GetCoordinate()) != block)
    return false;
  TellDestroyBlock(block);
  const bool destroyed = blocks_->DestroyBlock(block);
  RequestRebind();
  return destroyed;
}

void LayoutManager::DestroyAllBlocks() {
  if (blocks_ != nullptr) {
    for (std::uint32_t i = 0; i < blocks_->GetBlockCount(); ++i) TellDestroyBlock(blocks_->GetBlock(i));
    blocks_->DestroyAllBlocks();
  }
  RequestRebind();
}

ILayoutBlock* LayoutManager::GetBlockAt(const LayoutBlockCoordinate& coordinate) const {
  return blocks_ != nullptr ? blocks_->GetBlockAt(coordinate) : nullptr;
}

void LayoutManager::CollectBlocksInRange(const LayoutBlockCoordinate& min, const LayoutBlockCoordinate& max,
                                         std::vector<ILayoutBlock*>& out) const {
  for (std::int32_t x = min.x; x <= max.x; ++x)
    for (std::int32_t z = min.z; z <= max.z; ++z)
      if (ILayoutBlock* block = GetBlockAt({static_cast<std::int16_t>(x), 0, static_cast<std::int16_t>(z)}))
        out.push_back(block);
}

ILayoutBlock* LayoutManager::FindBlockById(std::uint32_t id) const {
  return blocks_ != nullptr ? blocks_->FindBlockById(id) : nullptr;
}

std::int32_t LayoutManager::GetBuiltBlockCount() const {
  return blocks_ != nullptr ? static_cast<std::int32_t>(blocks_->GetBlockCount()) : 0;
}

ILayoutBlock* LayoutManager::GetBlock(std::int32_t index) const {
  return blocks_ != nullptr && index >= 0 ? blocks_->GetBlock(static_cast<std::uint32_t>(index)) : nullptr;
}

bool LayoutManager::UnloadBlock(const LayoutBlockCoordinate& coordinate,
                                std::vector<UnloadedBaseObject>& out) {
  ILayoutBlock* block = GetBlockAt(coordinate);
  if (block == nullptr) return false;
  RequestRebind();
  Common::TDynamicPointerArray<ILayoutBaseObject> bases;
  block->CollectBaseObjects(bases, false);
  DestroyBlock(block);
  for (std::uint32_t i = 0; i < bases.GetCount(); ++i) {
    ILayoutBaseObject* base = bases[i];
    if (base->GetRefCount() != 1) continue;
    std::vector<ResourceNode*> resources;
    UnbindBaseObjectResources(base, resources);
    UnloadedBaseObject record;
    // The record has room for eight; the count tells how many there were.
    const std::size_t kept = std::min(resources.size(), UnloadedBaseObject::kResourceSlots);
    std::copy_n(resources.begin(), kept, record.resources);
    record.count = static_cast<std::uint32_t>(resources.size());
    record.name = base->GetObjectId();
    out.push_back(record);
  }
  return true;
}

bool LayoutManager::RebuildBlock(const LayoutBlockCoordinate& coordinate) {
  if (ILayoutBlock* built = GetBlockAt(coordinate)) DestroyBlock(built);
  auto entry = std::find_if(rebuild_.begin(), rebuild_.end(),
                            [&](const BlockRebuildInfo& info) { return info.coordinate == coordinate; });
  if (entry == rebuild_.end()) return false;
  const LayoutRecord record = entry->record;
  ILayoutBlock* block = nullptr;
  {
    API::LayoutSetupScope scope(this);
    block = LoadBlockFromRecord(record, nullptr, false);
  }
  if (block == nullptr) return false;
  RequestRebind();
  return true;
}

bool LayoutManager::HasBlockRebuildInfo(const LayoutBlockCoordinate& coordinate) const {
  return std::any_of(rebuild_.begin(), rebuild_.end(),
                     [&](const BlockRebuildInfo& info) { return info.coordinate == coordinate; });
}

void LayoutManager::GetBlockRebuildCoordinates(std::vector<LayoutBlockCoordinate>& out) const {
  out.clear();
  for (const BlockRebuildInfo& info : rebuild_) out.push_back(info.coordinate);
}

const char* LayoutManager::GetBlockName(const LayoutBlockCoordinate& coordinate) const {
  for (const BlockRebuildInfo& info : rebuild_)
    if (info.coordinate == coordinate) return ReadText(info.record, Object::kName);
  return nullptr;
}

// Instance searches.

ILayoutInstanceObject* LayoutManager::FindInstanceObject(const IInstanceObjectSearch& search) const {
  for (std::int32_t i = 0; i < GetBuiltBlockCount(); ++i)
    if (ILayoutInstanceObject* found = GetBlock(i)->FindInstanceObject(&search)) return found;
  for (ILayoutInstanceSharedFolder* folder : folders_)
    if (ILayoutInstanceObject* found = folder->FindInstanceObject(&search)) return found;
  return root_ != nullptr ? root_->FindInstanceObject(&search) : nullptr;
}

ILayoutInstanceObject* LayoutManager::FindInstanceObjectOfKindByName(std::int32_t kind,
                                                                     const char* name) const {
  for (std::int32_t i = 0; i < GetBuiltBlockCount(); ++i)
    if (ILayoutInstanceObject* found =
            GetBlock(i)->FindInstanceObjectByTypeAndName(static_cast<std::uint32_t>(kind), name))
      return found;
  auto ofKind = [kind](ILayoutInstanceObject* found) {
    return found != nullptr && found->IsOfType(static_cast<std::uint32_t>(kind)) ? found : nullptr;
  };
  for (ILayoutInstanceSharedFolder* folder : folders_)
    if (ILayoutInstanceObject* found = ofKind(folder->FindInstanceObjectByName(name))) return found;
  return root_ != nullptr ? ofKind(root_->FindInstanceObjectByName(name)) : nullptr;
}

ILayoutInstanceObject* LayoutManager::FindInstanceObjectByName(const char* name,
                                                               std::int32_t nameCode) const {
  for (std::int32_t i = 0; i < GetBuiltBlockCount(); ++i)
    if (ILayoutInstanceObject* found =
            GetBlock(i)->FindInstanceObject(name, static_cast<std::uint32_t>(nameCode)))
      return found;
  for (ILayoutInstanceSharedFolder* folder : folders_)
    if (ILayoutInstanceObject* found = folder->FindInstanceObjectByName(name)) return found;
  return root_ != nullptr ? root_->FindInstanceObjectByName(name) : nullptr;
}

ILayoutInstanceObject* LayoutManager::FindInstanceObjectByName(const char* name) const {
  return FindInstanceObjectByName(name, static_cast<std::int32_t>(IdCodeOf(name)));
}

ILayoutInstanceObject* LayoutManager::FindInstanceObjectByRecord(LayoutRecord record) const {
  return FindInstanceObject(BinAddrInstanceObjectSearcher(record));
}

std::int32_t LayoutManager::CountInstanceObjectsOfKind(std::int32_t kind) const {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < GetBuiltBlockCount(); ++i)
    count +=
        static_cast<std::int32_t>(GetBlock(i)->CountInstanceObjectsOfType(static_cast<std::uint32_t>(kind)));
  return count;
}

std::int32_t LayoutManager::GetInstanceObjectCount() const {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < GetBuiltBlockCount(); ++i)
    count += static_cast<std::int32_t>(GetBlock(i)->GetInstanceObjectCount());
  return count;
}

void LayoutManager::CollectInstanceObjectsOfKind(std::int32_t kind,
                                                 std::vector<ILayoutInstanceObject*>& out) const {
  Common::TDynamicPointerArray<ILayoutInstanceObject> found;
  for (std::int32_t i = 0; i < GetBuiltBlockCount(); ++i)
    GetBlock(i)->CollectInstanceObjectsOfType(static_cast<std::uint32_t>(kind), found);
  AppendAll(found, out);
}

void LayoutManager::CollectInstanceObjects(std::vector<ILayoutInstanceObject*>& out) const {
  Common::TDynamicPointerArray<ILayoutInstanceObject> found;
  for (std::int32_t i = 0; i < GetBuiltBlockCount(); ++i) GetBlock(i)->CollectInstanceObjects(found);
  AppendAll(found, out);
}

// The transform store.

std::int32_t LayoutManager::AllocateTransformEntry(std::int32_t kind) {
  if (kind < 0 || kind > 2) return -1;
  auto& entries = transforms_[static_cast<std::size_t>(kind)];
  std::int16_t& hint = freeHints_[static_cast<std::size_t>(kind)];
  std::size_t index = 0;
  const bool hinted = hint >= 0;
  if (hinted) {
    index = static_cast<std::size_t>(hint);
  } else {
    // An index must fit 15 bits; an entry in use is never handed out again.
    if (entries.size() >= kMaxTransformEntries) return -1;
    entries.push_back({});
    index = entries.size() - 1;
  }
  const float initial = kind == 2 ? 1.0f : 0.0f;
  entries[index] = {initial, initial, initial};
  if (hinted) {
    hint = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::uint32_t first = 0;
      std::memcpy(&first, entries[i].data(), 4);
      if (first == kFree) {
        hint = static_cast<std::int16_t>(i);
        break;
      }
    }
  }
  return static_cast<std::int32_t>(index);
}

bool LayoutManager::FreeTransformEntry(std::int32_t kind, std::int32_t index) {
  if (kind < 0 || kind > 2) return true;
  auto& entries = transforms_[static_cast<std::size_t>(kind)];
  if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return true;
  std::memcpy(entries[static_cast<std::size_t>(index)].data(), &kFree, 4);
  freeHints_[static_cast<std::size_t>(kind)] = static_cast<std::int16_t>(index);
  return true;
}

const float* LayoutManager::Entry(int kind, std::int32_t index) const {
  const auto& entries = transforms_[static_cast<std::size_t>(kind)];
  if ((index & kNoIndex) != 0 || index < 0 || static_cast<std::size_t>(index) >= entries.size())
    return nullptr;
  return entries[static_cast<std::size_t>(index)].data();
}

const float* LayoutManager::GetTransformEntry(std::int32_t kind, std::int32_t index) const {
  return kind >= 0 && kind <= 2 ? Entry(kind, index) : nullptr;
}

void LayoutManager::SetTransformEntry(std::int32_t kind, std::int32_t index, const float* value) {
  if (kind >= 0 && kind <= 2) SetEntry(kind, index, value);
}

void LayoutManager::SetEntry(int kind, std::int32_t index, const float* value) {
  auto& entries = transforms_[static_cast<std::size_t>(kind)];
  if (value == nullptr || index < 0 || static_cast<std::size_t>(index) >= entries.size()) return;
  std::memcpy(entries[static_cast<std::size_t>(index)].data(), value, sizeof(Entry3));
}

// Shared folders.

ILayoutInstanceSharedFolder* LayoutManager::CreateSharedFolder() {
  ILayoutObjectFactory* factory = Factory();
  if ((flags_ & kDestroyingFolders) != 0 || factory == nullptr) return nullptr;
  ILayoutInstanceSharedFolder* folder = factory->CreateSharedFolder();
  if (folder == nullptr) return nullptr;
  folders_.push_back(folder);
  RequestRebind();
  return folder;
}

void LayoutManager::DestroySharedFolder(ILayoutInstanceSharedFolder* folder) {
  if ((flags_ & kDestroyingFolders) != 0 || folder == nullptr) return;
  auto it = std::find(folders_.begin(), folders_.end(), folder);
  if (it == folders_.end()) return;
  ForEachListener([&](ILayoutManagerListener* l) { l->OnDestroySharedFolder(this, folder); });
  *it = folders_.back();
  folders_.pop_back();
  folder->Release();
}

void LayoutManager::DestroyAllSharedFolders() {
  if ((flags_ & kDestroyingFolders) != 0) return;
  flags_ |= kDestroyingFolders;
  std::vector<ILayoutInstanceSharedFolder*> folders;
  folders.swap(folders_);
  for (ILayoutInstanceSharedFolder* folder : folders) {
    ForEachListener([&](ILayoutManagerListener* l) { l->OnDestroySharedFolder(this, folder); });
    folder->Release();
  }
  flags_ &= static_cast<std::uint8_t>(~kDestroyingFolders);
}

ILayoutInstanceSharedFolder* LayoutManager::GetSharedFolder(std::int32_t index) const {
  return index >= 0 && index < GetSharedFolderCount() ? folders_[static_cast<std::size_t>(index)] : nullptr;
}

ILayoutInstanceSharedFolder* LayoutManager::FindSharedFolderByName(const char* name) const {
  const std::uint32_t code = IdCodeOf(name);
  for (ILayoutInstanceSharedFolder* folder : folders_) {
    std::uint32_t folderCode = 0;
    folder->GetNameCode(&folderCode);
    if (SameName(folderCode, folder->GetName(), code, name)) return folder;
  }
  return nullptr;
}

void LayoutManager::CollectRootFolderBaseObjects(std::vector<ILayoutBaseObject*>& out) const {
  std::vector<const ILayoutInstanceSharedFolder*> pending;
  if (root_ != nullptr) pending.push_back(root_);
  while (!pending.empty()) {
    const ILayoutInstanceSharedFolder* folder = pending.front();
    pending.erase(pending.begin());
    for (std::uint32_t i = 0; i < folder->GetInstanceObjectCount(); ++i) {
      const ILayoutBaseObject* constBase = folder->GetInstanceObject(i)->GetBaseObject();
      auto* base = const_cast<ILayoutBaseObject*>(constBase);
      if (base != nullptr && std::find(out.begin(), out.end(), base) == out.end()) out.push_back(base);
    }
    for (std::uint32_t i = 0; i < folder->GetChildFolderCount(); ++i)
      pending.push_back(folder->GetChildFolder(i));
  }
}

// Layout-wide queries.

void LayoutManager::GetLayoutOffset(Math::Vector& out) const {
  out = SettingsVector(Settings::kOffset, 1.0f);
}

bool LayoutManager::ContainsPosition(const Math::Vector& position) const {
  Math::Vector local;
  WorldToLayout(local, position);
  return PositionToCell(local, nullptr);
}

void LayoutManager::WorldToLayout(Math::Vector& out, const Math::Vector& position) const {
  Math::Vector offset;
  GetLayoutOffset(offset);
  out = {position.x - offset.x, position.y - offset.y, position.z - offset.z, 1.0f};
}

void LayoutManager::LayoutToWorld(Math::Vector& out, const Math::Vector& position) const {
  Math::Vector offset;
  GetLayoutOffset(offset);
  out = {position.x + offset.x, position.y + offset.y, position.z + offset.z, 1.0f};
}

void LayoutManager::GetGridBounds(LayoutBox& out) const {
  GetGridOrigin(out.minimum);
  out.maximum = {out.minimum.x + GetBlockSize(0) * float(GetBlockCount(0)),
                 out.minimum.y + GetBlockSize(1) * float(GetBlockCount(1)),
                 out.minimum.z + GetBlockSize(2) * float(GetBlockCount(2)), 1.0f};
}

bool LayoutManager::IsLaySettingsFlag1() const {
  return (ReadU32(settings_, Settings::kFlags) & 2u) != 0;
}

float LayoutManager::GetLaySettingsValue() const {
  return ReadF32(settings_, Settings::kValue);
}

std::uint32_t LayoutManager::GetDrawEnvIdCount() const {
  return ReadU32(settings_, Settings::kDrawEnvCount);
}

std::uint32_t LayoutManager::GetDrawEnvId(std::uint32_t index) const {
  std::uint32_t id = 0;
  if (index < GetDrawEnvIdCount())
    image_.Read(ReadU32(settings_, Settings::kDrawEnvTable) + index * Settings::kDrawEnvEntrySize, id);
  return id;
}

LayoutRecord LayoutManager::GetDrawEnvValue(std::uint32_t index) const {
  if (index >= GetDrawEnvIdCount()) return nullptr;
  return RecordAt(ReadU32(settings_, Settings::kDrawEnvTable) + index * Settings::kDrawEnvEntrySize + 4);
}

LayoutRecord LayoutManager::FindDrawEnvValue(std::uint32_t id) const {
  for (std::uint32_t i = 0; i < GetDrawEnvIdCount(); ++i)
    if (GetDrawEnvId(i) == id) return GetDrawEnvValue(i);
  return nullptr;
}

// Listeners.

void LayoutManager::AddManagerListener(ILayoutManagerListener* listener) {
  if (listener != nullptr) listeners_.push_back(listener);
}

void LayoutManager::RemoveManagerListener(ILayoutManagerListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  *it = listeners_.back();
  listeners_.pop_back();
}

ILayoutManagerListener* LayoutManager::GetManagerListener(std::int32_t index) const {
  return index >= 0 && index < GetManagerListenerCount() ? listeners_[static_cast<std::size_t>(index)]
                                                         : nullptr;
}

// Per frame.

void LayoutManager::RequestRebind() {
  flags_ |= kRebind;
  ClearUpdateList();
}

void LayoutManager::Update(Engine::Common::FrameTicks step) {
  // The blocks' own step runs only when forced; the instances that need a
  // step are on the update list. They take the step as an unsigned 32-bit
  // count.
  const std::uint64_t time = static_cast<std::uint64_t>(static_cast<std::uint32_t>(step.GetTicks()));
  for (std::int32_t i = 0; i < GetBuiltBlockCount(); ++i) {
    const bool force = false;
    GetBlock(i)->Update(time, &force);
  }
  if ((flags_ & kRebind) != 0) {
    updateList_.clear();
    Common::TDynamicPointerArray<ILayoutInstanceObject> list;
    for (std::int32_t i = 0; i < GetBuiltBlockCount(); ++i)
      GetBlock(i)->CollectInstanceObjectsNeedingUpdate(list);
    if (root_ != nullptr) root_->CollectInstanceObjectsNeedingUpdate(list);
    for (ILayoutInstanceSharedFolder* folder : folders_) folder->CollectInstanceObjectsNeedingUpdate(list);
    AppendAll(list, updateList_);
    flags_ &= static_cast<std::uint8_t>(~kRebind);
  }
  for (std::size_t i = 0; i < updateList_.size(); ++i) updateList_[i]->Update(time);
  if (drawEnvs_ != nullptr) drawEnvs_->AdvanceWindAll(step);
}

namespace {
void RefreshTree(ILayoutInstanceSharedFolder* folder) {
  if (folder == nullptr) return;
  for (std::uint32_t i = 0; i < folder->GetInstanceObjectCount(); ++i)
    folder->GetInstanceObject(i)->ApplyVisibility(true);
  for (std::uint32_t i = 0; i < folder->GetChildFolderCount(); ++i) RefreshTree(folder->GetChildFolder(i));
}
}  // namespace

void LayoutManager::PostUpdate() {
  if ((flags_ & kPostUpdate) == 0) return;
  for (std::int32_t i = 0; i < GetBuiltBlockCount(); ++i) GetBlock(i)->ApplyPendingVisibility();
  RefreshTree(root_);
  for (ILayoutInstanceSharedFolder* folder : folders_) RefreshTree(folder);
  flags_ &= static_cast<std::uint8_t>(~kPostUpdate);
}

void LayoutManager::ApplyToInstanceProperties(std::uint32_t value) {
  std::vector<ILayoutInstanceObject*> instances;
  CollectInstanceObjects(instances);
  // The property's apply operation reaches its drawables (model kinds only).
  for (ILayoutInstanceObject* instance : instances)
    if (ILayoutInstanceObjectProperty* property = instance->GetInstanceProperty())
      for (std::uint32_t i = 0; i < property->GetTypeObjectCount(); ++i) instance->ApplyToDrawable(value, i);
}

void LayoutManager::OnReleaseInstanceObject(ILayoutInstanceObject* instance) {
  ILayoutBlock* block = instance != nullptr ? instance->GetBlock() : nullptr;
  ForEachListener([&](ILayoutManagerListener* l) { l->OnReleaseInstanceObject(this, block, instance); });
  // A released instance never stays on the update list.
  auto it = std::find(updateList_.begin(), updateList_.end(), instance);
  if (it != updateList_.end()) updateList_.erase(it);
}

void LayoutManager::DrawLayout() {
  // The engine's blocks draw nothing themselves; their drawables belong to the display manager.
}

void LayoutManager::DumpDebugInfo(std::vector<std::string>& lines) const {
  char line[256];
  auto add = [&lines, &line]() { lines.emplace_back(line); };
  std::snprintf(line, sizeof line, "Layout Addr: 0x%8p", static_cast<const void*>(this));
  add();
  std::snprintf(line, sizeof line, "Layout ID: 0x%08x", id_);
  add();
  std::snprintf(line, sizeof line, "Resource Node Addr: 0x%8p", static_cast<const void*>(node_.Get()));
  add();
  if (node_.Get() != nullptr) {
    std::snprintf(line, sizeof line, "Resource Node RefCount: %u", node_.Get()->GetReferenceCount());
    add();
  }
  const std::pair<const char*, const char*> texts[] = {{"Package", info_.package},
                                                       {"Text", info_.text},
                                                       {"Group", info_.group},
                                                       {"Project", info_.project},
                                                       {"Project Version", info_.projectVersion}};
  for (const auto& [label, text] : texts) {
    if (text == nullptr) continue;
    std::snprintf(line, sizeof line, "%s: %s", label, text);
    add();
  }
  std::snprintf(line, sizeof line, "Bin Addr: 0x%8p", static_cast<const void*>(info_.image));
  add();
  std::snprintf(line, sizeof line, "File Size: %u(%u KB)", info_.imageSize, info_.imageSize / 1024);
  add();
  std::snprintf(line, sizeof line, "BaseObject: %u", static_cast<unsigned>(GetBaseObjectCount()));
  add();
  std::snprintf(line, sizeof line, "InstanceObject: %u", static_cast<unsigned>(GetInstanceObjectCount()));
  add();
  std::snprintf(line, sizeof line, "SharedFolder: %u", static_cast<unsigned>(GetSharedFolderCount()));
  add();
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
