#pragma once

#include <utility>

#include "yorb/Misc/NonCopyable.h"

namespace Yorb::Misc {

// Function objects behind one interface per arity: an IFunction has a
// destructor and Invoke. StaticFunction wraps a free function, MemberFunction
// an object and one of its member functions. A Function holder owns the bound
// functor; while nothing is bound it invokes its own default, which does
// nothing and answers a value-initialised result.
template <class R, class... Args>
class IFunction {
 public:
  virtual ~IFunction() = default;
  virtual R Invoke(Args... args) = 0;
};

template <class R, class... Args>
class StaticFunction final : public IFunction<R, Args...> {
 public:
  using Pointer = R (*)(Args...);
  explicit StaticFunction(Pointer function) : function_(function) {}
  R Invoke(Args... args) override {
    if (function_ == nullptr) return R();
    return function_(std::forward<Args>(args)...);
  }

 private:
  Pointer function_;
};

template <class T, class R, class... Args>
class MemberFunction final : public IFunction<R, Args...> {
 public:
  using Pointer = R (T::*)(Args...);
  MemberFunction(T* object, Pointer function) : object_(object), function_(function) {}
  R Invoke(Args... args) override {
    if (object_ == nullptr || function_ == nullptr) return R();
    return (object_->*function_)(std::forward<Args>(args)...);
  }

 private:
  T* object_;
  Pointer function_;
};

template <class T, class R, class... Args>
class ConstMemberFunction final : public IFunction<R, Args...> {
 public:
  using Pointer = R (T::*)(Args...) const;
  ConstMemberFunction(const T* object, Pointer function) : object_(object), function_(function) {}
  R Invoke(Args... args) override {
    if (object_ == nullptr || function_ == nullptr) return R();
    return (object_->*function_)(std::forward<Args>(args)...);
  }

 private:
  const T* object_;
  Pointer function_;
};

// The holder: a (current, default) pair. Binding takes ownership of the new
// functor and deletes the previous one unless it is the default.
template <class R, class... Args>
class Function : private NonCopyable {
 public:
  using Interface = IFunction<R, Args...>;

  Function() = default;
  explicit Function(Interface* function) { Bind(function); }
  Function(R (*function)(Args...)) { Bind(function); }
  template <class T>
  Function(T* object, R (T::*function)(Args...)) {
    Bind(object, function);
  }
  ~Function() { Release(); }

  // Null binds the default again.
  void Bind(Interface* function) {
    if (function == current_) return;
    Release();
    current_ = function != nullptr ? function : &default_;
  }
  void Bind(R (*function)(Args...)) { Bind(new StaticFunction<R, Args...>(function)); }
  template <class T>
  void Bind(T* object, R (T::*function)(Args...)) {
    Bind(new MemberFunction<T, R, Args...>(object, function));
  }
  template <class T>
  void Bind(const T* object, R (T::*function)(Args...) const) {
    Bind(new ConstMemberFunction<T, R, Args...>(object, function));
  }
  void Reset() { Bind(static_cast<Interface*>(nullptr)); }

  R Invoke(Args... args) const { return current_->Invoke(std::forward<Args>(args)...); }
  R operator()(Args... args) const { return current_->Invoke(std::forward<Args>(args)...); }

  bool IsBound() const { return current_ != &default_; }
  Interface* Get() const { return current_; }
  Interface* GetDefault() const { return &default_; }

 private:
  class Default final : public Interface {
   public:
    R Invoke(Args...) override { return R(); }
  };

  void Release() {
    if (current_ != &default_) delete current_;
    current_ = &default_;
  }

  mutable Default default_;
  Interface* current_ = &default_;
};

// The fixed-arity names: FunctionN<R, A1, ..., AN> and its parts.
template <class R>
using IFunction0 = IFunction<R>;
template <class R, class A1>
using IFunction1 = IFunction<R, A1>;
template <class R, class A1, class A2>
using IFunction2 = IFunction<R, A1, A2>;
template <class R, class A1, class A2, class A3>
using IFunction3 = IFunction<R, A1, A2, A3>;
template <class R, class A1, class A2, class A3, class A4>
using IFunction4 = IFunction<R, A1, A2, A3, A4>;
template <class R, class A1, class A2, class A3, class A4, class A5>
using IFunction5 = IFunction<R, A1, A2, A3, A4, A5>;
template <class R, class A1, class A2, class A3, class A4, class A5, class A6>
using IFunction6 = IFunction<R, A1, A2, A3, A4, A5, A6>;
template <class R, class A1, class A2, class A3, class A4, class A5, class A6, class A7>
using IFunction7 = IFunction<R, A1, A2, A3, A4, A5, A6, A7>;
template <class R, class A1, class A2, class A3, class A4, class A5, class A6, class A7, class A8>
using IFunction8 = IFunction<R, A1, A2, A3, A4, A5, A6, A7, A8>;

template <class R>
using StaticFunction0 = StaticFunction<R>;
template <class R, class A1>
using StaticFunction1 = StaticFunction<R, A1>;
template <class R, class A1, class A2>
using StaticFunction2 = StaticFunction<R, A1, A2>;
template <class R, class A1, class A2, class A3>
using StaticFunction3 = StaticFunction<R, A1, A2, A3>;
template <class R, class A1, class A2, class A3, class A4>
using StaticFunction4 = StaticFunction<R, A1, A2, A3, A4>;
template <class R, class A1, class A2, class A3, class A4, class A5>
using StaticFunction5 = StaticFunction<R, A1, A2, A3, A4, A5>;
template <class R, class A1, class A2, class A3, class A4, class A5, class A6>
using StaticFunction6 = StaticFunction<R, A1, A2, A3, A4, A5, A6>;
template <class R, class A1, class A2, class A3, class A4, class A5, class A6, class A7>
using StaticFunction7 = StaticFunction<R, A1, A2, A3, A4, A5, A6, A7>;
template <class R, class A1, class A2, class A3, class A4, class A5, class A6, class A7, class A8>
using StaticFunction8 = StaticFunction<R, A1, A2, A3, A4, A5, A6, A7, A8>;

template <class T, class R>
using MemberFunction0 = MemberFunction<T, R>;
template <class T, class R, class A1>
using MemberFunction1 = MemberFunction<T, R, A1>;
template <class T, class R, class A1, class A2>
using MemberFunction2 = MemberFunction<T, R, A1, A2>;
template <class T, class R, class A1, class A2, class A3>
using MemberFunction3 = MemberFunction<T, R, A1, A2, A3>;
template <class T, class R, class A1, class A2, class A3, class A4>
using MemberFunction4 = MemberFunction<T, R, A1, A2, A3, A4>;
template <class T, class R, class A1, class A2, class A3, class A4, class A5>
using MemberFunction5 = MemberFunction<T, R, A1, A2, A3, A4, A5>;
template <class T, class R, class A1, class A2, class A3, class A4, class A5, class A6>
using MemberFunction6 = MemberFunction<T, R, A1, A2, A3, A4, A5, A6>;
template <class T, class R, class A1, class A2, class A3, class A4, class A5, class A6, class A7>
using MemberFunction7 = MemberFunction<T, R, A1, A2, A3, A4, A5, A6, A7>;
template <class T, class R, class A1, class A2, class A3, class A4, class A5, class A6, class A7, class A8>
using MemberFunction8 = MemberFunction<T, R, A1, A2, A3, A4, A5, A6, A7, A8>;

template <class R>
using Function0 = Function<R>;
template <class R, class A1>
using Function1 = Function<R, A1>;
template <class R, class A1, class A2>
using Function2 = Function<R, A1, A2>;
template <class R, class A1, class A2, class A3>
using Function3 = Function<R, A1, A2, A3>;
template <class R, class A1, class A2, class A3, class A4>
using Function4 = Function<R, A1, A2, A3, A4>;
template <class R, class A1, class A2, class A3, class A4, class A5>
using Function5 = Function<R, A1, A2, A3, A4, A5>;
template <class R, class A1, class A2, class A3, class A4, class A5, class A6>
using Function6 = Function<R, A1, A2, A3, A4, A5, A6>;
template <class R, class A1, class A2, class A3, class A4, class A5, class A6, class A7>
using Function7 = Function<R, A1, A2, A3, A4, A5, A6, A7>;
template <class R, class A1, class A2, class A3, class A4, class A5, class A6, class A7, class A8>
using Function8 = Function<R, A1, A2, A3, A4, A5, A6, A7, A8>;

}  // namespace Yorb::Misc
