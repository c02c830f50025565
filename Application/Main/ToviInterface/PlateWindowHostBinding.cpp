#include "Application/Main/ToviInterface/PlateWindowHostBinding.h"

#include <array>

#include "Application/Main/ToviInterface/TalmereToviInterface.h"
#include "Component/source/Tovi/FrameworkElement.h"

namespace Application::Main::ToviInterface {

void PlateWindowHostBinding::BindWindowToSceneElement(::Tovi::FrameworkElement& root, std::uint32_t owner,
                                                      std::string_view attachName, const float* offset,
                                                      std::uint32_t flags) {
  std::array<float, 4> place{};
  if (offset != nullptr) place = {offset[0], offset[1], offset[2], offset[3]};
  static_cast<void>(
      host_.BindWindowToSceneElement(root, owner, attachName, offset != nullptr ? &place : nullptr, flags));
}

void PlateWindowHostBinding::SendFollowElement(std::uint32_t owner, ::Tovi::FrameworkElement& root) {
  // The window's actor goes under the character's: the packet is the
  // window element's, and it names the character.
  const std::uint32_t window = TalmereToviInterface::GetWindowElementId(root);
  if (window != 0) static_cast<void>(host_.SendFollowElement(window, owner));
}

void PlateWindowHostBinding::SetWindowAttachName(::Tovi::FrameworkElement& root,
                                                 std::string_view attachName) {
  static_cast<void>(host_.SetWindowAttachName(root, attachName));
}

}  // namespace Application::Main::ToviInterface
