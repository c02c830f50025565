#pragma once

// The characters' plate windows over the program's toolkit host: a name
// plate or damage plate window is hung on its character through the
// window's drawing context (the character's id, the attach point, the
// offset, the anchor flags) and follows it by a follow packet to the
// window's own element. Main thread only.

#include <cstdint>
#include <string_view>

#include "Application/Main/Element/DamagePlateForm.h"
#include "Application/Main/Element/PlateWindowBinding.h"

namespace Application::Main::ToviInterface {

class TalmereToviInterface;

class PlateWindowHostBinding final : public Element::PlateWindowBinding {
 public:
  // The host must outlive the binding.
  explicit PlateWindowHostBinding(TalmereToviInterface& host) : host_(host), damageWindows_(this) {}
  PlateWindowHostBinding(const PlateWindowHostBinding&) = delete;
  PlateWindowHostBinding& operator=(const PlateWindowHostBinding&) = delete;

  // Nothing when the window has no context of the host (no host, or the
  // host is shutting down).
  void BindWindowToSceneElement(::Tovi::FrameworkElement& root, std::uint32_t owner,
                                std::string_view attachName, const float* offset,
                                std::uint32_t flags) override;
  // A follow packet to the window's element naming the character; nothing
  // when the window has no element of the host.
  void SendFollowElement(std::uint32_t owner, ::Tovi::FrameworkElement& root) override;
  void SetWindowAttachName(::Tovi::FrameworkElement& root, std::string_view attachName) override;

  // The damage plates' windows from the process's form, bound through this.
  Element::DamagePlateForm& GetDamagePlateWindows() { return damageWindows_; }

 private:
  TalmereToviInterface& host_;
  Element::DamagePlateForm damageWindows_;
};

}  // namespace Application::Main::ToviInterface
