#pragma once

#include <type_traits>
#include <utility>

#include "Component/source/Tovi/PropertyValueCore.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// A value slot of one class's table: after a notified write that changed the
// value, the class's own handling runs by property id (the owner's virtual
// OnPropertyChanged ran first, inside the value's write). `RecordOf` is the
// class's id-to-record look-up and `Changed` its handler; both may be private
// members, since the class names them where it declares its slots.
template <class Owner, class Id, auto RecordOf, auto Changed, class Value>
class ClassValueSlot : public Value {
 public:
  template <class... Args>
  ClassValueSlot(Owner& owner, Id id, Args&&... args)
      : Value(owner, RecordOf(id), std::forward<Args>(args)...), owner_(owner), id_(id) {}

  template <class T>
  bool Set(const T& value, ValueSource source, bool notify = true) {
    const auto before = Snapshot();
    if (!Value::Set(value, source, notify)) {
      return false;
    }
    AfterWrite(before, notify);
    return true;
  }
  // A typed write that tells no one, for an owner that runs the change's
  // consequences itself. The value's own equality decides, without a
  // virtual call: the slot keeps it.
  enum class Untold { kRefused, kEqual, kChanged };
  template <class T>
  Untold WriteUntold(const T& value, ValueSource source) {
    using Result = decltype(this->WriteKnowingEquality(value, source, false));
    const Result result = this->WriteKnowingEquality(value, source, this->Value::Equals(value));
    return result == Result::kRefused ? Untold::kRefused
           : result == Result::kEqual ? Untold::kEqual
                                      : Untold::kChanged;
  }
  bool SetFromText(const Yorb::Misc::Utf8String& text, ValueSource source, bool notify = true) {
    const auto before = Snapshot();
    if (!Value::SetFromText(text, source, notify)) {
      return false;
    }
    AfterWrite(before, notify);
    return true;
  }

 private:
  auto Snapshot() const {
    using Stored = std::remove_cvref_t<decltype(this->Get())>;
    return Stored(this->Get());
  }
  template <class Stored>
  void AfterWrite(const Stored& before, bool notify) {
    bool changed = false;
    if constexpr (requires { this->Equals(before); }) {
      changed = !this->Equals(before);
    } else {
      changed = !(this->Get() == before);
    }
    if (changed && notify) {
      (owner_.*Changed)(id_);
    }
  }

  Owner& owner_;
  Id id_;
};

}  // namespace Tovi
