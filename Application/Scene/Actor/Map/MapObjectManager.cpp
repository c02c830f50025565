#include "Application/Scene/Actor/Map/MapObjectManager.h"

#include <cstring>

#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/TalmereLayoutBlock.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"

namespace Application::Scene::Actor::Map::Instance {

namespace {

constexpr std::int32_t kCreate = 29;
constexpr std::int32_t kDelete = 30;
constexpr std::int32_t kTrigger = 33;
constexpr std::int32_t kCommand = 34;
constexpr std::int32_t kUnitTreeInstanceType = 18;
constexpr std::size_t kCreateNameOffset = 8;
constexpr std::size_t kCreateNameSize = 32;

std::uint32_t ReadRecordWord(const std::uint8_t* at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

}  // namespace

MapObjectManager::MapObjectManager(MapLayoutActor& actor, IMapActorHost& events, IMapObjectScene& scene)
    : actor_(actor), events_(events), scene_(scene) {}

MapObjectManager::~MapObjectManager() {
  objects_.clear();
}

void MapObjectManager::HandleCommand(std::int32_t code, const void* payload, std::uint32_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(payload);
  switch (code) {
    case kCreate:
      if (bytes != nullptr && size >= kCreateRecordSize) CreateMapObject(bytes);
      break;
    case kDelete:
      if (bytes != nullptr && size >= kDeleteRecordSize) DeleteMapObject(ReadRecordWord(bytes));
      break;
    case kTrigger:
    case kCommand: {
      MapObjectMessage message;
      if (MapObjectMessage::Read(payload, size, message)) ForwardCommand(code, message);
      break;
    }
    default:
      break;
  }
}

void MapObjectManager::SendAnswer(std::int32_t event, std::uint32_t id, std::uint32_t result) {
  MapObjectMessage message;
  message.word0 = (id * 2u) & 0xFFFFu;
  message.code = result;
  const auto bytes = message.Bytes();
  events_.SendEvent(event, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

bool MapObjectManager::CanCreate(std::uint32_t id, std::int32_t group, const std::string& name) {
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    if ((*it)->GetId() == id) return false;
    if ((*it)->GetGroupNumber() == group && (*it)->GetName() == name) {
      // A new object of the same group and layout replaces the old one.
      objects_.erase(it);
      return true;
    }
  }
  return true;
}

void MapObjectManager::CreateMapObject(const std::uint8_t* record) {
  const std::uint32_t id = ReadRecordWord(record);
  const auto group = static_cast<std::int32_t>(ReadRecordWord(record + 4));
  const char* text = reinterpret_cast<const char*>(record + kCreateNameOffset);
  const std::string name(text, strnlen(text, kCreateNameSize - 1));

  const bool accepted = CanCreate(id, group, name);
  MapObject* created = nullptr;
  if (accepted) {
    objects_.push_back(std::make_unique<MapObject>(id, group, name, events_, scene_));
    created = objects_.back().get();
  }
  SendAnswer(kCreate, id, accepted ? kCreated : kRefused);
  if (created == nullptr) return;
  Layout::TalmereLayoutManager* layout = actor_.FindLayoutByName(name);
  if (layout == nullptr || layout->GetLoadState() < Layout::TalmereLayoutManager::kWaitForActor) return;
  if (layout->GetLoadState() >= Layout::TalmereLayoutManager::kRefused) return;
  if (layout->FindInstance(kUnitTreeInstanceType, created->GetGroupName().c_str()) == nullptr) return;
  const char* blockName =
      layout->FindBlockNameOfInstance(kUnitTreeInstanceType, created->GetGroupName().c_str());
  const Layout::TalmereLayoutBlock* block =
      blockName != nullptr && blockName[0] != '\0' ? layout->GetBlockByName(blockName) : nullptr;
  created->Bind(*layout, block);
}

void MapObjectManager::DeleteMapObject(std::uint32_t id) {
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    if ((*it)->GetId() == id) {
      objects_.erase(it);
      SendAnswer(kDelete, id, kDeleted);
      return;
    }
  }
  SendAnswer(kDelete, id, kNoSuchId);
}

void MapObjectManager::ForwardCommand(std::int32_t code, const MapObjectMessage& message) {
  MapObject* object = FindById(message.Id());
  if (code == kTrigger) {
    if (object != nullptr) object->SetContactMode(MapObject::kContactModeQuiet);
    return;
  }
  if (object != nullptr) {
    object->HandleCommand(kCommand, message.code, message);
    return;
  }
  MapObjectMessage back = message;
  back.result1 = kUnknownObject;
  const auto bytes = back.Bytes();
  events_.SendEvent(kCommand, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void MapObjectManager::BindLayout(Layout::TalmereLayoutManager& layout,
                                  const Layout::TalmereLayoutBlock* block) {
  for (const auto& object : objects_)
    if (!object->IsBound() && object->GetName() == layout.GetName()) object->Bind(layout, block);
}

void MapObjectManager::UnbindLayout(Layout::TalmereLayoutManager& layout,
                                    const Layout::TalmereLayoutBlock* block) {
  UnbindIds(layout.GetLayoutId(), block != nullptr ? block->GetBlockId() : 0);
}

void MapObjectManager::UnbindIds(std::int32_t layoutId, std::int32_t blockId) {
  for (const auto& object : objects_) {
    if (object->IsBound() && object->GetBoundLayoutId() == layoutId && object->GetBoundBlockId() == blockId)
      object->UnbindBlockId(blockId);
  }
}

void MapObjectManager::UpdateAll() {
  for (const auto& object : objects_) object->Update();
}

MapObject* MapObjectManager::FindById(std::uint32_t id) const {
  for (const auto& object : objects_)
    if (object->GetId() == id) return object.get();
  return nullptr;
}

MapObject* MapObjectManager::FindByMember(const Layout::IMapInstance* instance) const {
  for (const auto& object : objects_)
    if (object->IsMember(instance)) return object.get();
  return nullptr;
}

void MapObjectManager::SendReport(std::uint32_t code, const MapObject& object, Layout::IMapInstance* box,
                                  const ITriggerBody* other) {
  MapObjectMessage message;
  message.word0 = ((object.GetId() * 2u) & 0xFFFFu) | 1u;
  message.code = code;
  message.SetName(box != nullptr && box->GetId() != nullptr ? box->GetId() : "");
  message.result1 = GetContactPartyId(other);
  const auto bytes = message.Bytes();
  events_.SendEvent(kTrigger, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void MapObjectManager::OnTriggerContact(std::int32_t kind, const ITriggerBody* other,
                                        Layout::IMapInstance* box) {
  if (objects_.empty()) return;
  MapObject* object = FindByMember(box);
  if (object == nullptr) return;
  switch (kind) {
    case 0:
      SendReport(kContactBegan, *object, box, other);
      break;
    case 2:
      SendReport(kContactEnded, *object, box, other);
      break;
    case 1:
      if (object->GetContactMode() != MapObject::kContactModeQuiet)
        SendReport(kContactContinues, *object, box, other);
      break;
    default:
      break;
  }
}

void MapObjectManager::OnTriggerCrossing(const ITriggerBody* other, Layout::IMapInstance* box,
                                         std::int32_t side) {
  (void)side;
  if (objects_.empty()) return;
  if (MapObject* object = FindByMember(box)) SendReport(kCrossed, *object, box, other);
}

}  // namespace Application::Scene::Actor::Map::Instance
