#include "src/Dw/Renderer/Core/DrawTag.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

void DrawTag::Draw(DrawContext&) {}

void DrawTag::DrawPrepass(DrawContext&) {}

std::int32_t DrawTag::GetDepthKey(const Math::Matrix& matrix, float scale) const {
  float position[4];
  GetPosition(position);
  Math::Vector p{position[0], position[1], position[2], position[3]};
  Math::Vector out;
  matrix.TransformPoint(out, p);
  return static_cast<std::int32_t>(static_cast<double>(out.z) * static_cast<double>(scale));
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
