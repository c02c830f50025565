#pragma once

#include <cstdint>

#include "Component/source/Lua/ControlInstance.h"

namespace Component::Lua::GameEngine {

// The empty type of the engine's initial user data.
struct Nil {};

// Takes back a tentative instance's reference (the engine).
class TentativeReleaser {
 public:
  virtual ~TentativeReleaser() = default;
  virtual void ReleaseTentative(ControlInstance* instance) = 0;
};

// Guards a tentative instance the engine handed out: destroyed while it
// owns the instance, it gives the instance's reference back, once.
class AutoReleaseTentative {
 public:
  AutoReleaseTentative(TentativeReleaser* engine, ControlInstance* instance)
      : engine_(engine), instance_(instance) {}
  AutoReleaseTentative(const AutoReleaseTentative&) = delete;
  AutoReleaseTentative& operator=(const AutoReleaseTentative&) = delete;
  // The holder moves along; the source owns nothing any more.
  AutoReleaseTentative(AutoReleaseTentative&& other) noexcept
      : engine_(other.engine_), instance_(other.instance_), owns_(other.owns_) {
    other.owns_ = 0;
  }
  AutoReleaseTentative& operator=(AutoReleaseTentative&&) = delete;
  ~AutoReleaseTentative() {
    if (owns_ && engine_) engine_->ReleaseTentative(instance_);
  }

  LuaObject* Get() const { return instance_ ? instance_->GetObject() : nullptr; }
  // The caller takes over the reference.
  ControlInstance* Detach() {
    owns_ = 0;
    return instance_;
  }

 private:
  TentativeReleaser* engine_;
  ControlInstance* instance_;
  std::uint8_t owns_ = 1;
};

}  // namespace Component::Lua::GameEngine
