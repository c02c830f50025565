#pragma once

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

// The collision event the world delivers at its sync (defined with the world).
struct CollisionEvent;

// A body's collision callback: a free function, or a member function bound
// to its object. Empty at construction; the body's owners fill it in.
class BodyCallback {
 public:
  using Function = void (*)(const CollisionEvent* event);

  BodyCallback() = default;

  static BodyCallback FromFunction(Function function) {
    BodyCallback callback;
    callback.free_ = function;
    return callback;
  }
  template <typename T, void (T::*Member)(const CollisionEvent*)>
  static BodyCallback FromMember(T* object) {
    BodyCallback callback;
    callback.object_ = object;
    callback.bound_ = [](void* target, const CollisionEvent* event) {
      (static_cast<T*>(target)->*Member)(event);
    };
    return callback;
  }

  bool IsSet() const { return free_ != nullptr || bound_ != nullptr; }
  void operator()(const CollisionEvent* event) const {
    if (bound_ != nullptr) {
      bound_(object_, event);
    } else if (free_ != nullptr) {
      free_(event);
    }
  }

 private:
  using Bound = void (*)(void* object, const CollisionEvent* event);

  Bound bound_ = nullptr;
  void* object_ = nullptr;
  Function free_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
