#include "src/Dw/Threading/FrameServices.h"

#include <algorithm>
#include <vector>

#include "src/Dw/Device/RenderDevice.h"
#include "src/Memory/SpaceHolder.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace {

struct FrameState {
  float renderScale = 1.0f;
  GRC::MemoryConfiguration memory;
  Memory::RelocatableSpaceHolder videoHolders[GRC::kVideoMemoryHolders];
  bool deviceUnready = false;
  // Registration order; a removed entry becomes null until the walk in
  // progress (if any) has finished.
  std::vector<EndOfFrameObject*> endOfFrame;
  int walking = 0;
};

FrameState& State() {
  static FrameState state;
  return state;
}

void Compact(FrameState& state) {
  state.endOfFrame.erase(std::remove(state.endOfFrame.begin(), state.endOfFrame.end(), nullptr),
                         state.endOfFrame.end());
}

}  // namespace

EndOfFrameObject::~EndOfFrameObject() {
  GRC::UnregisterEndOfFrameObject(this);
}

namespace GRC {

void BeginFrame() {}

float GetRenderScale() {
  return State().renderScale;
}

void SetRenderScale(float value) {
  float& scale = State().renderScale;
  if (scale != value) scale = value;
}

void SetMemoryConfiguration(std::uintptr_t v0, std::uintptr_t v1, std::uintptr_t v2, std::uintptr_t v3,
                            std::uintptr_t v4, std::uintptr_t v5, std::uintptr_t v6) {
  MemoryConfiguration& memory = State().memory;
  const std::uintptr_t values[kMemoryConfigurationValues] = {v0, v1, v2, v3, v4, v5, v6};
  std::copy(std::begin(values), std::end(values), memory.values);
}

const MemoryConfiguration& GetMemoryConfiguration() {
  return State().memory;
}

Memory::RelocatableSpaceHolder& GetVideoMemoryHolder(int index) {
  return State().videoHolders[std::clamp(index, 0, kVideoMemoryHolders - 1)];
}

void SetVideoMemorySpace(Memory::Alternative::ISpace* space) {
  if (!space) return;
  for (Memory::RelocatableSpaceHolder& holder : State().videoHolders) holder.Bind(space);
}

void RegisterEndOfFrameObject(EndOfFrameObject* object) {
  FrameState& state = State();
  if (!object ||
      std::find(state.endOfFrame.begin(), state.endOfFrame.end(), object) != state.endOfFrame.end())
    return;
  state.endOfFrame.push_back(object);
}

void UnregisterEndOfFrameObject(EndOfFrameObject* object) {
  FrameState& state = State();
  const auto it = std::find(state.endOfFrame.begin(), state.endOfFrame.end(), object);
  if (!object || it == state.endOfFrame.end()) return;
  if (state.walking)
    *it = nullptr;  // the walk holds indices into the list
  else
    state.endOfFrame.erase(it);
}

void NotifyEndOfFrame() {
  FrameState& state = State();
  ++state.walking;
  const std::size_t count = state.endOfFrame.size();
  for (std::size_t i = 0; i < count; ++i)
    if (EndOfFrameObject* object = state.endOfFrame[i]) object->OnEndOfFrame();
  if (--state.walking == 0) Compact(state);
}

bool IsDeviceReady() {
  return GetDevice() != nullptr && !State().deviceUnready;
}

void SetDeviceUnready(bool unready) {
  State().deviceUnready = unready;
}

bool IsDeviceUnready() {
  return State().deviceUnready;
}

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
