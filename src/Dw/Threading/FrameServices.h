#pragma once

// Frame-level services of the render interface that the framework calls:
// the frame begin hook, the global render scale, the memory configuration
// with the video-memory space holders, the end-of-frame notification of
// device objects and the device-ready flag. Scene thread only.

#include <cstdint>

namespace YORB::Ulka::Engine::Memory {
class RelocatableSpaceHolder;
namespace Alternative {
class ISpace;
}
}  // namespace YORB::Ulka::Engine::Memory

namespace YORB::Ulka::Engine::Dw::RenderInterface {

// A device object that does work once per frame (late releases, per-frame
// pools). Registered objects are told in registration order by
// GRC::NotifyEndOfFrame; the destructor unregisters.
class EndOfFrameObject {
 public:
  EndOfFrameObject() = default;
  EndOfFrameObject(const EndOfFrameObject&) = delete;
  EndOfFrameObject& operator=(const EndOfFrameObject&) = delete;
  virtual ~EndOfFrameObject();

  virtual void OnEndOfFrame() = 0;
};

namespace GRC {

// Nothing happens at the start of a frame; kept for callers that bracket frames.
void BeginFrame();

// The render interface's global scale value, 1 at start.
float GetRenderScale();
// Writes only when the value differs from the stored one.
void SetRenderScale(float value);

inline constexpr int kMemoryConfigurationValues = 7;
inline constexpr int kVideoMemoryHolders = 11;

struct MemoryConfiguration {
  std::uintptr_t values[kMemoryConfigurationValues] = {};
};

// Stores the seven memory-system values the framework hands over at start-up.
void SetMemoryConfiguration(std::uintptr_t v0, std::uintptr_t v1, std::uintptr_t v2, std::uintptr_t v3,
                            std::uintptr_t v4, std::uintptr_t v5, std::uintptr_t v6);
const MemoryConfiguration& GetMemoryConfiguration();
// Holder index 0..10 (the render interface's movable video-memory buffers).
Memory::RelocatableSpaceHolder& GetVideoMemoryHolder(int index);
// Binds all eleven holders to space; a null space leaves them as they are
// (the framework keeps the previous space when "VideoSpace" could not be made).
void SetVideoMemorySpace(Memory::Alternative::ISpace* space);

// Adds an object at the end of the end-of-frame list (nothing when it is
// already listed or null); removing an unlisted object does nothing.
void RegisterEndOfFrameObject(EndOfFrameObject* object);
void UnregisterEndOfFrameObject(EndOfFrameObject* object);
// Calls OnEndOfFrame of every registered object in registration order.
// Objects that unregister during the walk are skipped from then on; objects
// registered during the walk are told from the next frame.
void NotifyEndOfFrame();

// The device-ready flag: ready while a device is set and nothing has marked
// it unready (a lost device or a reset in progress).
bool IsDeviceReady();
void SetDeviceUnready(bool unready);
bool IsDeviceUnready();

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
