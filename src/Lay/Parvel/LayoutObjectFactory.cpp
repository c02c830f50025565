#include "src/Lay/Parvel/LayoutObjectFactory.h"

#include <cstring>

#include "src/Lay/Library/Kinds/LayoutBaseObjectCreators.h"
#include "src/Lay/Library/LayoutBaseObjectManager.h"
#include "src/Lay/Library/LayoutBlock.h"
#include "src/Lay/Library/LayoutBlockManager.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Library/LayoutInstanceSharedFolder.h"
#include "src/Lay/Library/LayoutUnitInfo.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace {

constexpr const char* kPartNames[LayoutObjectFactory::kPartKinds] = {"InstObj",      "InstProp", "UnitInfo",
                                                                     "SharedFolder", "BaseObj",  "BaseObjMgr",
                                                                     "Block",        "BlockMgr", "LayoutMgr"};

}  // namespace

// The core.

ILayoutInstanceObject* DefaultLayoutObjectFactoryCore::CreateInstanceObject(LayoutRecord) {
  return new (LayoutInstanceObject::kCategory) LayoutInstanceObject();
}

void DefaultLayoutObjectFactoryCore::DestroyInstanceObject(ILayoutInstanceObject* object) {
  delete object;
}

ILayoutInstanceObjectProperty* DefaultLayoutObjectFactoryCore::CreateInstanceObjectProperty(
    std::int32_t kind) {
  ILayoutBaseObjectCreator* creator = owner_ != nullptr ? owner_->FindCreatorByKind(kind) : nullptr;
  return creator != nullptr ? creator->CreateInstanceObjectProperty() : nullptr;
}

void DefaultLayoutObjectFactoryCore::DestroyInstanceObjectProperty(ILayoutInstanceObjectProperty* property) {
  if (property == nullptr || owner_ == nullptr) return;
  if (ILayoutBaseObjectCreator* creator =
          owner_->FindCreatorByKind(static_cast<std::int32_t>(property->GetType())))
    creator->DestroyInstanceObjectProperty(property);
}

ILayoutUnitInfo* DefaultLayoutObjectFactoryCore::CreateUnitInfo() {
  return new (LayoutUnitInfo::kCategory) LayoutUnitInfo();
}

void DefaultLayoutObjectFactoryCore::DestroyUnitInfo(ILayoutUnitInfo* unitInfo) {
  delete unitInfo;
}

ILayoutInstanceSharedFolder* DefaultLayoutObjectFactoryCore::CreateSharedFolder() {
  return new (LayoutInstanceSharedFolder::kCategory) LayoutInstanceSharedFolder();
}

void DefaultLayoutObjectFactoryCore::DestroySharedFolder(ILayoutInstanceSharedFolder* folder) {
  delete folder;
}

ILayoutBaseObject* DefaultLayoutObjectFactoryCore::CreateBaseObject(std::int32_t kind) {
  ILayoutBaseObjectCreator* creator = owner_ != nullptr ? owner_->FindCreatorByKind(kind) : nullptr;
  return creator != nullptr ? creator->CreateBaseObject() : nullptr;
}

void DefaultLayoutObjectFactoryCore::DestroyBaseObject(ILayoutBaseObject* object) {
  if (object == nullptr || owner_ == nullptr) return;
  if (ILayoutBaseObjectCreator* creator =
          owner_->FindCreatorByKind(static_cast<std::int32_t>(object->GetType())))
    creator->DestroyBaseObject(object);
}

ILayoutBaseObjectManager* DefaultLayoutObjectFactoryCore::CreateBaseObjectManager() {
  return new (LayoutBaseObjectManager::kCategory) LayoutBaseObjectManager();
}

void DefaultLayoutObjectFactoryCore::DestroyBaseObjectManager(ILayoutBaseObjectManager* manager) {
  delete manager;
}

ILayoutBlock* DefaultLayoutObjectFactoryCore::CreateBlock() {
  return new (LayoutBlock::kCategory) LayoutBlock();
}

void DefaultLayoutObjectFactoryCore::DestroyBlock(ILayoutBlock* block) {
  delete block;
}

ILayoutBlockManager* DefaultLayoutObjectFactoryCore::CreateBlockManager() {
  return new (LayoutBlockManager::kCategory) LayoutBlockManager();
}

void DefaultLayoutObjectFactoryCore::DestroyBlockManager(ILayoutBlockManager* manager) {
  delete manager;
}

ILayoutManager* DefaultLayoutObjectFactoryCore::CreateLayoutManager(ILayoutWorld* world) {
  return new (LayoutManager::kCategory) LayoutManager(world);
}

void DefaultLayoutObjectFactoryCore::DestroyLayoutManager(ILayoutManager* manager) {
  delete manager;
}

// The factory.

LayoutObjectFactory::LayoutObjectFactory() {
  SetCore(new (DefaultLayoutObjectFactoryCore::kCategory) DefaultLayoutObjectFactoryCore(this));
  // A creator that could not be had leaves its kind unregistered.
  RegisterEngineBaseObjectCreators(*this);
}

LayoutObjectFactory::~LayoutObjectFactory() {
  DestroyAllCreators();
  SetCore(nullptr);
}

ILayoutInstanceObject* LayoutObjectFactory::CreateInstanceObject(LayoutRecord baseRecord) {
  return core_ != nullptr ? Counted(core_->CreateInstanceObject(baseRecord), FactoryPart::kInstanceObject)
                          : nullptr;
}

void LayoutObjectFactory::DestroyInstanceObject(ILayoutInstanceObject* object) {
  if (object == nullptr || core_ == nullptr) return;
  core_->DestroyInstanceObject(object);
  CountDestroyed(FactoryPart::kInstanceObject);
}

ILayoutInstanceObjectProperty* LayoutObjectFactory::CreateInstanceObjectProperty(std::int32_t kind) {
  return core_ != nullptr ? Counted(core_->CreateInstanceObjectProperty(kind), FactoryPart::kInstanceProperty)
                          : nullptr;
}

void LayoutObjectFactory::DestroyInstanceObjectProperty(ILayoutInstanceObjectProperty* property) {
  if (property == nullptr || core_ == nullptr) return;
  core_->DestroyInstanceObjectProperty(property);
  CountDestroyed(FactoryPart::kInstanceProperty);
}

ILayoutUnitInfo* LayoutObjectFactory::CreateUnitInfo() {
  return core_ != nullptr ? Counted(core_->CreateUnitInfo(), FactoryPart::kUnitInfo) : nullptr;
}

void LayoutObjectFactory::DestroyUnitInfo(ILayoutUnitInfo* unitInfo) {
  if (unitInfo == nullptr || core_ == nullptr) return;
  core_->DestroyUnitInfo(unitInfo);
  CountDestroyed(FactoryPart::kUnitInfo);
}

ILayoutInstanceSharedFolder* LayoutObjectFactory::CreateSharedFolder() {
  return core_ != nullptr ? Counted(core_->CreateSharedFolder(), FactoryPart::kSharedFolder) : nullptr;
}

void LayoutObjectFactory::DestroySharedFolder(ILayoutInstanceSharedFolder* folder) {
  if (folder == nullptr || core_ == nullptr) return;
  core_->DestroySharedFolder(folder);
  CountDestroyed(FactoryPart::kSharedFolder);
}

ILayoutBaseObject* LayoutObjectFactory::CreateBaseObject(std::int32_t kind) {
  return core_ != nullptr ? Counted(core_->CreateBaseObject(kind), FactoryPart::kBaseObject) : nullptr;
}

void LayoutObjectFactory::DestroyBaseObject(ILayoutBaseObject* object) {
  if (object == nullptr || core_ == nullptr) return;
  core_->DestroyBaseObject(object);
  CountDestroyed(FactoryPart::kBaseObject);
}

ILayoutBaseObjectManager* LayoutObjectFactory::CreateBaseObjectManager() {
  return core_ != nullptr ? Counted(core_->CreateBaseObjectManager(), FactoryPart::kBaseObjectManager)
                          : nullptr;
}

void LayoutObjectFactory::DestroyBaseObjectManager(ILayoutBaseObjectManager* manager) {
  if (manager == nullptr || core_ == nullptr) return;
  core_->DestroyBaseObjectManager(manager);
  CountDestroyed(FactoryPart::kBaseObjectManager);
}

ILayoutBlock* LayoutObjectFactory::CreateBlock() {
  return core_ != nullptr ? Counted(core_->CreateBlock(), FactoryPart::kBlock) : nullptr;
}

void LayoutObjectFactory::DestroyBlock(ILayoutBlock* block) {
  if (block == nullptr || core_ == nullptr) return;
  core_->DestroyBlock(block);
  CountDestroyed(FactoryPart::kBlock);
}

ILayoutBlockManager* LayoutObjectFactory::CreateBlockManager() {
  return core_ != nullptr ? Counted(core_->CreateBlockManager(), FactoryPart::kBlockManager) : nullptr;
}

void LayoutObjectFactory::DestroyBlockManager(ILayoutBlockManager* manager) {
  if (manager == nullptr || core_ == nullptr) return;
  core_->DestroyBlockManager(manager);
  CountDestroyed(FactoryPart::kBlockManager);
}

ILayoutManager* LayoutObjectFactory::CreateLayoutManager(ILayoutWorld* world) {
  return core_ != nullptr ? Counted(core_->CreateLayoutManager(world), FactoryPart::kLayoutManager) : nullptr;
}

void LayoutObjectFactory::DestroyLayoutManager(ILayoutManager* manager) {
  if (manager == nullptr || core_ == nullptr) return;
  core_->DestroyLayoutManager(manager);
  CountDestroyed(FactoryPart::kLayoutManager);
}

void LayoutObjectFactory::SetCore(ILayoutObjectFactoryCore* core) {
  if (core == core_) return;
  delete core_;
  core_ = core;
}

bool LayoutObjectFactory::RegisterCreator(ILayoutBaseObjectCreator* creator) {
  if (creator == nullptr) return false;
  return creators_.emplace(static_cast<std::int32_t>(creator->GetType()), creator).second;
}

ILayoutBaseObjectCreator* LayoutObjectFactory::FindCreatorByKind(std::int32_t kind) const {
  auto found = creators_.find(kind);
  return found != creators_.end() ? found->second : nullptr;
}

bool LayoutObjectFactory::UnregisterCreator(std::int32_t kind) {
  return creators_.erase(kind) != 0;
}

void LayoutObjectFactory::DestroyAllCreators() {
  std::map<std::int32_t, ILayoutBaseObjectCreator*> creators;
  creators.swap(creators_);
  for (auto& [kind, creator] : creators) delete creator;
}

ILayoutBaseObjectCreator* LayoutObjectFactory::FindCreatorByClassCode(std::int32_t code) const {
  for (const auto& [kind, creator] : creators_)
    if (creator->IsClassCode(static_cast<std::uint32_t>(code))) return creator;
  return nullptr;
}

ILayoutBaseObjectCreator* LayoutObjectFactory::FindCreatorByClassName(const char* path) const {
  return FindCreatorByClassCode(static_cast<std::int32_t>(ClassCodeOf(path)));
}

bool LayoutObjectFactory::GetKindByClassCode(std::int32_t code, std::int32_t* kind) const {
  const ILayoutBaseObjectCreator* creator = FindCreatorByClassCode(code);
  if (creator == nullptr) return false;
  if (kind != nullptr) *kind = static_cast<std::int32_t>(creator->GetType());
  return true;
}

bool LayoutObjectFactory::GetKindByClassName(const char* path, std::int32_t* kind) const {
  return GetKindByClassCode(static_cast<std::int32_t>(ClassCodeOf(path)), kind);
}

bool LayoutObjectFactory::GetStatistics(const char* name, FactoryStatistics* out) const {
  if (name == nullptr) return false;
  const std::int32_t code = LayoutClassCode(name);
  for (std::size_t i = 0; i < kPartKinds; ++i) {
    if (LayoutClassCode(kPartNames[i]) != code || std::strcmp(kPartNames[i], name) != 0) continue;
    const Common::StatisticEntry* entry = statistics_.GetEntry(i);
    if (entry == nullptr) return false;
    if (out != nullptr)
      *out = FactoryStatistics{entry->total.i, entry->maximum.i, static_cast<std::int32_t>(entry->positive),
                               static_cast<std::int32_t>(entry->negative)};
    return true;
  }
  return false;
}

void LayoutObjectFactory::GetStatisticsNames(std::vector<const char*>& names) const {
  names.assign(std::begin(kPartNames), std::end(kPartNames));
}

const char* LayoutObjectFactory::PartName(FactoryPart part) {
  const auto index = static_cast<std::size_t>(part);
  return index < kPartKinds ? kPartNames[index] : nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
