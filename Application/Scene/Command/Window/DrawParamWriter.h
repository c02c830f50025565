#pragma once

// Appends draw-parameter records to a buffer in the layouts the replay
// reads: the recording side of the command buffer (the main side's drawing
// context appends through these), also used by tests, tools and benchmarks.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "Application/Scene/Command/Window/DrawParamRecords.h"

namespace Application::Scene::Command::Window::DrawParam {

// The optional fields of a text record.
struct TextRecord {
  SColor textColour{0.0f, 0.0f, 0.0f, 1.0f};
  SColor edgeColour{0.0f, 0.0f, 0.0f, 0.0f};
  bool ownColours = false;
  float x = 0.0f, y = 0.0f;
  float boxWidth = 0.0f, boxHeight = 0.0f;
  std::uint32_t styleFlags = 0;
  std::uint64_t revealStart = 0;
  float attributeValue = 1.0f;
  std::int32_t revealStep = 0;
  std::int32_t revealDelay = 0;
  std::uint32_t sizeCode = 0;
  std::uint32_t fontKind = 0;
  std::int32_t elementInteger = 0;
  float elementFloat = 0.0f;
};

class DrawParamWriter {
 public:
  // The hot records (rectangles, colour pushes and pops) are inline: a
  // toolkit frame records thousands of them.
  void DrawRectangle(float x, float y, float width, float height, const SColor& colour) {
    Record<kDrawRectangleSize> record(RecordKind::kDrawRectangle);
    record.PutFour(4, x, y, width, height);
    record.PutFour(20, colour.r, colour.g, colour.b, colour.a);
    Append(record);
  }
  void DrawLine(float x1, float y1, float x2, float y2, const SColor& colour, float thickness = 1.0f);
  void DrawText(std::string_view text, const TextRecord& record);
  void PushTransform(const Matrix4& matrix);
  void PopTransform();
  void DrawImage(std::int32_t imageId, std::uint32_t mode, const Rect& dest, const Rect& source,
                 const SColor& colour = kWhite);
  void DrawImageWithMask(const Rect& dest, const Rect& source, const Rect& maskSource, const SColor& colour,
                         std::int32_t imageId, std::int32_t maskId, std::uint32_t mode = 0);
  void PushColor(const SColor& colour) {
    Record<kPushColorSize> record(RecordKind::kPushColor);
    record.PutFour(4, colour.r, colour.g, colour.b, colour.a);
    Append(record);
  }
  void PopColor() { Append(Record<kPopColorSize>(RecordKind::kPopColor)); }
  void Pause(std::uint32_t milliseconds);
  void FontColourCommand();
  // A control record with any payload.
  void DrawingCommand(const void* payload, std::uint32_t size);

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }
  void Clear() { bytes_.clear(); }

 private:
  std::size_t Begin(RecordKind kind, std::size_t size);
  template <typename T>
  void Put(std::size_t at, T value);
  // A record of fixed size built on the stack and appended in one copy,
  // instead of zero-filled in the list and then written field by field.
  template <std::size_t N>
  struct Record {
    explicit Record(RecordKind kind) { Put(0, static_cast<std::uint32_t>(kind)); }
    template <typename T>
    void Put(std::size_t at, T value) {
      std::memcpy(bytes.data() + at, &value, sizeof value);
    }
    void PutFour(std::size_t at, float a, float b, float c, float d) {
      const float values[4] = {a, b, c, d};
      std::memcpy(bytes.data() + at, values, sizeof values);
    }
    void PutColour(std::size_t at, const SColor& colour) {
      PutFour(at, colour.r, colour.g, colour.b, colour.a);
    }
    void PutRect(std::size_t at, const Rect& rect) { PutFour(at, rect.x, rect.y, rect.width, rect.height); }
    std::array<std::uint8_t, N> bytes{};
  };
  template <std::size_t N>
  void Append(const Record<N>& record) {
    // The growth is out of line, so the usual append (room left) is a
    // check and the record's stores, with no registers to save.
    if (bytes_.capacity() - bytes_.size() < N) [[unlikely]] {
      Grow(N);
    }
    bytes_.insert(bytes_.end(), record.bytes.begin(), record.bytes.end());
  }
  // Makes room for `more` bytes (the capacity at least doubles).
  void Grow(std::size_t more);

  std::vector<std::uint8_t> bytes_;
};

}  // namespace Application::Scene::Command::Window::DrawParam
