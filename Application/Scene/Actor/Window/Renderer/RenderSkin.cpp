#include "Application/Scene/Actor/Window/Renderer/RenderSkin.h"

#include <algorithm>
#include <cmath>

#include "Application/Scene/World/DrawnTextures.h"
#include "src/Dw/Device/Texture.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window::Renderer {

namespace {

constexpr std::uint32_t kTileMode = 1;
constexpr std::uint32_t kOwnSizeMode = 2;
constexpr float kPointScaleWhole = 1.0f;
constexpr float kPointScaleHalf = 0.5f;
// Groups and references nest at most this deep (skin data can refer to itself).
constexpr std::uint32_t kMaxElementDepth = 32;

// Bytes R, G, B, A from the lowest.
SColor EntryColour(std::uint32_t value) {
  const auto channel = [value](int byte) {
    return static_cast<float>((value >> (8 * byte)) & 0xFFu) / 255.0f;
  };
  return SColor{channel(0), channel(1), channel(2), channel(3)};
}

// A in the top byte, then R, G, B; alpha scaled.
SColor GradientColour(std::uint32_t value, float alpha) {
  const auto channel = [value](int shift) { return static_cast<float>((value >> shift) & 0xFFu) / 255.0f; };
  return SColor{channel(16), channel(8), channel(0), channel(24) * alpha};
}

Rect PartSource(const SkinImagePart& part) {
  return Rect{part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0};
}

}  // namespace

RenderSkin::RenderSkin(const RenderEnvironment& environment) : RenderBase(environment), textureNames_(1) {}

RenderSkin::~RenderSkin() {
  ReleaseTextures();
  LoadSkin(nullptr);
}

void RenderSkin::LoadSkin(NameRegistry::Name resource) {
  if (data_ != nullptr || !loadedName_.empty()) {
    if (env_.skins != nullptr) env_.skins->UnloadSkin(loadedName_);
    data_ = nullptr;
    loadedName_.clear();
  }
  // Animation skins play anew from the next resource's first draw.
  playback_.reset();
  resource_ = resource;
  if (resource != nullptr && env_.skins != nullptr) {
    loadedName_ = std::string(NameText(resource));
    data_ = env_.skins->LoadSkin(loadedName_);
  }
  dirty_ = true;
}

void RenderSkin::ReleaseTextures() {
  for (Yorb::Misc::Utf8String& name : textureNames_) {
    if (!name.IsEmpty() && env_.textures != nullptr) env_.textures->ReleaseNamed(name);
    name = Yorb::Misc::Utf8String();
  }
}

void RenderSkin::Refresh() {
  if (!dirty_) return;
  dirty_ = false;
  if (data_ == nullptr || env_.skins == nullptr) return;
  if (!env_.skins->FindStyle(*data_, styleName_, NameText(styleKey_), NameText(variant_), table_)) return;
  table_.filled = true;
  const std::span<const std::string> names = env_.skins->TextureNames(*data_);
  // Names beyond the new count are given back before the vector shrinks.
  for (std::size_t i = names.size(); i < textureNames_.size(); ++i)
    if (!textureNames_[i].IsEmpty() && env_.textures != nullptr)
      env_.textures->ReleaseNamed(textureNames_[i]);
  textureNames_.resize(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Yorb::Misc::Utf8String wanted(names[i]);
    if (textureNames_[i] == wanted) continue;
    if (!textureNames_[i].IsEmpty() && env_.textures != nullptr)
      env_.textures->ReleaseNamed(textureNames_[i]);
    textureNames_[i] = Yorb::Misc::Utf8String();
    if (env_.textures != nullptr && env_.textures->LoadNamed(wanted)) textureNames_[i] = wanted;
  }
}

const SkinEntry* RenderSkin::CurrentEntry() const {
  if (!table_.filled) return nullptr;
  const std::int32_t state = state_ >= 0 && state_ < static_cast<std::int32_t>(kSkinStates) ? state_ : 0;
  const std::int32_t row = row_ == 1 ? 1 : 0;
  return &table_.entries[static_cast<std::size_t>(state + row * static_cast<std::int32_t>(kSkinStates))];
}

const Cmd::TextureObject* RenderSkin::HeldTexture(std::uint32_t index) const {
  if (index >= textureNames_.size() || textureNames_[index].IsEmpty() || env_.textures == nullptr)
    return nullptr;
  return env_.textures->FindNamed(textureNames_[index]);
}

void RenderSkin::LogDrawn(std::uint32_t textureIndex, const Rect& dest, float alpha) const {
  if (env_.drawn == nullptr || !env_.drawn->IsWatching() || textureIndex >= textureNames_.size()) return;
  env_.drawn->Drawn(textureNames_[textureIndex].ToStdString(), alpha, ScreenArea(dest, matrix_));
}

bool RenderSkin::AllTexturesLoaded() const {
  for (std::uint32_t i = 0; i < textureNames_.size(); ++i)
    if (HeldTexture(i) == nullptr) return false;
  return true;
}

void RenderSkin::GetExtent(Rect& rect) {
  const SkinEntry* entry = CurrentEntry();
  if (entry == nullptr || entry->element == nullptr) return;
  const float s = env_.UiScale();
  const SkinElement& e = *entry->element;
  rect.x -= e.left * s;
  rect.y -= e.top * s;
  rect.width += (e.left + e.right) * s;
  rect.height += (e.top + e.bottom) * s;
  const float ox = static_cast<float>(entry->frameOffsetX) * s;
  const float oy = static_cast<float>(entry->frameOffsetY) * s;
  rect.width += std::fabs(ox);
  if (ox < 0.0f) rect.x += ox;
  rect.height += std::fabs(oy);
  if (oy < 0.0f) rect.y += oy;
}

void RenderSkin::Layout(const RenderParameter& parameter) {
  const SkinEntry* entry = CurrentEntry();
  if (entry == nullptr) return;
  box_.x = parameter.rect.x;
  box_.y = parameter.rect.y;
  box_.width = parameter.rect.width;
  box_.height = parameter.rect.height;
  box_.colour = parameter.colour;
  box_.tint = parameter.tint;
  const float s = env_.UiScale();
  if (entry->element == nullptr) {
    matrix_ = Matrix4::Identity();
  } else if (env_.stacks != nullptr) {
    const SkinElement& e = *entry->element;
    box_.x = (box_.x - e.left * s) / s;
    box_.y = (box_.y - e.top * s) / s;
    box_.width = ((e.right + e.left) * s + box_.width) / s;
    box_.height = ((e.bottom + e.top) * s + box_.height) / s;
    Cmd::MatrixStack& matrices = env_.stacks->matrices;
    matrices.PushCopy();
    matrices.Multiply(Matrix4::Scaling(s, s, 1.0f));
    matrices.Multiply(Matrix4::Translation(box_.x - table_.originX + static_cast<float>(entry->frameOffsetX),
                                           box_.y - table_.originY + static_cast<float>(entry->frameOffsetY),
                                           0.0f));
    box_.x = 0.0f;
    box_.y = 0.0f;
    matrix_ = matrices.Top();
    matrices.Pop();
  }
  if ((entry->contentOffsetX != 0 || entry->contentOffsetY != 0) && env_.stacks != nullptr) {
    const float ex = s * static_cast<float>(entry->contentOffsetX);
    const float ey = s * static_cast<float>(entry->contentOffsetY);
    if (parameter.in3D)
      env_.stacks->matrices.Multiply(Matrix4::Translation(ex, ey, 0.0f));
    else
      env_.stacks->matrices.AddOffset(ex, ey);
  }
}

void RenderSkin::Render(const RenderParameter& parameter) {
  const SkinEntry* entry = CurrentEntry();
  if (textureNames_.empty() || entry == nullptr) return;
  if (env_.stacks != nullptr && (entry->textColour != 0 || entry->edgeColour != 0)) {
    Cmd::FontColor colours = env_.stacks->fontColours.Top();
    if (entry->textColour != 0) colours.text = EntryColour(entry->textColour);
    if (entry->edgeColour != 0) colours.edge = EntryColour(entry->edgeColour);
    env_.stacks->fontColours.ReplaceTop(colours);
  }
  if (entry->element == nullptr || env_.target == nullptr) return;
  box_.colour = parameter.colour;
  env_.target->SetTransform(matrix_);
  if (!frameVisible_) return;
  float offset[2] = {0.0f, 0.0f};
  DrawElement(*entry->element, box_.x, box_.y, box_.width, box_.height, offset, parameter, 0);
}

void RenderSkin::DrawElement(const SkinElement& element, float x, float y, float width, float height,
                             float* offset, const RenderParameter& parameter, std::uint32_t depth) {
  if (depth >= kMaxElementDepth) return;
  Cmd::WindowDrawTarget& target = *env_.target;
  const float ox = x + element.a;
  const float oy = y + element.b;
  const float ow = width - element.c;
  const float oh = height - element.d;
  switch (element.kind) {
    case SkinElementKind::Reference: {
      if (!AllTexturesLoaded() || data_ == nullptr) return;
      // The animation's scroll moves the image inside the centre cell.
      float scroll[2] = {0.0f, 0.0f};
      if (const SkinElement* resolved = env_.skins->Resolve(*data_, element, playback_, scroll))
        DrawElement(*resolved, ox, oy, ow, oh, scroll, parameter, depth + 1);
      return;
    }
    case SkinElementKind::Group:
      for (const SkinElement* child : element.children) {
        if (child == nullptr) continue;
        float childOffset[2] = {offset[0], offset[1]};
        DrawElement(*child, ox, oy, ow, oh, childOffset, parameter, depth + 1);
      }
      return;
    case SkinElementKind::FittedPicture: {
      const Cmd::TextureObject* texture = HeldTexture(element.textureIndex);
      if (texture == nullptr || texture->GetWidth() == 0 || texture->GetHeight() == 0) return;
      // Drawn in the window's own transform (set by Render), centred in its
      // rectangle: an identity transform here put every fitted picture at
      // the screen's origin, unscaled, wherever its window lay.
      const auto tw = static_cast<float>(texture->GetWidth());
      const auto th = static_cast<float>(texture->GetHeight());
      const float scale = parameter.rect.height / th;
      LogDrawn(element.textureIndex, parameter.rect, parameter.colour.a);
      target.DrawTexture(
          Rect{parameter.rect.x + (parameter.rect.width - scale * tw) * 0.5f,
               parameter.rect.y + (parameter.rect.height - scale * th) * 0.5f, scale * tw, scale * th},
          parameter.colour, texture);
      return;
    }
    case SkinElementKind::Gradient: {
      SColor colours[4];
      for (std::size_t i = 0; i < 4; ++i)
        colours[i] = GradientColour(element.gradientColours[i], box_.colour.a);
      target.DrawGradient(Rect{ox, oy, ow, oh}, colours, element.gradientMode);
      return;
    }
    case SkinElementKind::Image:
      DrawImage(element.image, ox, oy, ow, oh, offset, parameter);
      return;
  }
}

void RenderSkin::DrawImage(const SkinImage& image, float x, float y, float w, float h, float* offset,
                           const RenderParameter& parameter) {
  const Cmd::TextureObject* texture = HeldTexture(image.textureIndex);
  if (texture == nullptr) return;
  Cmd::WindowDrawTarget& target = *env_.target;
  const float s = env_.UiScale();
  const bool linear = (s != kPointScaleWhole && s != kPointScaleHalf && !image.pixelExact) || parameter.in3D;
  target.SetLinearFilter(linear);
  const SColor& colour = box_.colour;
  const auto part = [&](std::size_t index, const Rect& dest) {
    const SkinImagePart& p = image.parts[index];
    if (p.mode == kTileMode)
      target.DrawTiledRect(dest, PartSource(p), colour, texture);
    else
      target.DrawRect(dest, PartSource(p), colour, texture);
  };
  const auto centre = [&](std::size_t index, const Rect& dest) {
    const SkinImagePart& p = image.parts[index];
    if (p.mode == kTileMode)
      target.DrawTiledRectOffset(dest, PartSource(p), colour, texture, offset);
    else
      target.DrawRectOffset(dest, PartSource(p), colour, texture, offset);
  };
  const auto width = [&](std::size_t i) { return image.parts[i].x1 - image.parts[i].x0; };
  const auto height = [&](std::size_t i) { return image.parts[i].y1 - image.parts[i].y0; };
  const std::size_t needed = std::size_t{image.rows} * image.columns;
  if (needed == 0 || image.parts.size() < needed) return;
  LogDrawn(image.textureIndex, Rect{x, y, w, h}, colour.a);

  if (image.rows == 3 && image.columns == 3) {
    const float l = width(0), t = height(0), r = width(8), b = height(8);
    const float columnsX[3] = {0.0f, l, w - r};
    const float columnsW[3] = {l, w - l - r, r};
    const float rowsY[3] = {0.0f, t, h - b};
    const float rowsH[3] = {t, h - t - b, b};
    for (std::size_t row = 0; row < 3; ++row)
      for (std::size_t column = 0; column < 3; ++column) {
        const std::size_t index = row * 3 + column;
        const Rect dest{columnsX[column], rowsY[row], columnsW[column], rowsH[row]};
        if (index == 4)
          centre(index, dest);
        else
          part(index, dest);
      }
  } else if (image.rows == 1 && image.columns == 3) {
    const float l = width(0), r = width(2);
    part(0, Rect{0.0f, 0.0f, l, h});
    centre(1, Rect{l, 0.0f, w - l - r, h});
    part(2, Rect{w - r, 0.0f, r, h});
  } else if (image.rows == 3 && image.columns == 1) {
    const float t = height(0), b = height(2);
    part(0, Rect{0.0f, 0.0f, w, t});
    centre(1, Rect{0.0f, t, w, h - t - b});
    part(2, Rect{0.0f, h - b, w, b});
  } else if (image.rows == 1 && image.columns == 1) {
    const SkinImagePart& p = image.parts[0];
    const Rect dest = p.mode == kOwnSizeMode ? Rect{x, y, width(0), height(0)} : Rect{x, y, w, h};
    centre(0, dest);
  }
}

}  // namespace Application::Scene::Actor::Window::Renderer
