#include "Application/Scene/Command/Window/DrawParamWriter.h"

#include <array>
#include <cstring>

namespace Application::Scene::Command::Window::DrawParam {

std::size_t DrawParamWriter::Begin(RecordKind kind, std::size_t size) {
  const std::size_t at = bytes_.size();
  bytes_.resize(at + size, 0);
  Put<std::uint32_t>(at, static_cast<std::uint32_t>(kind));
  return at;
}

void DrawParamWriter::Grow(std::size_t more) {
  const std::size_t wanted = bytes_.size() + more;
  bytes_.reserve(wanted > 2 * bytes_.capacity() ? wanted : 2 * bytes_.capacity());
}

template <typename T>
void DrawParamWriter::Put(std::size_t at, T value) {
  std::memcpy(bytes_.data() + at, &value, sizeof value);
}

void DrawParamWriter::DrawLine(float x1, float y1, float x2, float y2, const SColor& colour,
                               float thickness) {
  Record<kDrawLineSize> record(RecordKind::kDrawLine);
  record.PutRect(4, Rect{x1, y1, x2, y2});
  record.PutColour(20, colour);
  record.Put(36, thickness);
  Append(record);
}

void DrawParamWriter::DrawText(std::string_view text, const TextRecord& record) {
  using namespace TextField;
  const auto length = static_cast<std::uint32_t>(text.size());
  const std::size_t at = Begin(RecordKind::kDrawText, static_cast<std::size_t>(DrawTextSize(length)));
  const auto putColour = [this](std::size_t field, const SColor& colour) {
    Put(field, colour.r);
    Put(field + 4, colour.g);
    Put(field + 8, colour.b);
    Put(field + 12, colour.a);
  };
  putColour(at + kTextColour, record.textColour);
  putColour(at + kEdgeColour, record.edgeColour);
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
  Record<kPushTransformSize> record(RecordKind::kPushTransform);
  std::memcpy(record.bytes.data() + 4, matrix.m.data(), sizeof(float) * 16);
  Append(record);
}

void DrawParamWriter::PopTransform() {
  const Record<kPopTransformSize> record(RecordKind::kPopTransform);
  Append(record);
}

void DrawParamWriter::DrawImage(std::int32_t imageId, std::uint32_t mode, const Rect& dest,
                                const Rect& source, const SColor& colour) {
  Record<kDrawImageSize> record(RecordKind::kDrawImage);
  record.Put(4, imageId);
  record.Put(8, mode);
  record.PutRect(12, dest);
  record.PutRect(28, source);
  record.PutColour(44, colour);
  Append(record);
}

void DrawParamWriter::DrawImageWithMask(const Rect& dest, const Rect& source, const Rect& maskSource,
                                        const SColor& colour, std::int32_t imageId, std::int32_t maskId,
                                        std::uint32_t mode) {
  Record<kDrawImageWithMaskSize> record(RecordKind::kDrawImageWithMask);
  record.PutRect(4, dest);
  record.PutRect(20, source);
  record.PutRect(36, maskSource);
  record.PutColour(52, colour);
  record.Put(68, imageId);
  record.Put(72, maskId);
  record.Put(76, mode);
  Append(record);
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
