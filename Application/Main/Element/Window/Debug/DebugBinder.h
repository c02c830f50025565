#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element::Window::Debug {

class DebugControl;

// The model behind one debug item: the label its control shows and, for
// editable items, a copy of the value. Nothing is written to the edited
// object until a menu reads the copy back and does so.
class DebugBinder {
 public:
  explicit DebugBinder(const Yorb::Misc::Utf8String& label) : label_(label) {}
  DebugBinder(const DebugBinder&) = delete;
  DebugBinder& operator=(const DebugBinder&) = delete;
  virtual ~DebugBinder() = default;

  virtual void SetLabel(const Yorb::Misc::Utf8String& label) { label_ = label; }
  virtual const Yorb::Misc::Utf8String& GetLabel() const { return label_; }

  // The control that owns this binder; set by that control.
  DebugControl* GetControl() const { return control_; }
  void SetControl(DebugControl* control) { control_ = control; }

 private:
  Yorb::Misc::Utf8String label_;
  DebugControl* control_ = nullptr;
};

// A plain entry: a caption only.
class DebugLabelBinder : public DebugBinder {
 public:
  explicit DebugLabelBinder(const Yorb::Misc::Utf8String& label) : DebugBinder(label) {}
};

// A caption with a copy of one value.
template <class T>
class DebugBinderT : public DebugBinder {
 public:
  DebugBinderT(const Yorb::Misc::Utf8String& label, const T& value) : DebugBinder(label), value_(value) {}

  virtual void SetValue(const T& value) { value_ = value; }
  // The address stays the same for the binder's lifetime.
  virtual const T* GetValue() const { return &value_; }

 private:
  T value_;
};

extern template class DebugBinderT<Yorb::Misc::Utf8String>;
extern template class DebugBinderT<float>;
extern template class DebugBinderT<int>;

// One choice out of a list of labels; the value is the chosen index.
class DebugLabelSpinBinder : public DebugBinderT<int> {
 public:
  DebugLabelSpinBinder(const Yorb::Misc::Utf8String& label, int index,
                       std::vector<Yorb::Misc::Utf8String> labels)
      : DebugBinderT<int>(label, index), labels_(std::move(labels)) {}

  const std::vector<Yorb::Misc::Utf8String>& GetLabels() const { return labels_; }
  // A copy of the label at the index, clamped into the list; empty for an
  // empty list.
  Yorb::Misc::Utf8String GetCurrentLabel() const;

 private:
  std::vector<Yorb::Misc::Utf8String> labels_;
};

}  // namespace Application::Main::Element::Window::Debug
