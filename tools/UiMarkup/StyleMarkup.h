#pragma once

// Builders of the toolkit's style files ("StyleResources": widgets, their
// named styles, parts and per-state properties) and skin files
// ("SkinResources": image, cell, merged, gradient and animation skins), as
// markup trees for WriteMarkupDocument.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/UiMarkup/MarkupElement.h"

namespace Tools::UiMarkup {

// The margin attributes every skin may carry; empty texts are left out.
struct SkinMarginTexts {
  std::string hitMargin{};
  std::string skinMargin{};
  std::string borderThickness{};
};

struct SkinCellMarkup {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  // "Stretch", "Tiling" or "ConstantSize".
  std::string drawMode = "Stretch";
};

struct SkinReferenceMarkup {
  std::string skin{};
  bool isMinimumSize = true;
};

// One operation of an animation skin.
struct AnimationStepMarkup {
  enum class Kind { kShow, kLabel, kGoto, kScroll };
  Kind kind = Kind::kShow;
  // Show: the skin ("NULL" for none); label and goto: the label.
  std::string name;
  std::int32_t time = 0;
  // Goto: the repeat count (0: for ever).
  std::int32_t repeatCount = 0;
  float speedX = 0.0f;
  float speedY = 0.0f;

  static AnimationStepMarkup Show(std::string skin, std::int32_t time);
  static AnimationStepMarkup Label(std::string label);
  static AnimationStepMarkup Goto(std::string label, std::int32_t repeatCount);
  static AnimationStepMarkup Scroll(float speedX, float speedY, std::int32_t time);
};

// A skin file under construction. Each Add appends to the file's last group
// of its kind when that group is the last element so far, else starts a new
// group, so the skins keep the order they were added in.
class SkinFileMarkup {
 public:
  SkinFileMarkup();

  MarkupElement& AddImageSkin(std::string_view name, std::string_view imageSource,
                              const SkinMarginTexts& margins = {});
  // A "CellSkins" group drawing from `source`; add its skins with AddCellSkin.
  MarkupElement& AddCellSkinGroup(std::string_view source);
  MarkupElement& AddCellSkin(MarkupElement& group, std::string_view name, std::int32_t columns,
                             std::int32_t rows, const std::vector<SkinCellMarkup>& cells,
                             std::int32_t visualFilter = 0, const SkinMarginTexts& margins = {});
  MarkupElement& AddMergedSkin(std::string_view name, const std::vector<SkinReferenceMarkup>& references,
                               const SkinMarginTexts& margins = {});
  // Colours as AARRGGBB.
  MarkupElement& AddGradientSkin(std::string_view name, std::uint32_t topLeft, std::uint32_t topRight,
                                 std::uint32_t bottomLeft, std::uint32_t bottomRight, bool pattern2 = false,
                                 const SkinMarginTexts& margins = {});
  MarkupElement& AddAnimationSkin(std::string_view name, const std::vector<AnimationStepMarkup>& steps,
                                  const SkinMarginTexts& margins = {});

  const MarkupElement& Root() const { return root_; }

 private:
  MarkupElement& Group(std::string_view tag);

  MarkupElement root_;
};

// A style file under construction.
class StyleFileMarkup {
 public:
  explicit StyleFileMarkup(std::string_view skinSource);

  MarkupElement& AddWidget(std::string_view type);
  // An empty cursor point is left out.
  static MarkupElement& AddStyle(MarkupElement& widget, std::string_view name,
                                 std::string_view cursorPoint = {});
  // The "Frame" parts of a style.
  static MarkupElement& AddFrame(MarkupElement& style);
  // A property of a frame; empty texts are left out.
  struct Property {
    Property(std::string conditionText = {}, std::string skinName = {}, std::string skinOffsetText = {},
             std::string contentOffsetText = {}, std::string fontColorText = {},
             std::string fontEdgeColorText = {})
        : condition(std::move(conditionText)),
          skin(std::move(skinName)),
          skinOffset(std::move(skinOffsetText)),
          contentOffset(std::move(contentOffsetText)),
          fontColor(std::move(fontColorText)),
          fontEdgeColor(std::move(fontEdgeColorText)) {}

    std::string condition;
    std::string skin;
    std::string skinOffset;
    std::string contentOffset;
    std::string fontColor;
    std::string fontEdgeColor;
  };
  static MarkupElement& AddProperty(MarkupElement& frame, const Property& property);
  // Parts standing for a style of a widget written earlier in the file.
  static MarkupElement& AddReference(MarkupElement& style, std::string_view partsName,
                                     std::string_view widgetType, std::string_view styleName);

  const MarkupElement& Root() const { return root_; }

 private:
  MarkupElement root_;
};

// The colour text "#AARRGGBB".
std::string ColourText(std::uint32_t argb);

}  // namespace Tools::UiMarkup
