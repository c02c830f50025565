#pragma once

// What the map screen draws in one render, as a list of commands: clips,
// transforms and their pops, image parts (plain or through a mask) and
// texts. The control records the list, then hands it to the toolkit's
// drawing context with the transforms applied; tests compare the list.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi {
class DrawingContext;
namespace Media {
class ImageSource;
}  // namespace Media
}  // namespace Tovi

namespace Application::Main::ToviInterface::CustomControl {

struct MapDrawCommand {
  enum class Kind : std::uint8_t {
    kPushClip,          // rect
    kPushTranslate,     // x, y
    kPushMapTransform,  // p -> scale * (p - (x, y))
    kPop,
    kImage,        // imageId, destination, source
    kMaskedImage,  // imageId, destination, source, maskId, maskSource, colour
    kText,         // text at (x, y), colour, edge
  };
  Kind kind = Kind::kPop;
  Tovi::RectTemplate<float> rect{};
  float x = 0.0F;
  float y = 0.0F;
  float scale = 1.0F;
  std::int32_t imageId = -1;
  Tovi::RectTemplate<float> destination{};
  Tovi::RectTemplate<float> source{};
  std::int32_t maskId = -1;
  Tovi::RectTemplate<float> maskSource{};
  std::array<float, 4> colour{};
  std::array<float, 4> edge{};
  std::string text;
  // The sources to draw with (not owned; null in hand-made lists).
  const Tovi::Media::ImageSource* image = nullptr;
  const Tovi::Media::ImageSource* mask = nullptr;

  bool operator==(const MapDrawCommand& other) const;
};

using MapDrawList = std::vector<MapDrawCommand>;

// Writes a list over the commands of the one it held before, which renders
// mostly repeat: a place whose command keeps its kind keeps its fields, so
// the caller writes every field that kind uses, always, and no other
// (pushes x and y; a clip its rect; the map transform x, y and scale;
// images their id, source, destination and image, a masked one also its
// mask id, mask source, mask and colour; texts their text, x, y, scale,
// colour and edge). A place of another kind is made anew; Finish drops what
// is left of the old list.
class MapDrawListWriter {
 public:
  explicit MapDrawListWriter(MapDrawList& list) : list_(list) {}
  // Inline: a render adds three commands a tile, mostly over one of the
  // same kind.
  MapDrawCommand& Add(MapDrawCommand::Kind kind) {
    if (used_ == list_.size() || list_[used_].kind != kind) Renew(kind);
    return list_[used_++];
  }
  void Finish() { list_.resize(used_); }

 private:
  // The next place made anew as a command of that kind.
  void Renew(MapDrawCommand::Kind kind);

  MapDrawList& list_;
  std::size_t used_ = 0;
};

// Draws the list's images into the context, each destination moved through
// the transforms in force (texts are left to the host's font drawing).
void ReplayMapDrawList(const MapDrawList& list, Tovi::DrawingContext& context);

}  // namespace Application::Main::ToviInterface::CustomControl
