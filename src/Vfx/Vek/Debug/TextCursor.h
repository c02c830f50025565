#pragma once

#include <cstdint>

#include "src/Math/Vector.h"
#include "src/Vfx/Vek/Debug/DebugText.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

// Where debug pages and control modules print their next line: each Print
// draws one shadowed line and moves down 16 pixels.
class TextCursor {
 public:
  static constexpr int kBufferSize = 4096;

  explicit TextCursor(ITextOutput* output = nullptr) : output_(output) {}

  void Reset() { Start(0, 0); }
  void Start(std::int32_t x, std::int32_t y);
  // printf-style; texts longer than 4095 characters are cut.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void SetColour(const TextColour& colour) { colour_ = colour; }
  void SetOutput(ITextOutput* output) { output_ = output; }

  std::int32_t originX() const { return originX_; }
  std::int32_t originY() const { return originY_; }
  std::int32_t x() const { return x_; }
  std::int32_t y() const { return y_; }
  const TextColour& colour() const { return colour_; }

 private:
  ITextOutput* output_;
  std::int32_t originX_ = 0;
  std::int32_t originY_ = 0;
  std::int32_t x_ = 0;
  std::int32_t y_ = 0;
  TextColour colour_ = kTextWhite;
};

// Position, rotation (Euler angles, radians) and scale of a control module.
struct Transform {
  Math::Vector position;
  Math::Vector rotation;
  Math::Vector scale;
};

// Rotation: the angles of rotation(first) x rotation(second); scale: the
// lane products; position: the lane sums (the second is not rotated).
void CombineTransforms(const Transform& first, const Transform& second, Transform& result);

// The debug player's clock record.
struct PlayerClock {
  static constexpr std::uint8_t kCountdownRunning = 0x01;
  std::int64_t total = 0;
  std::int64_t totalSinceStart = 0;
  std::int64_t countdown = 0;
  std::uint8_t flags = 0;

  void AdvanceClocks(std::int64_t ticks);
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
