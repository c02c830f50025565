#include "src/Vfx/Vek/Debug/TextCursor.h"

#include <cstdarg>
#include <cstdio>

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

void TextCursor::Start(std::int32_t x, std::int32_t y) {
  originX_ = x_ = x;
  originY_ = y_ = y;
  colour_ = kTextWhite;
}

void TextCursor::Print(const char* format, ...) {
  char buffer[kBufferSize];
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  if (written < 0) buffer[0] = '\0';
  DrawShadowedTextColoured(output_, x_, y_, buffer, colour_);
  y_ += kDebugLineHeight;
}

void CombineTransforms(const Transform& first, const Transform& second, Transform& result) {
  Math::Vector a = first.rotation;
  Math::Vector b = second.rotation;
  a.w = 0.0f;
  b.w = 0.0f;
  Math::Matrix ma{};
  Math::Matrix mb{};
  ma.SetRotation(a);
  mb.SetRotation(b);
  Math::Matrix product{};
  mb.Multiply(product, ma);  // first x second
  Math::Vector angles{};
  product.GetRotation(angles);
  const Math::Vector scale{first.scale.x * second.scale.x, first.scale.y * second.scale.y,
                           first.scale.z * second.scale.z, first.scale.w * second.scale.w};
  const Math::Vector position{first.position.x + second.position.x, first.position.y + second.position.y,
                              first.position.z + second.position.z, first.position.w + second.position.w};
  result.rotation = angles;
  result.scale = scale;
  result.position = position;
}

void PlayerClock::AdvanceClocks(std::int64_t ticks) {
  total += ticks;
  totalSinceStart += ticks;
  if ((flags & kCountdownRunning) != 0 && countdown != 0) countdown += ticks;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
