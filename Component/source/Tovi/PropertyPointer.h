#pragma once

#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/PropertyValueCore.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// A property that refers to another toolkit object and holds a counted
// reference on it, so that the object can be named by text while it is
// referred to. With `ownsTarget`, a target written through the property is
// deleted when it is replaced or when the property dies.
template <class T>
class PropertyPointer : public PropertyValueCore {
 public:
  PropertyPointer(DependencyObject& owner, const DependencyProperty& property, T* initial = nullptr,
                  bool ownsTarget = false, bool readOnly = false)
      : PropertyValueCore(owner, property, "Pointer", readOnly), target_(initial), ownsTarget_(ownsTarget) {
    AddReference(target_);
  }
  ~PropertyPointer() {
    ReleaseReference(target_);
    if (ownsTarget_ && targetSetHere_) {
      delete target_;
    }
  }

  T* Get() const { return target_; }

  bool Set(T* target, ValueSource source, bool notify = true) {
    if (target == target_) {
      return true;
    }
    DropPending();
    if (!Admit(source)) {
      return false;
    }
    T* previous = target_;
    const bool previousSetHere = targetSetHere_;
    target_ = target;
    targetSetHere_ = true;
    AddReference(target_);
    ReleaseReference(previous);
    Changed(notify);
    if (ownsTarget_ && previousSetHere) {
      delete previous;
    }
    return true;
  }

  // The text names a registered object of the class ("0x..."), else null.
  bool SetFromText(const Yorb::Misc::Utf8String& text, ValueSource source, bool notify = true) {
    Yorb::Misc::Utf8String resolved;
    if (ResolveText(text, resolved) == TextStep::kPending) {
      return true;
    }
    return Set(ObjectFromTextAs<T>(resolved.GetBuffer()), source, notify);
  }

  void GetText(Yorb::Misc::Utf8String& out) const { FormatObjectReference(target_, out); }

 private:
  T* target_;
  bool ownsTarget_;
  bool targetSetHere_ = false;
};

// A pointer property that refuses local writes; the toolkit sets it at the
// inherited level.
template <class T>
class PropertyPointerReadOnly2 final : public PropertyPointer<T> {
 public:
  PropertyPointerReadOnly2(DependencyObject& owner, const DependencyProperty& property, T* initial = nullptr,
                           bool ownsTarget = false)
      : PropertyPointer<T>(owner, property, initial, ownsTarget, true) {}
};

// A pointer to something outside the reference map (a markup document or
// node, a property record): neither counted nor owned. Its text is the
// address; since only registered objects may be named by text, a write
// from text accepts the empty text (null) alone.
template <class T>
class PropertyPointer3 : public PropertyValueCore {
 public:
  PropertyPointer3(DependencyObject& owner, const DependencyProperty& property, T* initial = nullptr,
                   bool readOnly = false)
      : PropertyValueCore(owner, property, "Pointer", readOnly), target_(initial) {}

  T* Get() const { return target_; }

  bool Set(T* target, ValueSource source, bool notify = true) {
    DropPending();
    if (!Admit(source)) {
      return false;
    }
    if (target == target_) {
      return true;
    }
    target_ = target;
    Changed(notify);
    return true;
  }

  bool SetFromText(const Yorb::Misc::Utf8String& text, ValueSource source, bool notify = true) {
    if (text.GetByteLength() != 0) {
      return false;
    }
    return Set(nullptr, source, notify);
  }

  void GetText(Yorb::Misc::Utf8String& out) const { FormatAddress(target_, out); }

 private:
  T* target_;
};

}  // namespace Tovi
