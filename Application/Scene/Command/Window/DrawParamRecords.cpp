#include "Application/Scene/Command/Window/DrawParamRecords.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Application/Scene/Command/Window/WindowDrawTarget.h"
#include "Application/Scene/Command/Window/WindowTextures.h"

namespace Application::Scene::Command::Window::DrawParam {

namespace {

template <typename T>
T Read(std::span<const std::uint8_t> record, std::size_t at) {
  T value;
  std::memcpy(&value, record.data() + at, sizeof value);
  return value;
}

template <typename T>
void Write(std::span<std::uint8_t> record, std::size_t at, T value) {
  std::memcpy(record.data() + at, &value, sizeof value);
}

SColor ReadColour(std::span<const std::uint8_t> record, std::size_t at) {
  return SColor{Read<float>(record, at), Read<float>(record, at + 4), Read<float>(record, at + 8),
                Read<float>(record, at + 12)};
}

Rect ReadRect(std::span<const std::uint8_t> record, std::size_t at) {
  return Rect{Read<float>(record, at), Read<float>(record, at + 4), Read<float>(record, at + 8),
              Read<float>(record, at + 12)};
}

std::uint64_t FixedSize(RecordKind kind) {
  switch (kind) {
    case RecordKind::kDrawRectangle:
      return kDrawRectangleSize;
    case RecordKind::kDrawLine:
      return kDrawLineSize;
    case RecordKind::kPushTransform:
      return kPushTransformSize;
    case RecordKind::kPopTransform:
      return kPopTransformSize;
    case RecordKind::kDrawImage:
      return kDrawImageSize;
    case RecordKind::kDrawImageWithMask:
      return kDrawImageWithMaskSize;
    case RecordKind::kPushColor:
      return kPushColorSize;
    case RecordKind::kPopColor:
      return kPopColorSize;
    case RecordKind::kDrawText:
      return kDrawTextHeaderSize;
    case RecordKind::kDrawingCommand:
      return kDrawingCommandHeaderSize;
  }
  return 0;
}

// Marks a record refused: the replay of every later frame passes it by
// without a word (the line is written once, where the record was refused).
void Refuse(std::span<std::uint8_t> record, std::size_t markAt, const char* why) {
  std::fprintf(stderr, "window draw record refused: %s\n", why);
  Write<std::uint32_t>(record, markAt, kRefusedRecord);
}

// A box edge as the font takes it: a whole number of pixels that an int32
// holds; false for an edge that is no number or lies past that range.
bool BoxEdge(float edge, std::int32_t& out) {
  constexpr float kIntRange = 2147483648.0f;  // 2^31
  if (!(edge > -kIntRange && edge < kIntRange)) return false;
  out = static_cast<std::int32_t>(edge);
  return true;
}

void LoadTransform(DrawParamContext& c) {
  c.target->SetTransform(c.stacks->matrices.Top());
}

void DrawRectangle(std::span<const std::uint8_t> r, DrawParamContext& c) {
  SColor colour = ReadColour(r, 20);
  const SColor& fromFont = c.stacks->fontColours.Top().text;
  if (colour.r == kFromFontColour) colour.r = fromFont.r;
  if (colour.g == kFromFontColour) colour.g = fromFont.g;
  if (colour.b == kFromFontColour) colour.b = fromFont.b;
  if (colour.a == kFromFontColour) colour.a = fromFont.a;
  c.target->DrawRect(ReadRect(r, 4), Rect{0, 0, 0, 0}, Modulate(colour, c.colour), nullptr);
}

void DrawLine(std::span<const std::uint8_t> r, DrawParamContext& c) {
  const SColor colour = Modulate(ReadColour(r, 20), c.colour);
  c.target->DrawLine(LinePoint{Read<float>(r, 4), Read<float>(r, 8), colour},
                     LinePoint{Read<float>(r, 12), Read<float>(r, 16), colour});
}

void DrawText(std::span<std::uint8_t> r, DrawParamContext& c) {
  using namespace TextField;
  std::uint64_t start = Read<std::uint64_t>(r, kRevealStart);
  if (start == 0) {
    start = c.now;
    Write<std::uint64_t>(r, kRevealStart, start);
  }
  const std::uint64_t elapsed = c.now - start;
  std::int64_t limit;
  if (elapsed > static_cast<std::uint64_t>(kRevealLimitMax)) {
    limit = kRevealLimitMax;
  } else {
    limit = static_cast<std::int64_t>(elapsed) - Read<std::int32_t>(r, kRevealDelay);
  }
  const std::uint32_t length = Read<std::uint32_t>(r, kTextLength);
  if (c.fonts == nullptr || Read<std::uint32_t>(r, kFontKind) == kRefusedRecord) return;
  std::int32_t boxWidth = 0, boxHeight = 0;
  if (!BoxEdge(Read<float>(r, kBoxWidth), boxWidth) || !BoxEdge(Read<float>(r, kBoxHeight), boxHeight)) {
    Refuse(r, kFontKind, "a text box edge is not a number of pixels an int32 holds");
    return;
  }
  WindowFont* font = c.fonts->GetFont(Read<std::uint32_t>(r, kFontKind), Read<std::uint32_t>(r, kSizeCode));
  if (font == nullptr || limit < 0 || length == 0 || !font->IsReady(true)) return;

  c.target->SetLinearFilter(true);
  const bool own = r[kOwnColours] != 0;
  const FontColor& inherited = c.stacks->fontColours.Top();
  const SColor edge = Modulate(own ? ReadColour(r, kEdgeColour) : inherited.edge, c.colour);
  c.target->SetEdgeColour(edge);
  const SColor text = Modulate(own ? ReadColour(r, kTextColour) : inherited.text, c.colour);

  MatrixStack& matrices = c.stacks->matrices;
  matrices.PushCopy();
  const float x = Read<float>(r, kX), y = Read<float>(r, kY);
  if (x != 0.0f || y != 0.0f) matrices.Multiply(Matrix4::Translation(x, y, 0.0f));
  LoadTransform(c);

  TextDrawParameter parameter;
  parameter.styleFlags = Read<std::uint32_t>(r, kStyleFlags);
  parameter.textColour = text;
  parameter.elementFloat = Read<float>(r, kElementFloat);
  parameter.attributeValue = Read<float>(r, kAttributeValue);
  parameter.elementInteger = Read<std::int32_t>(r, kElementInteger);
  parameter.boxWidth = boxWidth;
  parameter.boxHeight = boxHeight;
  parameter.revealLimit = static_cast<std::int32_t>(limit);
  parameter.revealStep = Read<std::int32_t>(r, kRevealStep);
  font->DrawText(
      Yorb::Misc::Utf8String(reinterpret_cast<const char*>(r.data() + kText), static_cast<int>(length)),
      parameter);

  matrices.Pop();
  LoadTransform(c);
}

void PushTransform(std::span<const std::uint8_t> r, DrawParamContext& c) {
  float values[16];
  std::memcpy(values, r.data() + 4, sizeof values);
  c.stacks->matrices.PushCopy();
  c.stacks->matrices.Multiply(Matrix4::FromFloats(values));
  LoadTransform(c);
}

void PopTransform(DrawParamContext& c) {
  if (c.stacks->matrices.Depth() <= c.matrixFloor) return;
  c.stacks->matrices.Pop();
  LoadTransform(c);
}

// The whole tiles across one edge ((edge - 1) / tile, truncated; negative
// for an edge with nothing to draw), when the quotient is a number no larger
// than the tile budget; false otherwise.
bool TileCount(float edge, float tile, std::int64_t& out) {
  const double count = std::trunc((static_cast<double>(edge) - 1.0) / static_cast<double>(tile));
  if (!(count <= static_cast<double>(kMaxImageTiles))) return false;  // also no number
  out = count < 0.0 ? -1 : static_cast<std::int64_t>(count);
  return true;
}

// Tiles the source over the destination: whole tiles of the source size,
// then the strips at the right and bottom edges with the source cut to fit.
// False (nothing drawn) when the tiles exceed the budget: a destination far
// larger than its tiles would otherwise run for ever.
bool DrawTiled(const Rect& dest, const Rect& source, const SColor& colour, const TextureObject* texture,
               WindowDrawTarget& target) {
  if (!(source.width > 0.0f) || !(source.height > 0.0f)) return true;
  std::int64_t columns = 0, rows = 0;
  if (!TileCount(dest.width, source.width, columns) || !TileCount(dest.height, source.height, rows))
    return false;
  if (columns < 0 || rows < 0) return true;
  if ((columns + 1) * (rows + 1) > kMaxImageTiles) return false;
  for (std::int64_t row = 0; row <= rows; ++row) {
    const float y = dest.y + static_cast<float>(row) * source.height;
    const float h = row < rows ? source.height : dest.height - static_cast<float>(rows) * source.height;
    if (!(h > 0.0f)) continue;
    for (std::int64_t column = 0; column <= columns; ++column) {
      const float x = dest.x + static_cast<float>(column) * source.width;
      const float w =
          column < columns ? source.width : dest.width - static_cast<float>(columns) * source.width;
      if (!(w > 0.0f)) continue;
      target.DrawRect(Rect{x, y, w, h}, Rect{source.x, source.y, w, h}, colour, texture);
    }
  }
  return true;
}

void DrawImage(std::span<std::uint8_t> r, DrawParamContext& c) {
  if (c.textures == nullptr) return;
  const TextureObject* texture = c.textures->FindByImageId(Read<std::int32_t>(r, 4));
  if (texture == nullptr) return;
  const std::uint32_t mode = Read<std::uint32_t>(r, kImageModeField);
  const Rect dest = ReadRect(r, 12), source = ReadRect(r, 28);
  const SColor colour = Modulate(ReadColour(r, 44), c.colour);
  if (mode == kImageStretch) {
    c.target->DrawRect(dest, source, colour, texture);
  } else if (mode == kImageTile) {
    if (!DrawTiled(dest, source, colour, texture, *c.target))
      Refuse(r, kImageModeField,
             "a tiled image needs more tiles than the budget or its counts are no numbers");
  }
}

void DrawImageWithMask(std::span<const std::uint8_t> r, DrawParamContext& c) {
  if (c.textures == nullptr) return;
  const std::int32_t maskId = Read<std::int32_t>(r, 72);
  if (maskId == 0 || Read<std::uint32_t>(r, 76) != 0) return;
  const TextureObject* texture = c.textures->FindByImageId(Read<std::int32_t>(r, 68));
  if (texture == nullptr) return;
  const TextureObject* mask = c.textures->FindByImageId(maskId);
  c.target->DrawMaskedRect(ReadRect(r, 4), ReadRect(r, 20), Modulate(ReadColour(r, 52), c.colour), texture,
                           mask, ReadRect(r, 36));
}

void PushColor(std::span<const std::uint8_t> r, DrawParamContext& c) {
  c.stacks->colours.PushCopy();
  c.stacks->colours.MultiplyTop(ReadColour(r, 4));
}

void PopColor(DrawParamContext& c) {
  if (c.stacks->colours.Depth() > c.colourFloor) c.stacks->colours.Pop();
}

void DrawingCommand(std::span<std::uint8_t> r, std::size_t bufferSize, DrawParamContext& c) {
  const std::uint32_t payload = Read<std::uint32_t>(r, 4);
  if (payload < 4) return;  // no mode word
  const std::uint32_t mode = Read<std::uint32_t>(r, 8);
  if (mode == kCommandPause) {
    // The pause needs its duration and start time.
    constexpr std::uint32_t kPausePayload = 16;
    if (payload < kPausePayload) return;
    std::uint64_t start = Read<std::uint64_t>(r, 16);
    if (start == 0) {
      start = c.now;
      Write<std::uint64_t>(r, 16, start);
    }
    c.stop = true;
    const std::uint32_t duration = Read<std::uint32_t>(r, 12);
    if (c.now >= start && c.now - start >= duration) {
      Write<std::uint64_t>(r, 16, 0);
      const std::uint64_t next = static_cast<std::uint64_t>(c.offset) + payload + kDrawingCommandHeaderSize;
      if (c.replayStart != nullptr) {
        *c.replayStart = (bufferSize == 0 || next >= bufferSize) ? 0 : static_cast<std::int32_t>(next);
      }
    }
  } else if (mode == kCommandFontColour) {
    const FontColor& font = c.stacks->fontColours.Top();
    c.target->SetEdgeColour(Modulate(font.edge, c.colour));
    c.stacks->colours.MultiplyTop(font.text);
  }
}

}  // namespace

std::uint64_t RecordSizeAt(std::span<const std::uint8_t> buffer, std::size_t offset) {
  if (offset > buffer.size() || buffer.size() - offset < sizeof(std::uint32_t)) return 0;
  const std::span<const std::uint8_t> rest = buffer.subspan(offset);
  const auto kind = static_cast<RecordKind>(Read<std::uint32_t>(rest, 0));
  std::uint64_t size = FixedSize(kind);
  if (size == 0 || size > rest.size()) return 0;
  if (kind == RecordKind::kDrawText) {
    size = DrawTextSize(Read<std::uint32_t>(rest, TextField::kTextLength));
  } else if (kind == RecordKind::kDrawingCommand) {
    size = kDrawingCommandHeaderSize + std::uint64_t{Read<std::uint32_t>(rest, 4)};
  }
  return size <= rest.size() ? size : 0;
}

std::uint64_t Execute(std::span<std::uint8_t> buffer, DrawParamContext& context) {
  // One dispatch on the kind word both sizes the record and performs it (the
  // replay runs every record of every window every frame).
  const auto offset = static_cast<std::size_t>(context.offset);
  if (offset > buffer.size() || buffer.size() - offset < sizeof(std::uint32_t)) return 0;
  const std::span<std::uint8_t> rest = buffer.subspan(offset);
  const auto kind = static_cast<RecordKind>(Read<std::uint32_t>(rest, 0));
  const std::uint64_t fixed = FixedSize(kind);
  if (fixed == 0 || fixed > rest.size()) return 0;
  switch (kind) {
    case RecordKind::kDrawRectangle:
      DrawRectangle(rest, context);
      return fixed;
    case RecordKind::kDrawLine:
      DrawLine(rest, context);
      return fixed;
    case RecordKind::kPushTransform:
      PushTransform(rest, context);
      return fixed;
    case RecordKind::kPopTransform:
      PopTransform(context);
      return fixed;
    case RecordKind::kDrawImage:
      DrawImage(rest, context);
      return fixed;
    case RecordKind::kDrawImageWithMask:
      DrawImageWithMask(rest, context);
      return fixed;
    case RecordKind::kPushColor:
      PushColor(rest, context);
      return fixed;
    case RecordKind::kPopColor:
      PopColor(context);
      return fixed;
    case RecordKind::kDrawText:
    case RecordKind::kDrawingCommand:
      break;
  }
  // The two records whose size depends on a length field.
  const std::uint64_t size = RecordSizeAt(buffer, offset);
  if (size == 0) return 0;
  const std::span<std::uint8_t> record = rest.first(static_cast<std::size_t>(size));
  if (kind == RecordKind::kDrawText) {
    DrawText(record, context);
  } else {
    DrawingCommand(record, buffer.size(), context);
  }
  return size;
}

ReplayEnd Replay(std::span<std::uint8_t> buffer, DrawParamContext& context) {
  WindowStacks& stacks = *context.stacks;
  context.colourFloor = stacks.colours.Depth();
  context.matrixFloor = stacks.matrices.Depth();
  std::uint64_t offset = context.replayStart != nullptr && *context.replayStart > 0
                             ? static_cast<std::uint64_t>(*context.replayStart)
                             : 0;
  ReplayEnd end = ReplayEnd::kEnd;
  while (offset < buffer.size()) {
    if (offset > static_cast<std::uint64_t>(INT32_MAX)) {
      // Offsets are 32-bit: a buffer this large cannot be replayed further.
      end = ReplayEnd::kMalformed;
      break;
    }
    context.offset = static_cast<std::int32_t>(offset);
    context.colour = stacks.colours.Top();
    context.stop = false;
    const std::uint64_t size = Execute(buffer, context);
    if (size == 0) {
      end = ReplayEnd::kMalformed;
      break;
    }
    offset += size;
    if (context.stop) {
      end = ReplayEnd::kStopped;
      break;
    }
  }
  stacks.colours.PopTo(context.colourFloor);
  if (stacks.matrices.Depth() > context.matrixFloor) {
    stacks.matrices.PopTo(context.matrixFloor);
    context.target->SetTransform(stacks.matrices.Top());
  }
  return end;
}

}  // namespace Application::Scene::Command::Window::DrawParam
