#include "Application/Scene/Command/Window/DrawParamWriter.h"

#include <cstring>

namespace Application::Scene::Command::Window::DrawParam {

std::size_t DrawParamWriter::Begin(RecordKind kind, std::size_t size) {
  const std::size_t at = bytes_.size();
  bytes_.resize(at + size, 0);
  Put<std::uint32_t>(at, static_cast<std::uint32_t>(kind));
  return at;
}

template <typename T>
void DrawParamWriter::Put(std::size_t at, T value) {
  std::memcpy(bytes_.data() + at, &value, sizeof value);
}

void DrawParamWriter::PutColour(std::size_t at, const SColor& colour) {
  Put(at, colour.r);
  Put(at + 4, colour.g);
  Put(at + 8, colour.b);
  Put(at + 12, colour.a);
}

void DrawParamWriter::PutRect(std::size_t at, const Rect& rect) {
  Put(at, rect.x);
  Put(at + 4, rect.y);
  Put(at + 8, rect.width);
  Put(at + 12, rect.height);
}

void DrawParamWriter::DrawRectangle(float x, float y, float width, float height, const SColor& colour) {
  const std::size_t at = Begin(RecordKind::kDrawRectangle, kDrawRectangleSize);
  PutRect(at + 4, Rect{x, y, width, height});
  PutColour(at + 20, colour);
}

void DrawParamWriter::DrawLine(float x1, float y1, float x2, float y2, const SColor& colour,
                               float thickness) {
  const std::size_t at = Begin(RecordKind::kDrawLine, kDrawLineSize);
  PutRect(at + 4, Rect{x1, y1, x2, y2});
  PutColour(at + 20, colour);
  Put(at + 36, thickness);
}

void DrawParamWriter::DrawText(std::string_view text, const TextRecord& record) {
  using namespace TextField;
  const auto length = static_cast<std::uint32_t>(text.size());
  const std::size_t at = Begin(RecordKind::kDrawText, static_cast<std::size_t>(DrawTextSize(length)));
  PutColour(at + kTextColour, record.textColour);
  PutColour(at + kEdgeColour, record.edgeColour);
  Put(at + kX, record.x);
  Put(at + kY, record.y);
  Put(at + kBoxWidth, record.boxWidth);
  Put(at + kBoxHeight, record.boxHeight);
  Put(at + kStyleFlags, record.styleFlags);
  Put(at + kRevealStart, record.revealStart);
  Put(at + kAttributeValue, record.attributeValue);
  Put(at + kRevealStep, record.revealStep);
  Put(at + kSizeCode, record.sizeCode);
  Put(at + kFontKind, record.fontKind);
  Put(at + kTextLength, length);
  Put(at + kElementInteger, record.elementInteger);
  Put(at + kRevealDelay, record.revealDelay);
  Put(at + kElementFloat, record.elementFloat);
  bytes_[at + kOwnColours] = record.ownColours ? 1 : 0;
  if (length != 0) std::memcpy(bytes_.data() + at + kText, text.data(), length);
}

void DrawParamWriter::PushTransform(const Matrix4& matrix) {
  const std::size_t at = Begin(RecordKind::kPushTransform, kPushTransformSize);
  std::memcpy(bytes_.data() + at + 4, matrix.m.data(), sizeof(float) * 16);
}

void DrawParamWriter::PopTransform() {
  Begin(RecordKind::kPopTransform, kPopTransformSize);
}

void DrawParamWriter::DrawImage(std::int32_t imageId, std::uint32_t mode, const Rect& dest,
                                const Rect& source, const SColor& colour) {
  const std::size_t at = Begin(RecordKind::kDrawImage, kDrawImageSize);
  Put(at + 4, imageId);
  Put(at + 8, mode);
  PutRect(at + 12, dest);
  PutRect(at + 28, source);
  PutColour(at + 44, colour);
}

void DrawParamWriter::DrawImageWithMask(const Rect& dest, const Rect& source, const Rect& maskSource,
                                        const SColor& colour, std::int32_t imageId, std::int32_t maskId,
                                        std::uint32_t mode) {
  const std::size_t at = Begin(RecordKind::kDrawImageWithMask, kDrawImageWithMaskSize);
  PutRect(at + 4, dest);
  PutRect(at + 20, source);
  PutRect(at + 36, maskSource);
  PutColour(at + 52, colour);
  Put(at + 68, imageId);
  Put(at + 72, maskId);
  Put(at + 76, mode);
}

void DrawParamWriter::PushColor(const SColor& colour) {
  const std::size_t at = Begin(RecordKind::kPushColor, kPushColorSize);
  PutColour(at + 4, colour);
}

void DrawParamWriter::PopColor() {
  Begin(RecordKind::kPopColor, kPopColorSize);
}

void DrawParamWriter::DrawingCommand(const void* payload, std::uint32_t size) {
  const std::size_t at = Begin(RecordKind::kDrawingCommand, kDrawingCommandHeaderSize + size);
  Put(at + 4, size);
  if (size != 0) std::memcpy(bytes_.data() + at + kDrawingCommandHeaderSize, payload, size);
}

void DrawParamWriter::Pause(std::uint32_t milliseconds) {
  std::uint8_t payload[16] = {};
  const std::uint32_t mode = kCommandPause;
  std::memcpy(payload, &mode, 4);
  std::memcpy(payload + 4, &milliseconds, 4);
  DrawingCommand(payload, sizeof payload);
}

void DrawParamWriter::FontColourCommand() {
  const std::uint32_t mode = kCommandFontColour;
  DrawingCommand(&mode, sizeof mode);
}

}  // namespace Application::Scene::Command::Window::DrawParam
