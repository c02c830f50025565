#include "src/Dw/Renderer/Context/CurrentDrawState.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

void CurrentDrawState::ResetMaterialMemo() {
  currentMaterial = nullptr;
  committedPixelProgram = nullptr;
  committedVertexProgram = nullptr;
  spare = 0;
  shadowStateDirty = true;
  texturesChanged = true;
}

CurrentDrawState& GetCurrentDrawState() {
  static CurrentDrawState state;
  return state;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
