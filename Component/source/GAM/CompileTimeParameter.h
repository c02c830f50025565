#pragma once

// One typed parameter of a record: the object holds only its value; id,
// name and type code are constants of the class.

#include <cstdint>

#include "Component/source/GAM/Parameter.h"
#include "Component/source/GAM/ValueTraits.h"

namespace Component::GAM {

// Assignment policy: a plain copy of the value.
template <class T>
struct DecoratorSimpleAssign {
  static void Assign(T& target, const T& source) { target = source; }
};

template <int Id, const char* Name, class T, class Decorator = DecoratorSimpleAssign<T>>
class CompileTimeParameter : public ParameterBase {
 public:
  using ValueType = T;
  using Traits = ValueTraits<T>;
  static constexpr int kId = Id;
  static constexpr int kType = Traits::kCode;

  bool IsChainEnd() const override { return false; }
  bool IsForwarding() const override { return false; }
  int GetId() const override { return Id; }
  int GetType() const override { return kType; }
  int GetElementType() const override { return Traits::kElementType; }
  Yorb::Misc::Utf8String GetName() const override { return Yorb::Misc::Utf8String(Name); }
  void* GetValuePointer() override { return &value_; }
  ParameterBase& Assign(const void* source) override {
    if (source != nullptr) Decorator::Assign(value_, *static_cast<const T*>(source));
    return *this;
  }
  std::uint32_t GetSize() const override { return Traits::Size(value_); }
  std::uint32_t GetCount() const override { return Traits::Count(value_); }
  ParameterBase* Clone() const override { return new CompileTimeParameter(*this); }
  ParameterBase* Create() const override { return new CompileTimeParameter(); }
  void Clear() override { Traits::Reset(value_); }
  Yorb::Misc::Utf8String ToText() const override {
    Yorb::Misc::Utf8String text;
    AppendValueText(text);
    return text;
  }
  ParameterBase* FindById(int /*id*/) override { return nullptr; }
  ParameterBase* GetByIndex(std::uint32_t /*index*/) override { return this; }
  std::uint32_t GetSerializedSize() const override { return Traits::SerializedSize(value_); }
  std::uint8_t* Serialize(std::uint8_t* out, std::uint32_t capacity, bool /*returnStart*/) const override {
    const std::uint32_t written = WriteValue(out, capacity);
    return written == 0 ? nullptr : out + written;
  }
  const std::uint8_t* Deserialize(const std::uint8_t* in, std::uint32_t capacity,
                                  bool /*returnStart*/) override {
    const std::uint32_t read = ReadValue(in, capacity);
    return read == 0 ? nullptr : in + read;
  }

  T* GetValue() { return &value_; }
  const T& Value() const { return value_; }
  CompileTimeParameter& SetValue(const T& value) {
    Decorator::Assign(value_, value);
    return *this;
  }

  // The chunk code's direct paths (no virtual call per value).
  std::uint32_t WriteValue(std::uint8_t* out, std::uint64_t room) const {
    return Traits::Write(out, room, value_);
  }
  std::uint32_t ReadValue(const std::uint8_t* in, std::uint64_t remaining) {
    return Traits::Read(in, remaining, value_);
  }
  void AppendValueText(Yorb::Misc::Utf8String& out) const { Traits::Text(out, value_); }

 private:
  T value_{};
};

}  // namespace Component::GAM
