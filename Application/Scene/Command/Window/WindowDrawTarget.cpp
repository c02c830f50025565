#include "Application/Scene/Command/Window/WindowDrawTarget.h"

#include "Component/source/Draw/PrimitiveBatcher.h"
#include "src/Math/Matrix.h"

namespace Application::Scene::Command::Window {

namespace Batcher = Component::Draw::PrimitiveBatcher;

void BatcherDrawTarget::SetTransform(const Matrix4& matrix) {
  YORB::Ulka::Engine::Math::Matrix engine;
  engine.Load(matrix.m.data());
  Batcher::SetState(engine);
}

void BatcherDrawTarget::Flush() {
  Batcher::Flush();
}

void BatcherDrawTarget::DrawRect(const Rect& dest, const Rect& source, const SColor& colour,
                                 const TextureObject* texture) {
  Batcher::DrawRect(dest, source, colour, texture);
}

void BatcherDrawTarget::DrawTiledRect(const Rect& dest, const Rect& source, const SColor& colour,
                                      const TextureObject* texture) {
  Batcher::DrawTiledRect(dest, source, colour, texture);
}

void BatcherDrawTarget::DrawRectOffset(const Rect& dest, const Rect& source, const SColor& colour,
                                       const TextureObject* texture, float* offset) {
  Batcher::DrawRectOffset(dest, source, colour, texture, offset);
}

void BatcherDrawTarget::DrawTiledRectOffset(const Rect& dest, const Rect& source, const SColor& colour,
                                            const TextureObject* texture, float* offset) {
  Batcher::DrawTiledRectOffset(dest, source, colour, texture, offset);
}

void BatcherDrawTarget::DrawTexture(const Rect& dest, const SColor& colour, const TextureObject* texture) {
  Batcher::DrawTexture(dest, colour, texture);
}

void BatcherDrawTarget::DrawMaskedRect(const Rect& dest, const Rect& source, const SColor& colour,
                                       const TextureObject* texture, const TextureObject* mask,
                                       const Rect& maskSource) {
  Batcher::DrawMaskedRect(dest, source, colour, texture, mask, maskSource);
}

void BatcherDrawTarget::DrawGradient(const Rect& dest, const SColor* colours, std::int32_t mode) {
  Batcher::DrawGradient(dest, colours, mode);
}

void BatcherDrawTarget::DrawLine(const LinePoint& from, const LinePoint& to) {
  const float a[6] = {from.x, from.y, from.colour.r, from.colour.g, from.colour.b, from.colour.a};
  const float b[6] = {to.x, to.y, to.colour.r, to.colour.g, to.colour.b, to.colour.a};
  Batcher::DrawLine(a, b);
}

void BatcherDrawTarget::SetLinearFilter(bool linear) {
  Batcher::SetFilter(linear ? 1 : 0);
}

void BatcherDrawTarget::SetEdgeColour(const SColor& colour) {
  Batcher::SetTextShadowColor(colour.r, colour.g, colour.b);
}

void BatcherDrawTarget::SetScissor(bool on, std::int32_t left, std::int32_t top, std::int32_t right,
                                   std::int32_t bottom) {
  Batcher::SetScissor(on, left, top, right, bottom);
}

void BatcherDrawTarget::Set3DMode(bool on) {
  Batcher::Flush();
  Batcher::SetWorldMode(on);
}

void BatcherDrawTarget::SetAnchor(const float* position) {
  Batcher::SetWorldAnchor(position);
}

void BatcherDrawTarget::SetDepthTest(bool on) {
  Batcher::SetDepthMode(on ? 1 : 0);
}

void BatcherDrawTarget::SetAdditiveBlend(bool additive) {
  Batcher::SetBlendMode(additive ? 1 : 0);
}

}  // namespace Application::Scene::Command::Window
