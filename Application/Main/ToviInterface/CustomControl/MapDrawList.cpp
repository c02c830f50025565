#include "Application/Main/ToviInterface/CustomControl/MapDrawList.h"

#include "Component/source/Tovi/DrawingContext.h"

namespace Application::Main::ToviInterface::CustomControl {

namespace {

// p -> scale * p + (tx, ty).
struct MapAffine {
  float scale = 1.0F;
  float tx = 0.0F;
  float ty = 0.0F;
};

Tovi::RectTemplate<float> ApplyAffine(const MapAffine& m, const Tovi::RectTemplate<float>& r) {
  return {m.scale * r.x + m.tx, m.scale * r.y + m.ty, m.scale * r.width, m.scale * r.height};
}

}  // namespace

bool MapDrawCommand::operator==(const MapDrawCommand& other) const {
  return kind == other.kind && rect == other.rect && x == other.x && y == other.y && scale == other.scale &&
         imageId == other.imageId && destination == other.destination && source == other.source &&
         maskId == other.maskId && maskSource == other.maskSource && colour == other.colour &&
         edge == other.edge && text == other.text;
}

void MapDrawListWriter::Renew(MapDrawCommand::Kind kind) {
  if (used_ == list_.size()) {
    list_.emplace_back();
  } else {
    list_[used_] = MapDrawCommand{};
  }
  list_[used_].kind = kind;
}

void ReplayMapDrawList(const MapDrawList& list, Tovi::DrawingContext& context) {
  std::vector<MapAffine> stack{MapAffine{}};
  for (const MapDrawCommand& command : list) {
    const MapAffine top = stack.back();
    switch (command.kind) {
      case MapDrawCommand::Kind::kPushClip:
        context.SetClip(ApplyAffine(top, command.rect));
        stack.push_back(top);
        break;
      case MapDrawCommand::Kind::kPushTranslate:
        stack.push_back({top.scale, top.tx + top.scale * command.x, top.ty + top.scale * command.y});
        break;
      case MapDrawCommand::Kind::kPushMapTransform:
        stack.push_back({top.scale * command.scale, top.tx - top.scale * command.scale * command.x,
                         top.ty - top.scale * command.scale * command.y});
        break;
      case MapDrawCommand::Kind::kPop:
        if (stack.size() > 1) stack.pop_back();
        break;
      case MapDrawCommand::Kind::kImage:
        if (command.image != nullptr) {
          context.DrawImage(*command.image, ApplyAffine(top, command.destination), command.source, false);
        }
        break;
      case MapDrawCommand::Kind::kMaskedImage:
        if (command.image != nullptr && command.mask != nullptr) {
          context.DrawImageWithMask(*command.image, ApplyAffine(top, command.destination), command.source,
                                    false, *command.mask, command.maskSource, command.colour);
        }
        break;
      case MapDrawCommand::Kind::kText:
        break;
    }
  }
}

}  // namespace Application::Main::ToviInterface::CustomControl
