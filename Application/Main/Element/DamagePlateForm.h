#pragma once

// The damage plate's windows parsed from the damage-plate form: each window
// shows a result's icon, colours and three texts and starts the form's
// animation command for it, and follows its character through the host's
// window binding. The form's bytes are read once per process; a form that
// is missing or without a root makes no window.

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Main/Element/DamagePlate.h"

namespace Application::Main::Element {

class PlateWindowBinding;

class DamagePlateForm : public DamagePlateWindowMaker {
 public:
  static constexpr const char* kFormPath = "\\system\\ingame\\DamagePlateWidget.form";

  // The process's form bytes, read on first use (empty when unreadable).
  static const std::vector<char>& FormBytes();

  // The process's form without a window binding: its windows show where
  // they lie and do not follow their character.
  static DamagePlateForm& ForProcess();

  // Windows from the process's form (read at the first window made), bound
  // through `binding` (none: not bound).
  explicit DamagePlateForm(PlateWindowBinding* binding) : form_(nullptr), binding_(binding) {}
  DamagePlateForm(const std::vector<char>& form, PlateWindowBinding* binding)
      : form_(&form), binding_(binding) {}
  bool CanShow() const override;
  std::unique_ptr<DamagePlateWindow> Make(std::uint32_t ownerId) override;

 private:
  // Null: the process's form bytes.
  const std::vector<char>* form_;
  PlateWindowBinding* binding_;
};

}  // namespace Application::Main::Element
