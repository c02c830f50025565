#include "tools/UiMarkup/StyleMarkup.h"

#include <cstdio>

namespace Tools::UiMarkup {

namespace {

void SetSkinMargins(MarkupElement& element, const SkinMarginTexts& margins) {
  if (!margins.hitMargin.empty()) element.Set("HitMargin", margins.hitMargin);
  if (!margins.skinMargin.empty()) element.Set("SkinMargin", margins.skinMargin);
  if (!margins.borderThickness.empty()) element.Set("SkinBorderThickness", margins.borderThickness);
}

std::string NumberText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

}  // namespace

AnimationStepMarkup AnimationStepMarkup::Show(std::string skin, std::int32_t time) {
  AnimationStepMarkup step;
  step.kind = Kind::kShow;
  step.name = std::move(skin);
  step.time = time;
  return step;
}

AnimationStepMarkup AnimationStepMarkup::Label(std::string label) {
  AnimationStepMarkup step;
  step.kind = Kind::kLabel;
  step.name = std::move(label);
  return step;
}

AnimationStepMarkup AnimationStepMarkup::Goto(std::string label, std::int32_t repeatCount) {
  AnimationStepMarkup step;
  step.kind = Kind::kGoto;
  step.name = std::move(label);
  step.repeatCount = repeatCount;
  return step;
}

AnimationStepMarkup AnimationStepMarkup::Scroll(float speedX, float speedY, std::int32_t time) {
  AnimationStepMarkup step;
  step.kind = Kind::kScroll;
  step.speedX = speedX;
  step.speedY = speedY;
  step.time = time;
  return step;
}

std::string ColourText(std::uint32_t argb) {
  char text[16];
  std::snprintf(text, sizeof text, "#%08X", static_cast<unsigned>(argb));
  return text;
}

SkinFileMarkup::SkinFileMarkup() : root_("SkinResources") {}

MarkupElement& SkinFileMarkup::Group(std::string_view tag) {
  if (root_.ChildCount() != 0 && root_.Child(root_.ChildCount() - 1).Tag() == tag) {
    return root_.Child(root_.ChildCount() - 1);
  }
  return root_.Add(tag);
}

MarkupElement& SkinFileMarkup::AddImageSkin(std::string_view name, std::string_view imageSource,
                                            const SkinMarginTexts& margins) {
  MarkupElement& skin = Group("ImageSkins").Add("ImageSkin");
  skin.Set("Name", name).Set("ImageSource", imageSource);
  SetSkinMargins(skin, margins);
  return skin;
}

MarkupElement& SkinFileMarkup::AddCellSkinGroup(std::string_view source) {
  MarkupElement& group = root_.Add("CellSkins");
  group.Set("Source", source);
  return group;
}

MarkupElement& SkinFileMarkup::AddCellSkin(MarkupElement& group, std::string_view name, std::int32_t columns,
                                           std::int32_t rows, const std::vector<SkinCellMarkup>& cells,
                                           std::int32_t visualFilter, const SkinMarginTexts& margins) {
  MarkupElement& skin = group.Add("CellSkin");
  skin.Set("Name", name).Set("Cells", std::to_string(columns) + "," + std::to_string(rows));
  if (visualFilter != 0) skin.Set("VisualFilter", std::to_string(visualFilter));
  SetSkinMargins(skin, margins);
  MarkupElement& holder = skin.Add("CellSkin.Cells");
  for (const SkinCellMarkup& cell : cells) {
    holder.Add("Cell")
        .Set("Rectangle", std::to_string(cell.x) + "," + std::to_string(cell.y) + "," +
                              std::to_string(cell.width) + "," + std::to_string(cell.height))
        .Set("DrawMode", cell.drawMode);
  }
  return skin;
}

MarkupElement& SkinFileMarkup::AddMergedSkin(std::string_view name,
                                             const std::vector<SkinReferenceMarkup>& references,
                                             const SkinMarginTexts& margins) {
  MarkupElement& skin = Group("MergedSkins").Add("MergedSkin");
  skin.Set("Name", name);
  SetSkinMargins(skin, margins);
  MarkupElement& holder = skin.Add("MergedSkin.SkinReferences");
  for (const SkinReferenceMarkup& reference : references) {
    MarkupElement& entry = holder.Add("SkinReference");
    entry.Set("SkinElement", reference.skin);
    if (!reference.isMinimumSize) entry.Set("IsMinimumSize", "False");
  }
  return skin;
}

MarkupElement& SkinFileMarkup::AddGradientSkin(std::string_view name, std::uint32_t topLeft,
                                               std::uint32_t topRight, std::uint32_t bottomLeft,
                                               std::uint32_t bottomRight, bool pattern2,
                                               const SkinMarginTexts& margins) {
  MarkupElement& skin = Group("GradientSkins").Add("GradientSkin");
  skin.Set("Name", name)
      .Set("TopLeft", ColourText(topLeft))
      .Set("TopRight", ColourText(topRight))
      .Set("BottomLeft", ColourText(bottomLeft))
      .Set("BottomRight", ColourText(bottomRight));
  if (pattern2) skin.Set("Pattern", "Pattern2");
  SetSkinMargins(skin, margins);
  return skin;
}

MarkupElement& SkinFileMarkup::AddAnimationSkin(std::string_view name,
                                                const std::vector<AnimationStepMarkup>& steps,
                                                const SkinMarginTexts& margins) {
  MarkupElement& skin = Group("AnimationSkins").Add("AnimationSkin");
  skin.Set("Name", name);
  SetSkinMargins(skin, margins);
  MarkupElement& sequences = skin.Add("AnimationSkin.Sequences");
  for (const AnimationStepMarkup& step : steps) {
    MarkupElement& sequence = sequences.Add("Sequence");
    switch (step.kind) {
      case AnimationStepMarkup::Kind::kShow:
        sequence.Set("Operation", "None")
            .Set("SkinElement", step.name)
            .Set("Time", std::to_string(step.time));
        break;
      case AnimationStepMarkup::Kind::kLabel:
        sequence.Set("Operation", "Label").Set("Parameter", step.name);
        break;
      case AnimationStepMarkup::Kind::kGoto:
        sequence.Set("Operation", "Goto")
            .Set("Parameter",
                 step.repeatCount != 0 ? step.name + "," + std::to_string(step.repeatCount) : step.name);
        break;
      case AnimationStepMarkup::Kind::kScroll:
        sequence.Set("Operation", "Scroll")
            .Set("Parameter", NumberText(step.speedX) + "," + NumberText(step.speedY))
            .Set("Time", std::to_string(step.time));
        break;
    }
  }
  return skin;
}

StyleFileMarkup::StyleFileMarkup(std::string_view skinSource) : root_("StyleResources") {
  root_.Set("Source", skinSource);
}

MarkupElement& StyleFileMarkup::AddWidget(std::string_view type) {
  MarkupElement& widget = root_.Add("Widget");
  widget.Set("Type", type);
  return widget;
}

MarkupElement& StyleFileMarkup::AddStyle(MarkupElement& widget, std::string_view name,
                                         std::string_view cursorPoint) {
  MarkupElement& style = widget.Add("ToviStyle");
  style.Set("Name", name);
  if (!cursorPoint.empty()) style.Set("CursorPoint", cursorPoint);
  return style;
}

MarkupElement& StyleFileMarkup::AddFrame(MarkupElement& style) {
  MarkupElement& frame = style.Add("Parts");
  frame.Set("Name", "Frame");
  return frame;
}

MarkupElement& StyleFileMarkup::AddProperty(MarkupElement& frame, const Property& property) {
  MarkupElement& element = frame.Add("Property");
  const auto set = [&element](std::string_view name, const std::string& value) {
    if (!value.empty()) element.Set(name, value);
  };
  set("Condition", property.condition);
  set("Skin", property.skin);
  set("SkinOffset", property.skinOffset);
  set("ContentOffset", property.contentOffset);
  set("FontColor", property.fontColor);
  set("FontEdgeColor", property.fontEdgeColor);
  return element;
}

MarkupElement& StyleFileMarkup::AddReference(MarkupElement& style, std::string_view partsName,
                                             std::string_view widgetType, std::string_view styleName) {
  MarkupElement& parts = style.Add("Parts");
  parts.Set("Name", partsName).Set("Reference", widgetType);
  if (!styleName.empty()) parts.Set("Style", styleName);
  return parts;
}

}  // namespace Tools::UiMarkup
