#pragma once

#include <cstdint>
#include <cstring>

namespace YORB::Ulka::Engine::Vfx::VekControl {

// One argument or result word of a control command. The words held 32 bits
// where addresses were 32 bits; here a word is eight bytes so that an address
// fits, and floats, integers, bytes and addresses are written and read
// through memcpy of the leading bytes.
class ControlWord {
 public:
  ControlWord() = default;

  static ControlWord FromInt(std::int64_t value) { return Make(value); }
  static ControlWord FromFloat(float value) { return Make(value); }
  static ControlWord FromPointer(const void* value) { return Make(value); }

  void SetInt(std::int64_t value) { Put(value); }
  void SetFloat(float value) { Put(value); }
  void SetByte(std::uint8_t value) { Put(value); }
  void SetPointer(const void* value) { Put(value); }

  std::int64_t Int() const { return Get<std::int64_t>(); }
  float Float() const { return Get<float>(); }
  std::uint8_t Byte() const { return Get<std::uint8_t>(); }
  template <class T>
  T* Pointer() const {
    return static_cast<T*>(Get<void*>());
  }

 private:
  template <class T>
  static ControlWord Make(T value) {
    ControlWord word;
    word.Put(value);
    return word;
  }
  template <class T>
  void Put(T value) {
    bits_ = 0;
    std::memcpy(&bits_, &value, sizeof(T));
  }
  template <class T>
  T Get() const {
    T value;
    std::memcpy(&value, &bits_, sizeof(T));
    return value;
  }

  std::uint64_t bits_ = 0;
};

// The record handed to a module's command function: a code, then up to three
// words whose meaning the code gives (arguments, or result slots the module
// fills in; the sender presets the result slots).
struct ControlCommand {
  static constexpr int kWordCount = 3;

  std::int32_t code = 0;
  ControlWord words[kWordCount];
};

// The record an effect hands to the event functions of its controls' modules
// (modules whose event mask has bit `number`).
enum class EffectEventNumber : std::int32_t {
  ActorsChanged = 0,      // no value
  DefinitionChanged = 1,  // the value handed to the effect
  Visibility = 2,         // value 1 when the effect became hidden, 0 when shown again
};
struct EffectEvent {
  std::int32_t number = 0;
  std::int32_t value = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::VekControl
