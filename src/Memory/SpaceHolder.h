#pragma once

namespace YORB::Ulka::Engine::Memory {

class MemorySpace;
namespace Alternative {
class ISpace;
}

// The space a module allocates from. Start-up binds it; before that, the
// first use binds the global space. Not locked: bound while only the main
// thread runs.
class SpaceHolder {
 public:
  // The bound space; a non-null argument rebinds first.
  MemorySpace* Get(MemorySpace* rebind = nullptr);
  void Bind(MemorySpace* space) { space_ = space; }
  // Back to the unbound state (the next Get binds the global space).
  void Reset() { space_ = nullptr; }
  bool IsBound() const { return space_ != nullptr; }

 private:
  MemorySpace* space_ = nullptr;
};

// The relocatable space a module keeps its movable buffers in; null until bound.
class RelocatableSpaceHolder {
 public:
  Alternative::ISpace* Get() const { return space_; }
  void Bind(Alternative::ISpace* space) { space_ = space; }
  void Reset() { space_ = nullptr; }

 private:
  Alternative::ISpace* space_ = nullptr;
};

// The spaces of one engine module.
struct ModuleSpaceRecord {
  SpaceHolder main;
  SpaceHolder second;
  SpaceHolder debug;
  RelocatableSpaceHolder managed;
};

inline constexpr int kModuleSpaceRecordCount = 12;

// Records 0 to 11 of the engine modules.
ModuleSpaceRecord& GetModuleSpaceRecord(int index);
// The sound driver's holder: "SoundSpace".
RelocatableSpaceHolder& GetSoundSpaceHolder();
// The effects engine's holder: "DefaultSpace".
SpaceHolder& GetEffectsSpaceHolder();
// The layout system's pair: "DefaultSpace" and "ManagedSpace".
SpaceHolder& GetLayoutSpaceHolder();
RelocatableSpaceHolder& GetLayoutManagedSpaceHolder();
// The spare engine-wide holder: "ManagedSpace".
RelocatableSpaceHolder& GetSpareManagedSpaceHolder();

// Unbinds every holder above.
void ResetSpaceHolders();

}  // namespace YORB::Ulka::Engine::Memory
