#include "Application/Scene/Actor/TalmereActorContainer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereActorParts.h"
#include "platform/Kernel/Debug.h"

namespace Application::Scene::Actor {

namespace Engine = YORB::Ulka::Engine::Fw::SceneObject;

namespace {

constexpr std::uint16_t kKindSize = sizeof(std::uint32_t);
constexpr std::size_t kCreatedLineSize = 80;

std::uint32_t ReadWord(const void* payload, std::uint16_t size) {
  std::uint32_t value = 0;
  if (payload != nullptr && size >= sizeof value) std::memcpy(&value, payload, sizeof value);
  return value;
}

std::int64_t PerformanceCounterMsec() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TalmereActorContainer::TalmereActorContainer(const TalmereActorContainerSetup& setup)
    : ActorContainer(setup.engineWorld, setup.drawManager, setup.modelCreator),
      world_(setup.world),
      engineWorld_(setup.engineWorld),
      parts_(setup.actorParts != nullptr ? setup.actorParts : &TalmereActorParts::Default()),
      ownPools_(setup.idPools == nullptr ? std::make_unique<ActorIdPools>() : nullptr),
      pools_(setup.idPools != nullptr ? setup.idPools : ownPools_.get()) {}

TalmereActorContainer::~TalmereActorContainer() {
  // Only the actors that registered here are released and deleted; one that
  // somebody added to the map by hand is theirs (and may be gone already).
  std::vector<TalmereActor*> own;
  for (TalmereActor* actor : actors_.Snapshot()) {
    if (registered_.count(actor) != 0) own.push_back(actor);
  }
  for (TalmereActor* actor : own) {
    if (registered_.count(actor) != 0 && actor->GetParent() == nullptr) actor->Release();
  }
  for (TalmereActor* actor : own) {
    if (registered_.count(actor) != 0) actor->Release();
  }
  FlushReleasedActors();
}

void TalmereActorContainer::RegisterActor(TalmereActor* actor) {
  if (actor == nullptr) return;
  registered_.insert(actor);
  actors_.AddActor(actor);
  NoteLookupChange();
}

void TalmereActorContainer::UnregisterActor(TalmereActor* actor) {
  if (actor == nullptr || registered_.erase(actor) == 0) return;
  NoteLookupChange();
  created_.EraseActor(actor);
  factory_.Forget(actor);
  if (focus_ == actor) focus_ = nullptr;
  if (allocated_.erase(actor->GetId()) != 0) pools_->Free(actor->GetId());
  actors_.Remove(actor, true);
}

void TalmereActorContainer::ForgetDeletedActor(TalmereActor* actor) {
  if (registered_.count(actor) != 0) {
    UnregisterActor(actor);
    actors_.MarkTopLevelChanged();
  }
  pending_.erase(std::remove(pending_.begin(), pending_.end(), actor), pending_.end());
}

TalmereActor* TalmereActorContainer::CreateActorWithId(std::int32_t kind, std::uint32_t id,
                                                       const char* name) {
  char defaultName[kDefaultNameSize];
  if (name == nullptr) {
    std::snprintf(defaultName, sizeof defaultName, "%d-%d", kind, static_cast<std::int32_t>(id));
    name = defaultName;
  }
  bool allocatedHere = false;
  if (id == ActorIdPools::kAllocateId) {
    id = pools_->AllocateSceneId();
    allocatedHere = id != ActorIdPools::kAllocateId;
  }
  TalmereActor* actor = factory_.Create(kind, id, name, *this, world_);
  if (actor == nullptr) {
    if (allocatedHere) pools_->Free(id);
    return nullptr;
  }
  if (allocatedHere) allocated_.insert(id);
  actor->Initialize();
  return actor;
}

TalmereActor* TalmereActorContainer::CreateActorThrough(std::int32_t kind, const char* name,
                                                        const TalmereActorFactory::Creator& creator) {
  if (!creator) return nullptr;
  char defaultName[kDefaultNameSize];
  const std::uint32_t id = pools_->AllocateSceneId();
  if (id == ActorIdPools::kAllocateId) return nullptr;
  if (name == nullptr) {
    std::snprintf(defaultName, sizeof defaultName, "%d-%d", kind, static_cast<std::int32_t>(id));
    name = defaultName;
  }
  TalmereActor* actor = creator(name, *this, id, world_);
  if (actor == nullptr) {
    pools_->Free(id);
    return nullptr;
  }
  allocated_.insert(id);
  actor->Initialize();
  return actor;
}

void TalmereActorContainer::ReleaseActor(TalmereActor* actor) {
  if (actor != nullptr) actor->Release();
}

Engine::Actor* TalmereActorContainer::CreateActor(const char* name, std::int32_t kind) {
  return CreateActorWithId(kind, ActorIdPools::kAllocateId, name);
}

void TalmereActorContainer::DestroyActor(Engine::Actor* actor) {
  ReleaseActor(dynamic_cast<TalmereActor*>(actor));
}

Engine::Actor* TalmereActorContainer::GetActor(std::int32_t index) {
  if (index < 0) return nullptr;
  return actors_.FindActor(pools_->GetNthSceneId(static_cast<std::uint32_t>(index)));
}

std::int32_t TalmereActorContainer::GetActorCount() {
  return GetScenePoolCount();
}

std::int32_t TalmereActorContainer::GetScenePoolCount() const {
  return static_cast<std::int32_t>(pools_->GetUsed(ActorIdPools::kScenePool));
}

Engine::Actor* TalmereActorContainer::FindActor(const char* name) {
  return actors_.FindActorByName(name);
}

void TalmereActorContainer::SetCurrentGroup(std::uint32_t groupId) {
  actors_.SetGroupMemberForAll(groupId, 0);
  currentGroup_ = groupId;
}

void TalmereActorContainer::OnScenePacket(std::uint16_t type, std::uint32_t id, const void* payload,
                                          std::uint16_t size) {
  if (type < kPacketFirst || type > kPacketLast) return;
  if (size > 0 && payload == nullptr) size = 0;
  // Events are nearly every packet: straight to the actor.
  if (type >= kPacketFirstEvent && type <= kPacketLastEvent) {
    if (TalmereActor* target = FindPacketTarget(id))
      target->OnReceiveEvent(type - kPacketFirstEvent, payload, size);
    return;
  }
  if (type == kPacketSetGroup) {
    if (size < kKindSize) return;
    const std::uint32_t group = ReadWord(payload, size);
    SetCurrentGroup(group);
    // The cut scenes switch the whole scene's groups in and out: said on the
    // debugger output, so that a run shows each switch.
    char line[kCreatedLineSize];
    std::snprintf(line, sizeof line, "Scene: current actor group 0x%08X\n", group);
    Platform::OutputDebugStringA(line);
    return;
  }
  if (type == kPacketReleaseAll) {
    ReleaseAllTopLevel();
    return;
  }
  TalmereActor* target = FindPacketTarget(id);
  if (type == kPacketCreate) {
    if (target != nullptr || size < kKindSize) return;
    const auto kind = static_cast<std::int32_t>(ReadWord(payload, size));
    // One byte more than the longest name, so a full 16-byte name keeps its
    // terminator.
    char name[kPacketNameSize + 1] = {};
    const char* namePointer = nullptr;
    if (size > kKindSize) {
      std::size_t length = static_cast<std::size_t>(size - kKindSize);
      if (length > kPacketNameSize) length = kPacketNameSize;
      std::memcpy(name, static_cast<const std::uint8_t*>(payload) + kKindSize, length);
      namePointer = name;
    }
    // A failed creation records nothing, so a later packet can try again.
    if (TalmereActor* actor = CreateActorWithId(kind, id, namePointer)) {
      created_.Set(id, actor);
      char line[kCreatedLineSize];
      std::snprintf(line, sizeof line, "Scene: actor 0x%08X of kind %d made by its element\n", id, kind);
      Platform::OutputDebugStringA(line);
    }
    return;
  }
  if (target == nullptr) return;
  switch (type) {
    case kPacketRelease:
      target->Release();
      break;
    case kPacketFocus:
      focus_ = target;
      NoteLookupChange();
      break;
    case kPacketActivate:
      target->SetActive(true);
      break;
    case kPacketDeactivate:
      target->SetActive(false);
      break;
    case kPacketParent:
      if (size >= kKindSize) {
        const std::uint32_t parentId = ReadWord(payload, size);
        TalmereActor* parent = FindPacketTarget(parentId);
        if (parent == nullptr) parent = actors_.FindActor(parentId);
        target->SetParent(parent);
      }
      break;
    case kPacketDrawOrder:
      if (size >= sizeof(float)) {
        float order = 0.0f;
        std::memcpy(&order, payload, sizeof order);
        target->SetDrawOrder(order);
      }
      break;
    case kPacketGroupId:
      if (size >= kKindSize) target->SetGroupId(ReadWord(payload, size), true);
      break;
    default:
      break;
  }
}

void TalmereActorContainer::Tick(std::int32_t ticks, bool flag) {
  RunTick(TickRecord{flag, PerformanceCounterMsec(), ticks});
}

void TalmereActorContainer::FlushReleasedActors() {
  // Deleting an actor may release others (a destructor's clean-up); they
  // are taken in the next round.
  actors_.FlushPendingDeletions();
}

CutManagerActor* TalmereActorContainer::GetCutManagerActor() const {
  if (cutManager_ != nullptr) return cutManager_;
  return dynamic_cast<CutManagerActor*>(factory_.GetCutManagerActor());
}

}  // namespace Application::Scene::Actor
