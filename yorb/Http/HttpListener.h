#pragma once

#include "yorb/Misc/Function.h"

namespace Yorb::Http {

// One listener slot of a request: the bound functor, or the slot's own
// default while none is bound. Binding takes ownership of the functor and
// deletes the previous one unless it is the default.
template <class R, class... Args>
class HttpListener {
 public:
  using Interface = Misc::IFunction<R, Args...>;

  explicit HttpListener(Interface* fallback) : default_(fallback), current_(fallback) {}
  ~HttpListener() {
    Release();
    delete retired_;
    delete default_;
  }
  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;

  void Bind(Interface* function) {
    if (function == current_) return;
    Release();
    current_ = function != nullptr ? function : default_;
  }
  void Bind(R (*function)(Args...)) { Bind(new Misc::StaticFunction<R, Args...>(function)); }
  template <class T>
  void Bind(T* object, R (T::*function)(Args...)) {
    Bind(new Misc::MemberFunction<T, R, Args...>(object, function));
  }

  // Back to the default without freeing the bound functor: its owner has
  // given the request up and may be gone before the request's last events
  // are pumped, yet the functor may be the one running now.
  void Detach() {
    if (current_ == default_) return;
    delete retired_;
    retired_ = current_;
    current_ = default_;
  }

  // Back to the default, freeing the bound functor and a detached one: for
  // a request given up and no longer running any listener.
  void Reset() {
    Release();
    delete retired_;
    retired_ = nullptr;
  }

  R operator()(Args... args) const { return current_->Invoke(args...); }
  bool IsBound() const { return current_ != default_; }

 private:
  void Release() {
    if (current_ != default_) delete current_;
    current_ = default_;
  }

  Interface* default_;
  Interface* current_;
  Interface* retired_ = nullptr;
};

}  // namespace Yorb::Http
