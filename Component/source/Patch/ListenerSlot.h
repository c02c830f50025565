#pragma once

#include "yorb/Misc/Function.h"
#include "yorb/Misc/NonCopyable.h"

namespace Component::Patch {

// One listener of a patch object: a (current, default) pair of functors. The
// default is a free function fixed at construction (a no-op or a fixed answer)
// and survives every rebinding; binding an object's member replaces the
// current functor, deleting the previous one unless it is the default.
template <class R, class... Args>
class ListenerSlot : private Yorb::Misc::NonCopyable {
 public:
  using Interface = Yorb::Misc::IFunction<R, Args...>;
  using DefaultFunction = R (*)(Args...);

  explicit ListenerSlot(DefaultFunction function)
      : default_(new Yorb::Misc::StaticFunction<R, Args...>(function)), current_(default_) {}
  ~ListenerSlot() {
    Release();
    delete default_;
  }

  template <class T>
  void Set(T* object, R (T::*function)(Args...)) {
    Interface* replacement = new Yorb::Misc::MemberFunction<T, R, Args...>(object, function);
    Release();
    current_ = replacement;
  }
  // Binds a free function (tests and small owners).
  void Set(DefaultFunction function) {
    Interface* replacement = new Yorb::Misc::StaticFunction<R, Args...>(function);
    Release();
    current_ = replacement;
  }
  void Reset() { Release(); }

  R Invoke(Args... args) const { return current_->Invoke(static_cast<Args>(args)...); }
  bool IsDefault() const { return current_ == default_; }

 private:
  void Release() {
    if (current_ != default_) delete current_;
    current_ = default_;
  }

  Interface* default_;
  Interface* current_;
};

}  // namespace Component::Patch
