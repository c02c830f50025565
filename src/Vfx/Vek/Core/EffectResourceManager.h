#pragma once

namespace YORB::Ulka::Engine::Vfx::Vek {
class Context;
}

namespace YORB::Ulka::Engine::Vfx::Vek::Resource {

// The drawing resources every effect of a context shares. A context makes
// this plain one with itself; a host replaces it with its own kind (the
// engine's adapter puts its shader resources behind it). Owned by the
// context and destroyed after every effect and the external resources.
class Manager {
 public:
  explicit Manager(Context& context) : context_(context) {}
  virtual ~Manager();
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  Context& GetContext() const { return context_; }

 private:
  Context& context_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Resource
