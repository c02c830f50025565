#pragma once

#include <cstdint>
#include <typeinfo>
#include <utility>

namespace Yorb::Misc {

// Reference-counted holders of a value of any type, tagged with the type,
// for opaque user data passed through code that does not know the type.
// A reader checks the type before it uses the value.
class AnyType {
 public:
  class HolderInterface {
   public:
    virtual ~HolderInterface() = default;
    virtual const std::type_info& GetType() const = 0;
    virtual void Retain() = 0;
    // At zero references the holder deletes itself.
    virtual void Release() = 0;
  };

  template <class T>
  class Holder final : public HolderInterface {
   public:
    // Starts with one reference.
    explicit Holder(T value) : value_(std::move(value)) {}
    const std::type_info& GetType() const override { return typeid(T); }
    void Retain() override { ++refCount_; }
    void Release() override {
      if (--refCount_ == 0) delete this;
    }
    T& Get() { return value_; }
    std::uint32_t GetRefCount() const { return refCount_; }

   private:
    ~Holder() override = default;
    T value_;
    std::uint32_t refCount_ = 1;
  };

  // The held value when the holder holds a T, else null.
  template <class T>
  static T* Get(HolderInterface* holder) {
    if (holder == nullptr || holder->GetType() != typeid(T)) return nullptr;
    return &static_cast<Holder<T>*>(holder)->Get();
  }
};

}  // namespace Yorb::Misc
