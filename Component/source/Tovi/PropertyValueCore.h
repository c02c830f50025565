#pragma once

#include <cstdint>

#include "Component/source/Tovi/DependencyProperty.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// The source rule on a state byte: read-only refuses a local write, an
// inherited write needs the inherited bit (unless read-only), a local write
// clears it; other sources pass. Answers whether the write goes on.
inline bool AdmitWrite(std::uint8_t& state, ValueSource source) {
  if (source == Local) {
    if ((state & kStateReadOnly) != 0) {
      return false;
    }
    state &= static_cast<std::uint8_t>(~kStateInherited);
    return true;
  }
  return source != Inherited || (state & kStateReadOnly) != 0 || (state & kStateInherited) != 0;
}
// The initial state byte of a value of `property`.
std::uint8_t InitialValueState(const DependencyProperty& property, bool readOnly);
// Fills the record's value type name (and its kind code) on first use.
void RecordValueType(const DependencyProperty& property, const char* typeName);

// The one write rule of every value slot, apart from the typed store.
class PropertyValueCore {
 public:
  std::uint8_t GetState() const { return state_; }
  const DependencyProperty& GetProperty() const { return *property_; }
  bool IsReadOnly() const { return (state_ & kStateReadOnly) != 0; }

 protected:
  PropertyValueCore(DependencyObject& owner, const DependencyProperty& property, const char* typeName,
                    bool readOnly);
  PropertyValueCore(const PropertyValueCore&) = delete;
  PropertyValueCore& operator=(const PropertyValueCore&) = delete;
  ~PropertyValueCore() = default;

  enum class TextStep { kPending, kGoOn };
  // A text write's first step: a text starting with '@' (or any text while
  // a reference is pending) is resolved; kPending means the reference waits
  // and the write is done. Otherwise `resolved` holds the text to parse.
  TextStep ResolveText(const Yorb::Misc::Utf8String& text, Yorb::Misc::Utf8String& resolved);
  // A typed write's first step: a pending reference is dropped. The test
  // stays inline: nearly every write has nothing pending.
  void DropPending() {
    if ((state_ & kStatePendingReference) != 0) {
      ForgetPendingReference();
    }
  }
  // The source rule: read-only refuses local writes, inherited writes need
  // the inherited bit, a local write clears it.
  bool Admit(ValueSource source) { return AdmitWrite(state_, source); }
  // After a changed value was stored: the modified bit and the notification.
  void Changed(bool notify) {
    state_ |= kStateModified;
    if (notify) {
      RaiseChanged();
    }
  }
  // Tells the owner of the change (flags from its override when it has one).
  void RaiseChanged();

  DependencyObject& owner_;
  const DependencyProperty* property_;
  std::uint8_t state_ = 0;

 private:
  // The rare part of DropPending: the owner forgets the reference.
  void ForgetPendingReference();
};

}  // namespace Tovi
