#pragma once

#include <cstdint>

namespace Platform::D3D9 {
class IDirect3DDevice9;
}

namespace YORB::Ulka::Engine::Dw::RenderInterface {

// A unit of CPU work that a back end with a worker pool may run in parallel.
// Tasks of one key are queued together; a change of key first completes the
// tasks queued under the previous key. Tasks live in the frame arena and are
// never destroyed one by one.
class TaskBase {
 public:
  TaskBase() = default;
  TaskBase(const TaskBase&) = delete;
  TaskBase& operator=(const TaskBase&) = delete;

  virtual std::uint32_t GetKey() const = 0;
  virtual void Run(Platform::D3D9::IDirect3DDevice9* device) = 0;

 protected:
  ~TaskBase() = default;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
