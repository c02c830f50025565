#include "src/Dramo/Base/PhysicsGlobals.h"

#include <atomic>

#include "platform/Kernel/Time.h"
#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/Base/PhysicsCriticalSection.h"

namespace YORB::Ulka::Engine::Dramo {
namespace {

// The library's own allocator: static, so it outlives every library object.
Base::Memory::DefaultMemoryAllocator g_defaultAllocator;

struct PhysicsState {
  std::atomic<IMemoryAllocator*> allocator{&g_defaultAllocator};
  std::atomic<IMessageHandler*> messageHandler{nullptr};
  std::atomic<IDebugRenderable*> debugRenderer{nullptr};
  std::uint32_t sceneWord = 0;
  std::uint8_t tasksEnabled = 0;
  std::int32_t initializationCount = 0;
  std::atomic<std::uint32_t> randomState{1};
};

PhysicsState& State() {
  static PhysicsState state;
  return state;
}

constexpr std::uint32_t kRandomMultiplier = 214013u;
constexpr std::uint32_t kRandomIncrement = 2531011u;
constexpr std::uint32_t kRandomShift = 16;
constexpr std::uint32_t kRandomMask = 0x7FFF;
constexpr std::uint32_t kRandomBits = 15;
constexpr std::int64_t kMicrosecondsPerSecond = 1000000;

// Memory start-up hands its allocator to the library through this hook, which
// the library registers before the program's entry runs.
struct AllocatorRegistration {
  AllocatorRegistration() {
    ::YORB::Ulka::Engine::Memory::SetPhysicsAllocatorRegistrar(&SetMemoryAllocator);
    if (auto* installed = ::YORB::Ulka::Engine::Memory::GetPhysicsAllocator()) SetMemoryAllocator(installed);
  }
};
const AllocatorRegistration g_registration;

}  // namespace

namespace Base {

bool LockingEnabled() {
  return true;
}

namespace Detail {

bool PlacementBlockActive() {
  // A library placement block serving this thread's build.
  if (const Memory::PlacementBlock* block = Memory::CurrentPlacementBlock();
      block != nullptr && block->Serving())
    return true;
  // Only the engine's allocator serves from the placement block, and only
  // once the engine runs.
  namespace EngineMemory = ::YORB::Ulka::Engine::Memory;
  if (GetMemoryAllocator() != EngineMemory::GetPhysicsAllocator() || !EngineMemory::IsPhysicsEngineRunning())
    return false;
  const auto* arena = EngineMemory::GetActivePhysicsArena();
  return arena != nullptr && arena->IsServing();
}

void ReportArrayGrowthFailure(std::size_t bytes) {
  Misc::ReportError("BaseArray: no memory for %zu bytes\n", bytes);
}

}  // namespace Detail
}  // namespace Base

PhysicsSettings& InitPhysicsSettings(PhysicsSettings& settings) {
  settings = PhysicsSettings{};
  return settings;
}

void InitializePhysics(const PhysicsSettings& settings) {
  PhysicsState& state = State();
  if (state.initializationCount == 0) {
    state.tasksEnabled = settings.tasksEnabled;
    SeedPhysicsRandom(static_cast<std::uint32_t>(Platform::GetCalendarTime()));
  }
  ++state.initializationCount;
}

void FinalizePhysics() {
  --State().initializationCount;
}

std::int32_t GetPhysicsInitializationCount() {
  return State().initializationCount;
}

bool ArePhysicsTasksEnabled() {
  return State().tasksEnabled != 0;
}

std::int32_t GetPhysicsLibraryVersion() {
  return kPhysicsLibraryVersion;
}

void SetMessageHandler(IMessageHandler* handler) {
  State().messageHandler.store(handler);
}

IMessageHandler* GetMessageHandler() {
  return State().messageHandler.load();
}

void SetDebugRenderer(IDebugRenderable* renderer) {
  State().debugRenderer.store(renderer);
}

IDebugRenderable* GetDebugRenderer() {
  return State().debugRenderer.load();
}

void SetMemoryAllocator(IMemoryAllocator* allocator) {
  State().allocator.store(allocator != nullptr ? allocator : &g_defaultAllocator);
}

IMemoryAllocator* GetMemoryAllocator() {
  return State().allocator.load();
}

std::uint32_t GetPhysicsSceneWord() {
  return State().sceneWord;
}

void SetPhysicsSceneWord(std::uint32_t word) {
  State().sceneWord = word;
}

void SeedPhysicsRandom(std::uint32_t seed) {
  State().randomState.store(seed);
}

std::int32_t NextPhysicsRandom15() {
  std::atomic<std::uint32_t>& word = State().randomState;
  std::uint32_t current = word.load(std::memory_order_relaxed);
  std::uint32_t next;
  do {
    next = current * kRandomMultiplier + kRandomIncrement;
  } while (!word.compare_exchange_weak(current, next, std::memory_order_relaxed));
  return static_cast<std::int32_t>((next >> kRandomShift) & kRandomMask);
}

std::int32_t PhysicsRandom(std::int32_t n) {
  const std::uint32_t r = static_cast<std::uint32_t>(NextPhysicsRandom15());
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(n) * r) >> kRandomBits);
}

std::int64_t GetPhysicsMicroseconds() {
  std::int64_t counter = 0, frequency = 0;
  if (!Platform::QueryPerformanceFrequency(&frequency) || frequency <= 0) return 0;
  if (!Platform::QueryPerformanceCounter(&counter)) return 0;
  // Whole seconds and the remainder apart, so that counter * 1000000 cannot overflow.
  const std::int64_t seconds = counter / frequency;
  const std::int64_t rest = counter % frequency;
  return seconds * kMicrosecondsPerSecond + rest * kMicrosecondsPerSecond / frequency;
}

}  // namespace YORB::Ulka::Engine::Dramo
