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

namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace P = YORB::Ulka::Engine::Lay::Parvel;
namespace C = YORB::Ulka::Engine::Lay::Parvel::Common;
namespace E = YORB::Ulka::Engine::Lay::Parvel::External;

// Gives the layout memory manager a system-heap space for a scope.
class LayoutMemoryScope {
 public:
  // `prepare` (for example installing hooks) runs on the space before the manager takes it.
  explicit LayoutMemoryScope(void (*prepare)(YORB::Ulka::Engine::Memory::MemorySpace*) = nullptr) {
    namespace M = YORB::Ulka::Engine::Memory;
    space_ = M::MemorySpace::Create(M::SpaceKind::kSystemHeap, 0, nullptr, nullptr);
    if (prepare != nullptr && space_ != nullptr) prepare(space_);
    P::LayoutMemoryManager::Instance().SetSpace(space_, true);
  }
  ~LayoutMemoryScope() { P::BindLayoutMemoryManager(nullptr, false); }
  LayoutMemoryScope(const LayoutMemoryScope&) = delete;
  LayoutMemoryScope& operator=(const LayoutMemoryScope&) = delete;
  YORB::Ulka::Engine::Memory::MemorySpace* Space() const { return space_; }

 private:
  YORB::Ulka::Engine::Memory::MemorySpace* space_ = nullptr;
};

// The engine's object factory (the engine creators filed), counting every
// object it makes and destroys (one statistics entry per base-object type).
class RecordingObjectFactory : public L::LayoutObjectFactory {
 public:
  static constexpr std::uint32_t kTypeSlots = 32;
  RecordingObjectFactory() : statistics_(kTypeSlots) {}
  RecordingObjectFactory(const RecordingObjectFactory&) = delete;
  RecordingObjectFactory& operator=(const RecordingObjectFactory&) = delete;

  L::ILayoutBlock* CreateBlock() override { return Count(blocks, LayoutObjectFactory::CreateBlock()); }
  void DestroyBlock(L::ILayoutBlock* block) override {
    if (block != nullptr) --blocks;
    LayoutObjectFactory::DestroyBlock(block);
  }
  using LayoutObjectFactory::CreateInstanceObject;
  L::ILayoutInstanceObject* CreateInstanceObject() { return CreateInstanceObject(nullptr); }
  L::ILayoutInstanceObject* CreateInstanceObject(P::LayoutRecord record) override {
    return Count(instances, LayoutObjectFactory::CreateInstanceObject(record));
  }
  void DestroyInstanceObject(L::ILayoutInstanceObject* object) override {
    if (object != nullptr) --instances;
    LayoutObjectFactory::DestroyInstanceObject(object);
  }
  L::ILayoutUnitInfo* CreateUnitInfo() override {
    if (failUnitInfos) return nullptr;
    return Count(unitInfos, LayoutObjectFactory::CreateUnitInfo());
  }
  void DestroyUnitInfo(L::ILayoutUnitInfo* unitInfo) override {
    if (unitInfo != nullptr) --unitInfos;
    LayoutObjectFactory::DestroyUnitInfo(unitInfo);
  }
  L::ILayoutInstanceSharedFolder* CreateSharedFolder() override {
    return Count(folders, LayoutObjectFactory::CreateSharedFolder());
  }
  void DestroySharedFolder(L::ILayoutInstanceSharedFolder* folder) override {
    if (folder != nullptr) --folders;
    LayoutObjectFactory::DestroySharedFolder(folder);
  }
  L::ILayoutBaseObject* CreateBaseObject(std::int32_t type) override {
    L::ILayoutBaseObject* object = LayoutObjectFactory::CreateBaseObject(type);
    if (object != nullptr) statistics_.AddInteger(static_cast<std::uint32_t>(type), +1);
    return object;
  }
  void DestroyBaseObject(L::ILayoutBaseObject* object) override {
    if (object == nullptr) return;
    const std::uint32_t type = object->GetType();
    LayoutObjectFactory::DestroyBaseObject(object);
    statistics_.AddInteger(type, -1);
  }
  L::ILayoutInstanceObjectProperty* CreateInstanceObjectProperty(std::int32_t type) override {
    return Count(properties, LayoutObjectFactory::CreateInstanceObjectProperty(type));
  }
  void DestroyInstanceObjectProperty(L::ILayoutInstanceObjectProperty* property) override {
    if (property != nullptr) --properties;
    LayoutObjectFactory::DestroyInstanceObjectProperty(property);
  }
  // The kind type of a class code; 0 when no creator knows it.
  std::uint32_t GetTypeByClassCode(std::uint32_t code) const {
    std::int32_t kind = 0;
    return GetKindByClassCode(static_cast<std::int32_t>(code), &kind) ? static_cast<std::uint32_t>(kind) : 0;
  }

  const C::StatisticsInfo& Statistics() const { return statistics_; }
  std::size_t CreatorCount() const {
    std::size_t count = 0;
    for (std::int32_t kind = 0; kind < static_cast<std::int32_t>(kTypeSlots); ++kind)
      if (FindCreatorByKind(kind) != nullptr) ++count;
    return count;
  }
  L::ILayoutBaseObjectCreator* Find(std::uint32_t type) const {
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
  C::StatisticsInfo statistics_;
};

// The engine's world, knowing one more layout by id and counting how often
// every layout was destroyed.
class RecordingWorld : public L::LayoutWorld {
 public:
  L::ILayoutManager* FindLayoutManagerById(std::uint32_t id) const override {
    if (layout != nullptr && id == layoutId) return layout;
    return LayoutWorld::FindLayoutManagerById(id);
  }
  void DestroyAllLayoutManagers() override {
    ++destroyAllCalls;
    LayoutWorld::DestroyAllLayoutManagers();
  }

  L::ILayoutManager* layout = nullptr;
  std::uint32_t layoutId = 0;
  int destroyAllCalls = 0;
};

// Publishes a factory (with the engine creators and the camera creator) and a
// world for a scope; the layout memory space must outlive it.
class LayoutFactoryScope {
 public:
  LayoutFactoryScope() {
    cameraFiled = factory.RegisterCreator(L::CreateBaseObjectCreator(15));
    previousFactory_ = P::API::ExchangeLayoutObjectFactory(&factory);
    previousWorld_ = P::API::ExchangeLayoutWorld(&world);
  }
  ~LayoutFactoryScope() {
    P::API::ExchangeLayoutObjectFactory(previousFactory_);
    P::API::ExchangeLayoutWorld(previousWorld_);
  }
  LayoutFactoryScope(const LayoutFactoryScope&) = delete;
  LayoutFactoryScope& operator=(const LayoutFactoryScope&) = delete;

  RecordingObjectFactory factory;
  RecordingWorld world;
  bool cameraFiled = false;

 private:
  L::ILayoutObjectFactory* previousFactory_ = nullptr;
  L::ILayoutWorld* previousWorld_ = nullptr;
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
class RecordingLayoutManager : public L::LayoutManager {
 public:
  explicit RecordingLayoutManager(const std::vector<std::uint8_t>& image, std::uint32_t id = 1)
      : LayoutManager(HideFactory()), image_(image.data(), image.size()), id_(id) {
    P::API::ExchangeLayoutObjectFactory(HiddenFactory());
    baseObjects.SetOwner(this);
  }
  ~RecordingLayoutManager() override {
    baseObjects.DestroyAllBaseObjects();
    Finalize();
  }

  std::uint32_t GetLayoutId() const override { return id_; }
  const L::ImageView& GetImage() const override { return image_; }
  void RequestPostUpdate() override {
    ++visibilityNotices;
    LayoutManager::RequestPostUpdate();
  }
  void OnReleaseInstanceObject(L::ILayoutInstanceObject* object) override {
    released.push_back(object);
    LayoutManager::OnReleaseInstanceObject(object);
  }
  L::ILayoutEnvironmentInfoController* GetEnvironmentInfoController() override { return &environment; }
  L::ILayoutBaseObject* FindBaseObject(P::LayoutRecord record) const override {
    return baseObjects.FindBaseObjectByRecord(record);
  }
  L::ILayoutBaseObject* CreateBaseObjectFromRecord(P::LayoutRecord record,
                                                   L::ILayoutSetupListener* listener) override {
    std::uint32_t code = 0;
    if (!L::RecordClassCode(image_, record, code)) return nullptr;
    auto* factory = dynamic_cast<RecordingObjectFactory*>(P::API::GetLayoutObjectFactory());
    const std::uint32_t type = factory != nullptr ? factory->GetTypeByClassCode(code) : 0;
    if (type == 0) return nullptr;
    L::ILayoutBaseObject* object = baseObjects.CreateBaseObject(type);
    if (object == nullptr) return nullptr;
    object->SetResourceBin(record, image_);
    baseObjects.RegisterBaseObject(record, *object);
    object->Release();
    object->BindResources({this, listener});
    return object;
  }

  int visibilityNotices = 0;
  std::vector<L::ILayoutInstanceObject*> released;
  L::LayoutEnvironmentInfoController environment;
  mutable L::LayoutBaseObjectManager baseObjects;

 private:
  static L::ILayoutObjectFactory*& HiddenFactory() {
    static L::ILayoutObjectFactory* hidden = nullptr;
    return hidden;
  }
  static L::ILayoutWorld* HideFactory() {
    HiddenFactory() = P::API::ExchangeLayoutObjectFactory(nullptr);
    return nullptr;
  }

  L::ImageView image_;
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

class RecordingConnector : public E::ILayExternalManagerConnector {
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
  E::ILaySchedulerManager* GetSchedulerManager() override { return &scheduler; }
  E::ILayEffectManager* GetEffectManager() override { return &effect; }
  E::ILaySoundManager* GetSoundManager() override { return &sound; }
  E::ILayPhysicsManager* GetPhysicsManager() override { return &physics; }
  E::ILayDrawManager* GetDrawManager() override { return &draw; }

  RecordingExternalManager<E::ILaySchedulerManager> scheduler;
  RecordingExternalManager<E::ILayEffectManager> effect;
  RecordingExternalManager<E::ILaySoundManager> sound;
  RecordingExternalManager<E::ILayPhysicsManager> physics;
  RecordingExternalManager<E::ILayDrawManager> draw;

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
      const std::uint32_t at = image.Append(L::kClassDescriptorSize);
      std::uint32_t code = 0;
      for (unsigned char c : *it) code += c;
      image.PutU32(at + L::kClassCode, code);
      image.PutPointer(at + L::kClassPath, image.AppendText(*it));
      if (parent != 0) image.PutPointer(at + L::kClassParent, parent);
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
    image.PutU32(at, L::IdCodeOf(id.c_str()));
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
    image.PutU32(at, L::IdCodeOf(name.c_str()));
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
