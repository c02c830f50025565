#pragma once

// The name plate over a character: a toolkit window parsed from the
// name-plate form (two labels, four icons, a gauge), attached to the
// character's model once its actor reports the appearance ready, following
// an attach point that the character's main status picks. The form's bytes
// are read once per process; each plate parses them again. A form that is
// missing, unreadable or without a root makes no plate: the character goes
// on without one.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Application/Main/Element/NamePlateInterface.h"
#include "Application/Main/Element/PlateWindowBinding.h"

namespace Tovi {
class FrameworkElement;
namespace Markup {
class XamlControlContainer;
}
}  // namespace Tovi

namespace Application::Main::Element {

class NamePlate : public NamePlateInterface {
 public:
  static constexpr const char* kFormPath = "\\system\\ingame\\NamePlateWidget.form";
  static constexpr std::uint32_t kAttachFlags = 5;

  // The process's form bytes, read on first use (empty when unreadable).
  static const std::vector<char>& FormBytes();
  // A plate for the owner from the form bytes; null when they give no
  // window with a root.
  static std::unique_ptr<NamePlate> Create(std::uint32_t owner, const std::vector<char>& form,
                                           PlateWindowBinding* binding);
  ~NamePlate() override;

  void SetLabelText(std::int32_t label, std::string_view text) override;
  void SetLabelColor(std::int32_t label, float red, float green, float blue, float alpha) override;
  Tovi::Media::Color GetLabelColor(std::int32_t label) const override;
  void SetIcon(std::int32_t icon, std::int32_t position, std::int32_t iconId) override;
  void SetGauge(std::uint32_t gauge, std::int32_t value) override;
  void SetVisible(bool visible) override;
  bool IsVisible() const override;
  void SetAttachName(std::string_view name) override;
  void Attach() override;

  Tovi::Markup::XamlControlContainer& GetForm() const { return *form_; }

 private:
  NamePlate(std::uint32_t owner, std::unique_ptr<Tovi::Markup::XamlControlContainer> form,
            Tovi::FrameworkElement& root, PlateWindowBinding* binding);
  template <class T>
  T* Find(const char* name) const;

  std::unique_ptr<Tovi::Markup::XamlControlContainer> form_;
  Tovi::FrameworkElement& root_;
  std::uint32_t owner_;
  PlateWindowBinding* binding_;
};

}  // namespace Application::Main::Element
