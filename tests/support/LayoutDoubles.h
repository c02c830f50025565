#pragma once

// Recording doubles of what the layout library needs around it: the layout
// memory space, an object factory filed with the engine creators, a layout
// manager over a written image, a world, and the five external managers
// behind a connector. Shared by the layout and map tests, fuzz targets and
// benchmarks.

#include <cstdint>
#include <string>
#include <vector>

#include "src/Lay/Library/Kinds/LayoutBaseObjectCreators.h"
#include "src/Lay/Library/LayExternalObjectManager.h"
#include "src/Lay/Library/LayoutBaseObjectManager.h"
#include "src/Lay/Library/LayoutBlock.h"
#include "src/Lay/Library/LayoutEnvironmentInfoController.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Library/LayoutInstanceSharedFolder.h"
#include "src/Lay/Library/LayoutUnitInfo.h"
#include "src/Lay/Library/StatisticsInfo.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "src/Lay/Parvel/LayoutObjectFactory.h"
#include "src/Lay/Parvel/LayoutWorld.h"
#include "src/Memory/LayoutMemoryManager.h"
#include "src/Memory/MemorySpace.h"
#include "tools/LayoutData/UnitTreeRecordWriter.h"

namespace LayoutDoubles {

// Gives the layout memory manager a system-heap space for a scope.
class LayoutMemoryScope {
 public:
  // `prepare` (for example installing hooks) runs on the space before the manager takes it.
  explicit LayoutMemoryScope(void (*prepare)(YORB::Ulka::Engine::Memory::MemorySpace*) = nullptr) {
    namespace M = YORB::Ulka::Engine::Memory;
    space_ = M::MemorySpace::Create(M::SpaceKind::kSystemHeap, 0, nullptr, nullptr);
    if (prepare != nullptr && space_ != nullptr) prepare(space_);
    YORB::Ulka::Engine::Lay::Parvel::LayoutMemoryManager::Instance().SetSpace(space_, true);
  }
  ~LayoutMemoryScope() { YORB::Ulka::Engine::Lay::Parvel::BindLayoutMemoryManager(nullptr, false); }
  LayoutMemoryScope(const LayoutMemoryScope&) = delete;
  LayoutMemoryScope& operator=(const LayoutMemoryScope&) = delete;
  YORB::Ulka::Engine::Memory::MemorySpace* Space() const { return space_; }

 private:
  YORB::Ulka::Engine::Memory::MemorySpace* space_ = nullptr;
};

// The engine's object factory (the engine creators filed), counting every
// object it makes and destroys (one statistics entry per base-object type).
class RecordingObjectFactory : public YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutObjectFactory {
 public:
  static constexpr std::uint32_t kTypeSlots = 32;
  RecordingObjectFactory() : statistics_(kTypeSlots) {}
  RecordingObjectFactory(const RecordingObjectFactory&) = delete;
  RecordingObjectFactory& operator=(const RecordingObjectFactory&) = delete;

  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBlock* CreateBlock() override {
    return Count(blocks, LayoutObjectFactory::CreateBlock());
  }
  void DestroyBlock(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBlock* block) override {
    if (block != nullptr) --blocks;
    LayoutObjectFactory::DestroyBlock(block);
  }
  using LayoutObjectFactory::CreateInstanceObject;
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* CreateInstanceObject() {
    return CreateInstanceObject(nullptr);
  }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* CreateInstanceObject(
      YORB::Ulka::Engine::Lay::Parvel::LayoutRecord record) override {
    return Count(instances, LayoutObjectFactory::CreateInstanceObject(record));
  }
  void DestroyInstanceObject(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* object) override {
    if (object != nullptr) --instances;
    LayoutObjectFactory::DestroyInstanceObject(object);
  }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutUnitInfo* CreateUnitInfo() override {
    if (failUnitInfos) return nullptr;
    return Count(unitInfos, LayoutObjectFactory::CreateUnitInfo());
  }
  void DestroyUnitInfo(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutUnitInfo* unitInfo) override {
    if (unitInfo != nullptr) --unitInfos;
    LayoutObjectFactory::DestroyUnitInfo(unitInfo);
  }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceSharedFolder* CreateSharedFolder() override {
    return Count(folders, LayoutObjectFactory::CreateSharedFolder());
  }
  void DestroySharedFolder(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceSharedFolder* folder) override {
    if (folder != nullptr) --folders;
    LayoutObjectFactory::DestroySharedFolder(folder);
  }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject* CreateBaseObject(std::int32_t type) override {
    YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject* object =
        LayoutObjectFactory::CreateBaseObject(type);
    if (object != nullptr) statistics_.AddInteger(static_cast<std::uint32_t>(type), +1);
    return object;
  }
  void DestroyBaseObject(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject* object) override {
    if (object == nullptr) return;
    const std::uint32_t type = object->GetType();
    LayoutObjectFactory::DestroyBaseObject(object);
    statistics_.AddInteger(type, -1);
  }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectProperty* CreateInstanceObjectProperty(
      std::int32_t type) override {
    return Count(properties, LayoutObjectFactory::CreateInstanceObjectProperty(type));
  }
  void DestroyInstanceObjectProperty(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectProperty* property) override {
    if (property != nullptr) --properties;
    LayoutObjectFactory::DestroyInstanceObjectProperty(property);
  }
  // The kind type of a class code; 0 when no creator knows it.
  std::uint32_t GetTypeByClassCode(std::uint32_t code) const {
    std::int32_t kind = 0;
    return GetKindByClassCode(static_cast<std::int32_t>(code), &kind) ? static_cast<std::uint32_t>(kind) : 0;
  }

  const YORB::Ulka::Engine::Lay::Parvel::Common::StatisticsInfo& Statistics() const { return statistics_; }
  std::size_t CreatorCount() const {
    std::size_t count = 0;
    for (std::int32_t kind = 0; kind < static_cast<std::int32_t>(kTypeSlots); ++kind)
      if (FindCreatorByKind(kind) != nullptr) ++count;
    return count;
  }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObjectCreator* Find(std::uint32_t type) const {
    return FindCreatorByKind(static_cast<std::int32_t>(type));
  }
  bool AllCountsZero() const {
    return blocks == 0 && instances == 0 && unitInfos == 0 && folders == 0 && properties == 0 &&
           statistics_.AllTotalsZero();
  }

  std::int32_t blocks = 0;
  std::int32_t instances = 0;
  std::int32_t unitInfos = 0;
  std::int32_t folders = 0;
  std::int32_t properties = 0;
  bool failUnitInfos = false;

 private:
  template <class T>
  static T* Count(std::int32_t& counter, T* object) {
    if (object != nullptr) ++counter;
    return object;
  }
  YORB::Ulka::Engine::Lay::Parvel::Common::StatisticsInfo statistics_;
};

// The engine's world, knowing one more layout by id and counting how often
// every layout was destroyed.
class RecordingWorld : public YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutWorld {
 public:
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* FindLayoutManagerById(
      std::uint32_t id) const override {
    if (layout != nullptr && id == layoutId) return layout;
    return LayoutWorld::FindLayoutManagerById(id);
  }
  void DestroyAllLayoutManagers() override {
    ++destroyAllCalls;
    LayoutWorld::DestroyAllLayoutManagers();
  }

  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* layout = nullptr;
  std::uint32_t layoutId = 0;
  int destroyAllCalls = 0;
};

// Publishes a factory (with the engine creators and the camera creator) and a
// world for a scope; the layout memory space must outlive it.
class LayoutFactoryScope {
 public:
  LayoutFactoryScope() {
    cameraFiled =
        factory.RegisterCreator(YORB::Ulka::Engine::Lay::Parvel::Layout::CreateBaseObjectCreator(15));
    previousFactory_ = YORB::Ulka::Engine::Lay::Parvel::API::ExchangeLayoutObjectFactory(&factory);
    previousWorld_ = YORB::Ulka::Engine::Lay::Parvel::API::ExchangeLayoutWorld(&world);
  }
  ~LayoutFactoryScope() {
    YORB::Ulka::Engine::Lay::Parvel::API::ExchangeLayoutObjectFactory(previousFactory_);
    YORB::Ulka::Engine::Lay::Parvel::API::ExchangeLayoutWorld(previousWorld_);
  }
  LayoutFactoryScope(const LayoutFactoryScope&) = delete;
  LayoutFactoryScope& operator=(const LayoutFactoryScope&) = delete;

  RecordingObjectFactory factory;
  RecordingWorld world;
  bool cameraFiled = false;

 private:
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutObjectFactory* previousFactory_ = nullptr;
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutWorld* previousWorld_ = nullptr;
};

// The same over a fresh layout memory space of its own.
class LayoutLibraryScope {
 public:
  LayoutMemoryScope memory;

 private:
  LayoutFactoryScope objects_;

 public:
  RecordingObjectFactory& factory = objects_.factory;
  RecordingWorld& world = objects_.world;
  const bool cameraFiled = objects_.cameraFiled;
};

// The engine's layout manager over an image it was not set up from (the
// library's objects read it), with a base-object manager of its own and
// records of what it was told. It is made while no factory is published, so
// it holds no block manager, base-object manager or root folder of its own:
// the factory's counts are the test's objects alone.
class RecordingLayoutManager : public YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutManager {
 public:
  explicit RecordingLayoutManager(const std::vector<std::uint8_t>& image, std::uint32_t id = 1)
      : LayoutManager(HideFactory()), image_(image.data(), image.size()), id_(id) {
    YORB::Ulka::Engine::Lay::Parvel::API::ExchangeLayoutObjectFactory(HiddenFactory());
    baseObjects.SetOwner(this);
  }
  ~RecordingLayoutManager() override {
    baseObjects.DestroyAllBaseObjects();
    Finalize();
  }

  std::uint32_t GetLayoutId() const override { return id_; }
  const YORB::Ulka::Engine::Lay::Parvel::Layout::ImageView& GetImage() const override { return image_; }
  void RequestPostUpdate() override {
    ++visibilityNotices;
    LayoutManager::RequestPostUpdate();
  }
  void OnReleaseInstanceObject(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* object) override {
    released.push_back(object);
    LayoutManager::OnReleaseInstanceObject(object);
  }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutEnvironmentInfoController* GetEnvironmentInfoController()
      override {
    return &environment;
  }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject* FindBaseObject(
      YORB::Ulka::Engine::Lay::Parvel::LayoutRecord record) const override {
    return baseObjects.FindBaseObjectByRecord(record);
  }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject* CreateBaseObjectFromRecord(
      YORB::Ulka::Engine::Lay::Parvel::LayoutRecord record,
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutSetupListener* listener) override {
    std::uint32_t code = 0;
    if (!YORB::Ulka::Engine::Lay::Parvel::Layout::RecordClassCode(image_, record, code)) return nullptr;
    auto* factory =
        dynamic_cast<RecordingObjectFactory*>(YORB::Ulka::Engine::Lay::Parvel::API::GetLayoutObjectFactory());
    const std::uint32_t type = factory != nullptr ? factory->GetTypeByClassCode(code) : 0;
    if (type == 0) return nullptr;
    YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject* object = baseObjects.CreateBaseObject(type);
    if (object == nullptr) return nullptr;
    object->SetResourceBin(record, image_);
    baseObjects.RegisterBaseObject(record, *object);
    object->Release();
    object->BindResources({this, listener});
    return object;
  }

  int visibilityNotices = 0;
  std::vector<YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject*> released;
  YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutEnvironmentInfoController environment;
  mutable YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutBaseObjectManager baseObjects;

 private:
  static YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutObjectFactory*& HiddenFactory() {
    static YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutObjectFactory* hidden = nullptr;
    return hidden;
  }
  static YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutWorld* HideFactory() {
    HiddenFactory() = YORB::Ulka::Engine::Lay::Parvel::API::ExchangeLayoutObjectFactory(nullptr);
    return nullptr;
  }

  YORB::Ulka::Engine::Lay::Parvel::Layout::ImageView image_;
  std::uint32_t id_;
};

// The five external managers behind one connector; every clean-up is logged.
template <class Manager>
class RecordingExternalManager : public Manager {
 public:
  RecordingExternalManager(std::string name, std::vector<std::string>* log)
      : name_(std::move(name)), log_(log) {}
  void Cleanup() override { log_->push_back(name_); }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

class RecordingConnector : public YORB::Ulka::Engine::Lay::Parvel::External::ILayExternalManagerConnector {
 public:
  explicit RecordingConnector(std::vector<std::string>* log, int* deletions = nullptr)
      : scheduler("scheduler", log),
        effect("effect", log),
        sound("sound", log),
        physics("physics", log),
        draw("draw", log),
        deletions_(deletions) {}
  ~RecordingConnector() override {
    if (deletions_ != nullptr) ++*deletions_;
  }
  YORB::Ulka::Engine::Lay::Parvel::External::ILaySchedulerManager* GetSchedulerManager() override {
    return &scheduler;
  }
  YORB::Ulka::Engine::Lay::Parvel::External::ILayEffectManager* GetEffectManager() override {
    return &effect;
  }
  YORB::Ulka::Engine::Lay::Parvel::External::ILaySoundManager* GetSoundManager() override { return &sound; }
  YORB::Ulka::Engine::Lay::Parvel::External::ILayPhysicsManager* GetPhysicsManager() override {
    return &physics;
  }
  YORB::Ulka::Engine::Lay::Parvel::External::ILayDrawManager* GetDrawManager() override { return &draw; }

  RecordingExternalManager<YORB::Ulka::Engine::Lay::Parvel::External::ILaySchedulerManager> scheduler;
  RecordingExternalManager<YORB::Ulka::Engine::Lay::Parvel::External::ILayEffectManager> effect;
  RecordingExternalManager<YORB::Ulka::Engine::Lay::Parvel::External::ILaySoundManager> sound;
  RecordingExternalManager<YORB::Ulka::Engine::Lay::Parvel::External::ILayPhysicsManager> physics;
  RecordingExternalManager<YORB::Ulka::Engine::Lay::Parvel::External::ILayDrawManager> draw;

 private:
  int* deletions_;
};

// Writes the records the library reads: class descriptors, base-object,
// instance-object, unit-tree and shared-folder records.
class LayoutImageWriter {
 public:
  using Bytes = Tools::LayoutData::LayoutImageBytes;

  // A descriptor chain: paths from the most derived to the root; the offset
  // of the first descriptor.
  std::uint32_t ClassChain(const std::vector<std::string>& paths) {
    std::uint32_t parent = 0;
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
      const std::uint32_t at = image.Append(YORB::Ulka::Engine::Lay::Parvel::Layout::kClassDescriptorSize);
      std::uint32_t code = 0;
      for (unsigned char c : *it) code += c;
      image.PutU32(at + YORB::Ulka::Engine::Lay::Parvel::Layout::kClassCode, code);
      image.PutPointer(at + YORB::Ulka::Engine::Lay::Parvel::Layout::kClassPath, image.AppendText(*it));
      if (parent != 0) image.PutPointer(at + YORB::Ulka::Engine::Lay::Parvel::Layout::kClassParent, parent);
      parent = at;
    }
    return parent;
  }
  // The descriptor of a kind's class path below "BaseObjects/BaseObject" (cached per path).
  std::uint32_t KindClass(const std::string& path) {
    for (auto& [p, at] : kindClasses_)
      if (p == path) return at;
    const std::uint32_t at = ClassChain({path, "BaseObjects/BaseObject"});
    kindClasses_.push_back({path, at});
    return at;
  }
  // A record with the common header; `extra` bytes follow it.
  std::uint32_t Header(std::uint32_t classDescriptor, const std::string& id, std::size_t size) {
    const std::uint32_t at = image.Append(size);
    image.PutU32(at, YORB::Ulka::Engine::Lay::Parvel::Layout::IdCodeOf(id.c_str()));
    if (classDescriptor != 0) image.PutPointer(at + 4, classDescriptor);
    image.PutPointer(at + 8, image.AppendText(id));
    return at;
  }
  std::uint32_t BaseObject(const std::string& classPath, const std::string& id) {
    return Header(KindClass(classPath), id, 24);
  }
  // A unit-tree base object whose root unit record sits at offset 16.
  std::uint32_t UnitTreeBaseObject(const std::string& id, const Tools::LayoutData::UnitDescription& root) {
    const std::uint32_t at = Header(KindClass("RefObjects/UnitTree/UnitTreeObject"), id, 16 + 48);
    Tools::LayoutData::WriteUnitRecord(image, at + 16, root);
    return at;
  }
  struct Instance {
    std::string id;
    std::uint8_t recordFlags = 0;
    std::uint8_t referenceFlags = 0x05;
    std::uint8_t followMode = 0;
    float translation[3] = {0, 0, 0};
    float rotation[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    std::vector<Tools::LayoutData::MemberOverrideDescription> members;
  };
  std::uint32_t InstanceObject(const Instance& d) {
    const std::uint32_t at = Header(ClassChain({"RefObjects/InstanceObject"}), d.id, 60);
    image.PutByte(at + 12, d.recordFlags);
    image.PutByte(at + 20, d.referenceFlags);
    image.PutByte(at + 21, d.followMode);
    for (int i = 0; i < 3; ++i) image.PutF32(at + 32 + 4 * i, d.translation[i]);
    image.PutPointer(at + 44, image.AppendVector(d.rotation));
    image.PutPointer(at + 48, image.AppendVector(d.scale));
    if (const std::uint32_t entries = Tools::LayoutData::WriteMemberOverrides(image, d.members)) {
      image.PutPointer(at + 52, entries);
      image.PutI32(at + 56, static_cast<std::int32_t>(d.members.size()));
    }
    return at;
  }
  std::uint32_t SharedFolder(const std::string& name, const std::vector<std::uint32_t>& memberRecords) {
    const std::uint32_t at = image.Append(24);
    image.PutU32(at, YORB::Ulka::Engine::Lay::Parvel::Layout::IdCodeOf(name.c_str()));
    image.PutPointer(at + 8, image.AppendText(name));
    if (!memberRecords.empty()) {
      const std::uint32_t list = image.Append(4 * memberRecords.size());
      for (std::size_t i = 0; i < memberRecords.size(); ++i) {
        const std::uint32_t word = image.Append(4);
        image.PutPointer(word, memberRecords[i]);
        image.PutPointer(static_cast<std::uint32_t>(list + 4 * i), word);
      }
      image.PutPointer(at + 16, list);
      image.PutI32(at + 20, static_cast<std::int32_t>(memberRecords.size()));
    }
    return at;
  }

  Bytes image;

 private:
  std::vector<std::pair<std::string, std::uint32_t>> kindClasses_;
};

}  // namespace LayoutDoubles
