#include "src/Memory/MemoryStartUp.h"

#include <cstdio>
#include <optional>
#include <string>

#include "platform/Kernel/Debug.h"
#include "src/Memory/CategoryStatistics.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/FixedAllocatorCompound.h"
#include "src/Memory/ITransferSpace.h"
#include "src/Memory/LayoutMemoryManager.h"
#include "src/Memory/LeakReport.h"
#include "src/Memory/MemorySpace.h"
#include "src/Memory/PhysicsMemoryAllocator.h"
#include "src/Memory/RelocatableSpaces.h"
#include "src/Memory/SpaceHolder.h"

namespace YORB::Ulka::Engine::Memory {

namespace {

using Alternative::FixedAllocatorCompound;
using Alternative::ISpace;

constexpr int kConfiguredCount = 7;
constexpr std::size_t kDefaultDescriptorCount = 39321;  // 0x300000 bytes of 80-byte descriptors
constexpr std::size_t kDefaultLinkCount = 52428;        // 0x100000 bytes of 20-byte elements
// Used when no relocatable code tells the real sizes: the 32-bit records with
// their pointers widened.
constexpr std::size_t kFallbackDescriptorSize = 160;
constexpr std::size_t kFallbackLinkSize = 40;
constexpr int kExtraCapacity = 8;

struct StartUpState {
  // Configuration, set before start-up.
  SpaceConfiguration config[kConfiguredCount];
  MemorySpace* readyMade[3] = {};
  std::size_t descriptorCount = kDefaultDescriptorCount;
  std::size_t linkCount = kDefaultLinkCount;
  std::size_t rawSizes[4] = {};
  // The program's own relocatable spaces and layout manager unless a caller
  // (a test) installs others or none.
  const RelocatableSpaceFactory* factory = &Alternative::GetRelocatableSpaceFactory();
  LayoutManagerBinder layoutBinder = &Lay::Parvel::BindLayoutMemoryManager;
  EffectsAllocatorInstaller effectsInstaller = nullptr;

  // What start-up made.
  bool started = false;
  bool pushed = false;
  MemorySpace* plain[3] = {};  // default, application, debug
  bool createdHere[3] = {};
  std::optional<FixedAllocatorCompound> descriptors;
  std::optional<FixedAllocatorCompound> links;
  ISpace* managed = nullptr;
  ISpace* sound = nullptr;
  ISpace* animation = nullptr;
  ISpace* removable = nullptr;
  ISpace* receivable = nullptr;
  ISpace* detachable = nullptr;
  ISpace* video = nullptr;
  // Raised by every start-up and teardown (GetMemoryStartUpCount).
  std::uint32_t startUps = 0;
  void* raw[4] = {};
  MemorySpace* extra[kExtraCapacity] = {};
  int extraCount = 0;
  std::string error;
};

StartUpState& State() {
  static StartUpState state;
  return state;
}

const char* const kPlainNames[3] = {"DefaultSpace", "ApplicationSpace", "DebugSpace"};

void InstallPlainHooks(MemorySpace* space) {
  if (space != nullptr) {
    space->SetHooks(&CategoryStatistics::OnAllocate, &CategoryStatistics::OnFree,
                    &CategoryStatistics::OnReallocate);
  }
}

void InstallRelocatableHooks(ISpace* space) {
  const RelocatableSpaceFactory* factory = State().factory;
  if (space != nullptr && factory != nullptr && factory->setSpaceHooks != nullptr) {
    factory->setSpaceHooks(space, &CategoryStatistics::OnAllocate, &CategoryStatistics::OnFree);
  }
}

bool Fail(const std::string& what) {
  StartUpState& state = State();
  state.error = "Memory start-up failed: " + what;
  Platform::OutputDebugStringA((state.error + "\n").c_str());
  std::fprintf(stderr, "%s\n", state.error.c_str());
  return false;
}

// Steps 1 and 3: a plain space by its configuration.
bool CreatePlain(int index) {
  StartUpState& state = State();
  if (state.readyMade[index] != nullptr) {
    state.plain[index] = state.readyMade[index];
    state.createdHere[index] = false;
    return true;
  }
  const SpaceConfiguration& config = state.config[index];
  MemorySpace* space = nullptr;
  if (config.size == 0 && config.memory == nullptr) {
    space = MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr);
  } else if (config.memory == nullptr) {
    space = MemorySpace::Create(SpaceKind::kComplexLink, config.size, nullptr, nullptr);
  } else if (config.size != 0) {
    space = MemorySpace::Create(SpaceKind::kComplexLink, config.size, config.memory, kPlainNames[index]);
  }
  if (space == nullptr) return Fail(std::string("cannot create \"") + kPlainNames[index] + "\"");
  InstallPlainHooks(space);
  state.plain[index] = space;
  state.createdHere[index] = true;
  return true;
}

// Step 4: "ManagedSpace", "SoundSpace" and "AnimationSpace".
bool CreateManagedKind(ConfiguredSpace which, const char* name, ISpace** out) {
  StartUpState& state = State();
  const RelocatableSpaceFactory* factory = state.factory;
  if (factory == nullptr) return true;  // no relocatable spaces in this program
  const SpaceConfiguration& config = state.config[static_cast<int>(which)];
  ISpace* space = nullptr;
  if (config.size == 0 && config.memory == nullptr) {
    if (factory->createSystemHeapSpace != nullptr) space = factory->createSystemHeapSpace(name);
  } else if (factory->createSeparateHeapSpace != nullptr) {
    space = factory->createSeparateHeapSpace(config.size, config.memory, state.plain[0], &*state.descriptors,
                                             &*state.links, name);
  }
  if (space == nullptr) return Fail(std::string("cannot create \"") + name + "\"");
  InstallRelocatableHooks(space);
  *out = space;
  return true;
}

void DestroyRelocatable(ISpace*& space) {
  const RelocatableSpaceFactory* factory = State().factory;
  if (space != nullptr && factory != nullptr && factory->destroySpace != nullptr)
    factory->destroySpace(space);
  space = nullptr;
}

void Teardown() {
  StartUpState& state = State();
  ++state.startUps;
  CategoryStatistics::Enable(false);
  if (state.layoutBinder != nullptr && state.plain[0] != nullptr) state.layoutBinder(nullptr, false);
  if (state.pushed) {
    CurrentSpaceStack::Pop();
    state.pushed = false;
  }
  for (int i = state.extraCount - 1; i >= 0; --i) {
    MemorySpace* extra = state.extra[i];
    MemorySpace::Destroy(extra);  // in memory of "DefaultSpace": the header stays, the memory goes back
    state.plain[0]->Free(extra);
    state.extra[i] = nullptr;
  }
  state.extraCount = 0;
  DestroyRelocatable(state.detachable);
  DestroyRelocatable(state.receivable);
  DestroyRelocatable(state.removable);
  for (int i = 3; i >= 0; --i) {
    if (state.raw[i] != nullptr) state.plain[0]->Free(state.raw[i]);
    state.raw[i] = nullptr;
  }
  DestroyRelocatable(state.animation);
  DestroyRelocatable(state.sound);
  DestroyRelocatable(state.managed);
  state.config[static_cast<int>(ConfiguredSpace::kAnimation)] = {};
  state.config[static_cast<int>(ConfiguredSpace::kSound)] = {};
  state.config[static_cast<int>(ConfiguredSpace::kManaged)] = {};
  for (int index : {1, 2}) {
    if (state.plain[index] != nullptr && state.createdHere[index]) {
      LeakReport(state.plain[index]);
      MemorySpace::Destroy(state.plain[index]);
      state.config[index] = {};
    }
    state.plain[index] = nullptr;
    state.createdHere[index] = false;
  }
  // The pools go back to "DefaultSpace"; the next start-up builds them with
  // the standard counts again.
  state.links.reset();
  state.descriptors.reset();
  state.descriptorCount = kDefaultDescriptorCount;
  state.linkCount = kDefaultLinkCount;
  if (state.plain[0] != nullptr && state.createdHere[0]) {
    LeakReport(state.plain[0]);
    MemorySpace::Destroy(state.plain[0]);
    state.config[0] = {};
  }
  state.plain[0] = nullptr;
  state.createdHere[0] = false;

  // Nothing may keep pointing at the spaces just destroyed.
  ResetSpaceHolders();
  InstallPhysicsAllocator(nullptr, nullptr);
  state.started = false;
}

}  // namespace

void SetSpaceConfiguration(ConfiguredSpace space, std::size_t size, void* memory) {
  State().config[static_cast<int>(space)] = SpaceConfiguration{size, memory};
}

SpaceConfiguration GetSpaceConfiguration(ConfiguredSpace space) {
  return State().config[static_cast<int>(space)];
}

void SetReadyMadeSpace(ConfiguredSpace space, MemorySpace* readyMade) {
  const int index = static_cast<int>(space);
  if (index >= 0 && index < 3) State().readyMade[index] = readyMade;
}

void SetFixedAllocatorCounts(std::size_t descriptorCount, std::size_t linkCount) {
  State().descriptorCount = descriptorCount;
  State().linkCount = linkCount;
}

void SetRawBlockSize(int index, std::size_t size) {
  if (index >= 1 && index <= 4) State().rawSizes[index - 1] = size;
}

void SetRelocatableSpaceFactory(const RelocatableSpaceFactory* factory) {
  State().factory = factory;
}

void SetLayoutManagerBinder(LayoutManagerBinder binder) {
  State().layoutBinder = binder;
}

void SetEffectsAllocatorInstaller(EffectsAllocatorInstaller installer) {
  State().effectsInstaller = installer;
}

bool MemoryStartUp() {
  StartUpState& state = State();
  if (state.started) return true;
  state.error.clear();
  state.started = true;
  ++state.startUps;

  // 1. "DefaultSpace".
  if (!CreatePlain(0)) return Teardown(), false;
  MemorySpace* defaultSpace = state.plain[0];

  // 2. The fixed allocators of block descriptors and of listener and link elements.
  const RelocatableSpaceFactory* factory = state.factory;
  const std::size_t descriptorSize =
      factory != nullptr ? factory->descriptorElementSize : kFallbackDescriptorSize;
  const std::size_t linkSize = factory != nullptr ? factory->linkElementSize : kFallbackLinkSize;
  state.descriptors.emplace(defaultSpace, descriptorSize, state.descriptorCount * descriptorSize);
  state.links.emplace(defaultSpace, linkSize, state.linkCount * linkSize);
  if ((state.descriptorCount != 0 && state.descriptors->Memory() == nullptr) ||
      (state.linkCount != 0 && state.links->Memory() == nullptr)) {
    Fail("cannot create the fixed allocators");
    return Teardown(), false;
  }

  // 3. "ApplicationSpace" and "DebugSpace".
  if (!CreatePlain(1) || !CreatePlain(2)) return Teardown(), false;

  // 4. The relocatable spaces with a configuration of their own.
  if (!CreateManagedKind(ConfiguredSpace::kManaged, "ManagedSpace", &state.managed) ||
      !CreateManagedKind(ConfiguredSpace::kSound, "SoundSpace", &state.sound) ||
      !CreateManagedKind(ConfiguredSpace::kAnimation, "AnimationSpace", &state.animation)) {
    return Teardown(), false;
  }

  // 5. Raw blocks.
  for (int i = 0; i < 4; ++i) {
    if (state.rawSizes[i] == 0) continue;
    state.raw[i] = defaultSpace->Allocate(state.rawSizes[i], {16, nullptr});
    if (state.raw[i] == nullptr) {
      Fail("cannot allocate raw block " + std::to_string(i + 1));
      return Teardown(), false;
    }
  }

  // 6. The spaces that move blocks between spaces.
  if (factory != nullptr) {
    if (factory->createRemovableSpace != nullptr) {
      state.removable = factory->createRemovableSpace(state.managed, defaultSpace, &*state.descriptors,
                                                      &*state.links, "RemovableSpace");
      if (state.removable == nullptr) return Fail("cannot create \"RemovableSpace\""), Teardown(), false;
    }
    if (factory->createReceivableSpace != nullptr) {
      state.receivable =
          factory->createReceivableSpace(defaultSpace, &*state.descriptors, &*state.links, "ReceivableSpace");
      if (state.receivable == nullptr) return Fail("cannot create \"ReceivableSpace\""), Teardown(), false;
    }
    if (factory->createDetachableSpace != nullptr) {
      state.detachable =
          factory->createDetachableSpace(defaultSpace, &*state.descriptors, &*state.links, "DetachableSpace");
      if (state.detachable == nullptr) return Fail("cannot create \"DetachableSpace\""), Teardown(), false;
    }
  }

  // 7. "DefaultSpace" serves everything that names only a category.
  state.pushed = CurrentSpaceStack::Push(defaultSpace);

  // 8. The engine modules' holders.
  for (int i = 0; i < kModuleSpaceRecordCount; ++i) {
    ModuleSpaceRecord& record = GetModuleSpaceRecord(i);
    record.main.Bind(defaultSpace);
    record.second.Bind(defaultSpace);
    if (i < kModuleSpaceRecordCount - 1) {
      record.debug.Bind(state.plain[2]);
      if (state.managed != nullptr) record.managed.Bind(state.managed);
    } else {
      record.debug.Bind(defaultSpace);
    }
  }
  if (state.sound != nullptr) GetSoundSpaceHolder().Bind(state.sound);

  // 9. Layout system, physics, effects and the spare holder.
  if (state.layoutBinder != nullptr) state.layoutBinder(defaultSpace, false);
  GetLayoutSpaceHolder().Bind(defaultSpace);
  GetLayoutManagedSpaceHolder().Bind(state.managed);
  InstallPhysicsAllocator(defaultSpace, defaultSpace);
  if (state.effectsInstaller != nullptr) state.effectsInstaller();
  GetEffectsSpaceHolder().Bind(defaultSpace != nullptr ? defaultSpace : GetGlobalSpace());
  GetSpareManagedSpaceHolder().Bind(state.managed);

  // 10. Statistics.
  CategoryStatistics::Enable(true);
  return true;
}

void MemoryShutdown() {
  if (!State().started) return;
  Teardown();
}

std::uint32_t GetMemoryStartUpCount() {
  return State().startUps;
}

bool IsMemoryStarted() {
  return State().started;
}

const char* MemoryStartUpError() {
  return State().error.c_str();
}

MemorySpace* GetDefaultSpace() {
  return State().plain[0];
}
MemorySpace* GetApplicationSpace() {
  return State().plain[1];
}
MemorySpace* GetDebugSpace() {
  return State().plain[2];
}
ISpace* GetManagedSpace() {
  return State().managed;
}
ISpace* GetSoundSpace() {
  return State().sound;
}
ISpace* GetAnimationSpace() {
  return State().animation;
}
ISpace* GetRemovableSpace() {
  return State().removable;
}
ISpace* GetReceivableSpace() {
  return State().receivable;
}
ISpace* GetDetachableSpace() {
  return State().detachable;
}
TransferSpaceList GetTransferSpaces() {
  return {Alternative::AsTransferSpace(State().receivable), Alternative::AsTransferSpace(State().detachable)};
}

FixedAllocatorCompound* GetDescriptorAllocator() {
  auto& pool = State().descriptors;
  return pool.has_value() ? &*pool : nullptr;
}

FixedAllocatorCompound* GetLinkAllocator() {
  auto& pool = State().links;
  return pool.has_value() ? &*pool : nullptr;
}

void* GetRawBlock(int index) {
  return index >= 1 && index <= 4 ? State().raw[index - 1] : nullptr;
}

void RegisterVideoSpace(ISpace* space) {
  StartUpState& state = State();
  state.video = space;
  if (space != nullptr && CategoryStatistics::IsEnabled()) InstallRelocatableHooks(space);
}

MemorySpace* RegisterExtraSpace(std::size_t size, const char* name) {
  StartUpState& state = State();
  MemorySpace* defaultSpace = state.plain[0];
  if (defaultSpace == nullptr || state.extraCount >= kExtraCapacity) return nullptr;
  void* memory = defaultSpace->Allocate(size, {16, name});
  if (memory == nullptr) return nullptr;
  MemorySpace* space = MemorySpace::Initialize(memory, SpaceKind::kComplexLink, size, false, name);
  if (space == nullptr) {
    defaultSpace->Free(memory);
    return nullptr;
  }
  if (CategoryStatistics::IsEnabled()) InstallPlainHooks(space);
  state.extra[state.extraCount++] = space;
  return space;
}

void ApplyStatisticsHooks(bool on) {
  StartUpState& state = State();
  for (MemorySpace* space : state.plain) {
    if (space == nullptr) continue;
    if (on) {
      InstallPlainHooks(space);
    } else {
      space->SetHooks(nullptr, nullptr, nullptr);
    }
  }
  for (int i = 0; i < state.extraCount; ++i) {
    if (on) {
      InstallPlainHooks(state.extra[i]);
    } else {
      state.extra[i]->SetHooks(nullptr, nullptr, nullptr);
    }
  }
  const RelocatableSpaceFactory* factory = state.factory;
  if (factory == nullptr || factory->setSpaceHooks == nullptr) return;
  for (ISpace* space : {state.managed, state.video, state.sound, state.animation}) {
    if (space == nullptr) continue;
    if (on) {
      InstallRelocatableHooks(space);
    } else {
      factory->setSpaceHooks(space, nullptr, nullptr);
    }
  }
}

}  // namespace YORB::Ulka::Engine::Memory
