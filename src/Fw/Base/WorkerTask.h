#pragma once

#include <cstdint>
#include <type_traits>

#include "src/Dw/Device/TaskBase.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

// A member function of a scene object with its argument, run by a
// render-interface worker. The task lives in the render interface's
// per-frame task pool and is never destroyed, so the argument is a copy of
// plain values.
template <class Owner, class Argument>
class WorkerTask final : public Dw::RenderInterface::TaskBase {
 public:
  static_assert(std::is_trivially_copyable_v<Argument>, "a worker task's argument must be a plain value");
  using Method = void (Owner::*)(const Argument&);

  WorkerTask(Owner* owner, Method method, const Argument& argument, std::uint32_t key)
      : owner_(owner), method_(method), argument_(argument), key_(key) {}
  std::uint32_t GetKey() const override { return key_; }
  void Run(Platform::D3D9::IDirect3DDevice9*) override { (owner_->*method_)(argument_); }
  const Argument& GetArgument() const { return argument_; }

 private:
  Owner* owner_;
  Method method_;
  Argument argument_;
  std::uint32_t key_;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
