#include "src/Dw/Renderer/Context/CurrentDrawState.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

CurrentDrawState& GetCurrentDrawState() {
  static CurrentDrawState state;
  return state;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
