#pragma once

// A notice without arguments: an object and one of its member functions,
// or empty. Calling an empty notice does nothing.

namespace Application::Scene::Status {

class Delegate00 {
 public:
  Delegate00() = default;

  template <auto Method, class T>
  static Delegate00 Bind(T* object) {
    return Delegate00(object, [](void* target) { (static_cast<T*>(target)->*Method)(); });
  }

  bool IsEmpty() const { return call_ == nullptr || object_ == nullptr; }
  void operator()() const {
    if (!IsEmpty()) call_(object_);
  }

 private:
  using Call = void (*)(void*);
  Delegate00(void* object, Call call) : object_(object), call_(call) {}

  void* object_ = nullptr;
  Call call_ = nullptr;
};

}  // namespace Application::Scene::Status
