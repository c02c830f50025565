#include "Application/Scene/Actor/BenchmarkWorld.h"

#include <chrono>
#include <cstring>
#include <new>

#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/SceneObjectAllocate.h"
#include "platform/Kernel/Debug.h"

namespace Application::Scene::Actor {

BenchmarkWorld::BenchmarkWorld(const BenchmarkWorldSettings& settings) : settings_(settings) {
  if (void* place = SceneObjectAllocate(sizeof(TalmereWorld)); place != nullptr) {
    world_ = new (place) TalmereWorld();
    world_->GetTalmereActorContainer()->SetCutManagerActor(&cutManagerActor_);
  } else {
    Platform::OutputDebugStringA("BenchmarkWorld: no scene-object memory for the engine world\n");
  }
}

BenchmarkWorld::~BenchmarkWorld() {
  if (actor_ != nullptr && world_ != nullptr)
    world_->GetTalmereActorContainer()->GetActorMap().Remove(actor_->GetId());
  actor_.reset();
  // The engine world's block goes back to the space it came from.
  delete world_;
}

YORB::Ulka::Engine::Fw::SceneObject::IWorld* BenchmarkWorld::GetEngineWorld() {
  return world_;
}

ISceneWorld* BenchmarkWorld::Create(void* context) {
  if (context == nullptr) return nullptr;
  return new BenchmarkWorld(*static_cast<const BenchmarkWorldSettings*>(context));
}

void BenchmarkWorld::DispatchPacket(std::uint16_t type, std::uint32_t id, const void* payload,
                                    std::uint16_t size) {
  if (type == kCreateActorPacket) {
    std::uint32_t kind = 0;
    if (payload == nullptr || size < sizeof kind) return;
    std::memcpy(&kind, payload, sizeof kind);
    // One benchmark actor; a second packet for it is ignored.
    if (kind != Misc::BenchmarkManagerCommand::kActorKind || actor_ != nullptr) return;
    BenchmarkActorServices services;
    services.cutManager = settings_.cutManager != nullptr ? settings_.cutManager : &unavailable_;
    services.events = settings_.events;
    services.systemInfo = settings_.systemInfo;
    services.language = settings_.language;
    services.dataRoot = settings_.dataRoot;
    const std::uint32_t width = settings_.screenWidth;
    const std::uint32_t height = settings_.screenHeight;
    services.displayWidth = [width] { return width; };
    services.displayHeight = [height] { return height; };
    actor_ = std::make_unique<BenchmarkManagerActor>(id, services);
    if (world_ != nullptr) world_->GetTalmereActorContainer()->GetActorMap().Add(actor_.get());
    actor_->OnCreate();
    return;
  }
  if (type >= kFirstEventPacket && type <= kLastEventPacket && actor_ != nullptr && id == actor_->GetId()) {
    actor_->OnReceiveEvent(type - kFirstEventPacket, payload, size);
  }
}

void BenchmarkWorld::Update(float frameUnits) {
  const auto now = std::chrono::steady_clock::now();
  float units = frameUnits;
  if (!(units > 0.0f) && hasLastUpdate_) {
    // A framework that hands no elapsed time (its frame timer is not running)
    // would stop every timer of the run; the world's own clock stands in.
    const std::chrono::duration<double> elapsed = now - lastUpdate_;
    units = static_cast<float>(elapsed.count() * BenchmarkManagerActor::kUnitsPerSecond);
  }
  lastUpdate_ = now;
  hasLastUpdate_ = true;
  if (actor_ != nullptr) actor_->Update(units);
}

}  // namespace Application::Scene::Actor
