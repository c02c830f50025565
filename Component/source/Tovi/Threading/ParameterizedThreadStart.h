#pragma once

namespace Tovi::Threading {

// The call a toolkit thread runs once per start.
class ParameterizedThreadStartBase {
 public:
  ParameterizedThreadStartBase() = default;
  ParameterizedThreadStartBase(const ParameterizedThreadStartBase&) = delete;
  ParameterizedThreadStartBase& operator=(const ParameterizedThreadStartBase&) = delete;
  virtual ~ParameterizedThreadStartBase() = default;

  virtual void Invoke(int parameter) = 0;
};

// A member function of an object, called with the start's parameter.
template <class Owner>
class ParameterizedThreadStart final : public ParameterizedThreadStartBase {
 public:
  using Member = void (Owner::*)(int);

  ParameterizedThreadStart(Owner* object, Member member) : object_(object), member_(member) {}

  void Invoke(int parameter) override { (object_->*member_)(parameter); }

 private:
  Owner* object_;
  Member member_;
};

}  // namespace Tovi::Threading
