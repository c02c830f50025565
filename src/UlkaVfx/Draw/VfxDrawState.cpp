#include "src/UlkaVfx/Draw/VfxDrawState.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

VfxDrawState& VfxDrawState::Instance() {
  static VfxDrawState state;
  return state;
}

void VfxDrawState::Reset() {
  *this = VfxDrawState{};
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
