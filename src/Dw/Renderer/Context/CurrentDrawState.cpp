#include "src/Dw/Renderer/CurrentDrawState.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

CurrentDrawState& GetCurrentDrawState() {
  static CurrentDrawState state;
  return state;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
