#include "Application/Main/ToviInterface/WindowDrawState.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace Application::Main::ToviInterface {
namespace {

namespace Cmd = Scene::Command::Window;

// A whole number as a float (a position or a size the scene side keeps in
// whole pixels); NaN stays NaN for the scene side to refuse.
float WholeOf(float value) {
  return std::trunc(value);
}

// Sends bytes[sent...] in chunks of at most 120 bytes, the last as the
// list's end; `sent` advances with every chunk that goes out. The bytes are
// read into locals once: the sink cannot change the list, and reloading it
// after every call cost more than the chunk's own bookkeeping.
bool SendChunks(const std::vector<std::uint8_t>& bytes, std::size_t& sent, CommandSendRef send) {
  const std::uint8_t* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t at = sent;
  while (size - at > Cmd::kMaxCommandPayload) {
    if (!send(Cmd::kBufferChunk, data + at, Cmd::kMaxCommandPayload)) {
      sent = at;
      return false;
    }
    at += Cmd::kMaxCommandPayload;
  }
  if (at < size) {
    if (!send(Cmd::kBufferLastChunk, data + at, static_cast<std::uint32_t>(size - at))) {
      sent = at;
      return false;
    }
    at = size;
  }
  sent = at;
  return true;
}

}  // namespace

void WindowDrawState::StartNewList() {
  // A list the scene side has only part of is finished first (its end
  // would otherwise run into the next list there); one not begun is
  // dropped.
  if (sent_ != 0) {
    tail_.assign(list_.Bytes().begin() + static_cast<std::ptrdiff_t>(sent_), list_.Bytes().end());
    tailSent_ = 0;
  }
  list_.Clear();
  sent_ = 0;
  pending_ &= ~kListReady;
}

void WindowDrawState::Commit() {
  pending_ |= kListReady;
  changed_ = true;
}

void WindowDrawState::SetVisibility(bool visible) {
  visible_ = visible;
  pending_ |= kVisibility;
  changed_ = true;
}

void WindowDrawState::SetTransform(const std::array<float, 16>& matrix) {
  transform_ = matrix;
  pending_ |= kTransform;
  changed_ = true;
}

void WindowDrawState::SetClip(float x, float y, float width, float height) {
  clip_ = {WholeOf(x), WholeOf(y), width, height};
  pending_ |= kClip;
  changed_ = true;
}

void WindowDrawState::SetBounds(float x, float y, float width, float height) {
  bounds_ = {WholeOf(x), WholeOf(y), width, height};
  pending_ |= kBounds;
  changed_ = true;
}

void WindowDrawState::SetOffset(float x, float y) {
  offset_ = {WholeOf(x), WholeOf(y), 0.0f};
  pending_ |= kOffset;
  changed_ = true;
}

void WindowDrawState::SetColour(float alpha, float red, float green, float blue) {
  colour_ = {alpha, red, green, blue};
  pending_ |= kColour;
  changed_ = true;
}

void WindowDrawState::HoldImage(std::int32_t imageId, bool hold) {
  images_.push_back(ImageHold{static_cast<std::uint8_t>(hold ? 1 : 0), imageId});
  changed_ = true;
}

void WindowDrawState::SetSkinText(SkinText which, std::string_view text) {
  std::array<char, Cmd::kNameFieldSize>& field = skinTexts_[which];
  field.fill('\0');
  std::memcpy(field.data(), text.data(), std::min(text.size(), field.size() - 1));
  pending_ |= kFirstSkinText << which;
  changed_ = true;
}

void WindowDrawState::SetSkinRow(std::int32_t row) {
  skinRow_ = row;
  pending_ |= kSkinRow;
  changed_ = true;
}

void WindowDrawState::SetSkinState(std::int32_t state) {
  skinState_ = state;
  pending_ |= kSkinState;
  changed_ = true;
}

void WindowDrawState::SetSkinVisible(bool visible) {
  skinVisible_ = visible ? 1 : 0;
  pending_ |= kSkinVisible;
  changed_ = true;
}

void WindowDrawState::SetBackground(float alpha, float red, float green, float blue) {
  background_ = {alpha, red, green, blue};
  pending_ |= kBackground;
  changed_ = true;
}

void WindowDrawState::SetFontColours(const std::array<float, 4>& text, const std::array<float, 4>& edge) {
  std::copy(text.begin(), text.end(), fontColours_.begin());
  std::copy(edge.begin(), edge.end(), fontColours_.begin() + 4);
  pending_ |= kFontColours;
  changed_ = true;
}

void WindowDrawState::SetIcons(const std::int32_t* ids, std::size_t count) {
  icons_.fill(0);
  // The count as given (the scene side reads at most the ids sent).
  icons_[0] = static_cast<std::int32_t>(std::min<std::size_t>(count, INT32_MAX));
  if (ids != nullptr) std::copy(ids, ids + std::min<std::size_t>(count, Cmd::kMaxIcons), icons_.begin() + 1);
  pending_ |= kIcons;
  changed_ = true;
}

void WindowDrawState::SetAnchorTarget(std::uint32_t sceneElementId) {
  anchorTarget_ = sceneElementId;
  pending_ |= kAnchorTarget;
  changed_ = true;
}

void WindowDrawState::SetAnchorFlags(std::uint32_t flags) {
  anchorFlags_ = flags;
  pending_ |= kAnchorFlags;
  changed_ = true;
}

void WindowDrawState::SetAnchorJoint(std::string_view name) {
  anchorJoint_.fill('\0');
  std::memcpy(anchorJoint_.data(), name.data(), std::min(name.size(), anchorJoint_.size() - 1));
  pending_ |= kAnchorJoint;
  changed_ = true;
}

void WindowDrawState::SetAnchorOffset(const std::array<float, 4>& offset) {
  anchorOffset_ = offset;
  pending_ |= kAnchorOffset;
  changed_ = true;
}

void WindowDrawState::SetSparkleText(SparkleText which, std::string_view text) {
  std::array<char, Cmd::kNameFieldSize>& field = sparkleTexts_[which];
  field.fill('\0');
  std::memcpy(field.data(), text.data(), std::min(text.size(), field.size() - 1));
  pending_ |= kFirstSparkleText << which;
  changed_ = true;
}

void WindowDrawState::SetSparklePlaying(bool playing) {
  sparklePlaying_ = playing ? 1 : 0;
  pending_ |= kSparklePlaying;
  changed_ = true;
}

void WindowDrawState::SetSparkleBlend(std::uint32_t blend) {
  sparkleBlend_ = blend;
  pending_ |= kSparkleBlend;
  changed_ = true;
}

void WindowDrawState::SetFontColourSource(std::uint32_t handle) {
  // Compared with the handle last sent at the flush: a handle changed and
  // changed back in between sends nothing.
  fontColourSource_ = handle;
  if (handle == sentFontColourSource_) {
    pending_ &= ~kFontColourSource;
  } else {
    pending_ |= kFontColourSource;
  }
}

bool WindowDrawState::SendList(CommandSendRef send) {
  const std::vector<std::uint8_t>& bytes = list_.Bytes();
  if (bytes.empty()) {
    if ((pending_ & kEmptyListSent) == 0) {
      if (!send(Cmd::kBufferLastChunk, nullptr, 0)) {
        return false;
      }
      pending_ |= kEmptyListSent;
    }
    pending_ &= ~kListReady;
    return true;
  }
  pending_ &= ~kEmptyListSent;
  if (!SendChunks(bytes, sent_, send)) {
    return false;
  }
  list_.Clear();
  sent_ = 0;
  pending_ &= ~kListReady;
  return true;
}

bool WindowDrawState::SendValues(CommandSendRef send) {
  // The window's values in the order the scene side takes them: the skin's
  // row and state right after the clip with the anchor's flags and target,
  // the background after the colour, the skin's names after the rectangle,
  // then the icons, the font colours and the anchor's joint and offset, the
  // offset last.
  const struct {
    std::uint32_t bit;
    std::int32_t command;
    const void* values;
    std::uint32_t size;
  } values[] = {
      {kTransform, Cmd::kSetMatrix, transform_.data(), 16 * sizeof(float)},
      {kClip, Cmd::kSetClip, clip_.data(), 4 * sizeof(float)},
      {kSkinRow, Cmd::kSetSkinValue1, &skinRow_, sizeof skinRow_},
      {kSkinState, Cmd::kSetSkinValue2, &skinState_, sizeof skinState_},
      {kAnchorFlags, Cmd::kSetAnchorFlags, &anchorFlags_, sizeof anchorFlags_},
      {kAnchorTarget, Cmd::kSetAnchorTarget, &anchorTarget_, sizeof anchorTarget_},
      {kSparklePlaying, Cmd::kSetAnimationPlaying, &sparklePlaying_, sizeof sparklePlaying_},
      {kFontColourSource, Cmd::kSetFontColourSource, &fontColourSource_, sizeof fontColourSource_},
      {kColour, Cmd::kSetColour, colour_.data(), 4 * sizeof(float)},
      {kBackground, Cmd::kSetBackground, background_.data(), 4 * sizeof(float)},
      {kBounds, Cmd::kSetRectangle, bounds_.data(), 4 * sizeof(float)},
      {kFirstSkinText << kSkinStyleKey, Cmd::kSetSkinStyleKey, skinTexts_[kSkinStyleKey].data(),
       Cmd::kNameFieldSize},
      {kFirstSkinText << kSkinResource, Cmd::kSetSkinResource, skinTexts_[kSkinResource].data(),
       Cmd::kNameFieldSize},
      {kFirstSkinText << kSkinVariant, Cmd::kSetSkinVariant, skinTexts_[kSkinVariant].data(),
       Cmd::kNameFieldSize},
      {kFirstSkinText << kSkinStyleName, Cmd::kSetSkinStyleName, skinTexts_[kSkinStyleName].data(),
       Cmd::kNameFieldSize},
      {kFirstSparkleText << kSparkleFile, Cmd::kSetAnimation, sparkleTexts_[kSparkleFile].data(),
       Cmd::kNameFieldSize},
      {kFirstSparkleText << kSparkleLabel, Cmd::kGotoLabel, sparkleTexts_[kSparkleLabel].data(),
       Cmd::kNameFieldSize},
      {kSparkleBlend, Cmd::kSetAnimationBlend, &sparkleBlend_, sizeof sparkleBlend_},
      {kSharedScale, Cmd::kSetUiScale, sharedScale_ != nullptr ? sharedScale_->GetValues().data() : nullptr,
       2 * sizeof(float)},
      {kIcons, Cmd::kSetIcons, icons_.data(), static_cast<std::uint32_t>(sizeof icons_)},
      {kFontColours, Cmd::kSetFontColour, fontColours_.data(), 8 * sizeof(float)},
      {kAnchorJoint, Cmd::kSetAnchorJoint, anchorJoint_.data(), Cmd::kJointNameSize},
      {kAnchorOffset, Cmd::kSetAnchorOffset, anchorOffset_.data(), 4 * sizeof(float)},
      {kOffset, Cmd::kSetOffset, offset_.data(), 3 * sizeof(float)},
  };
  if (sharedScale_ != nullptr && sharedScale_->IsPending()) {
    pending_ |= kSharedScale;
  }
  for (const auto& value : values) {
    if ((pending_ & value.bit) == 0) {
      continue;
    }
    if (value.bit == kSharedScale && !sharedScale_->IsPending()) {
      // Another window sent it since this flush began.
      pending_ &= ~kSharedScale;
      continue;
    }
    if (!send(value.command, value.values, value.size)) {
      return false;
    }
    if (value.bit == kFontColourSource) sentFontColourSource_ = fontColourSource_;
    if (value.bit == kSharedScale) sharedScale_->MarkSent();
    pending_ &= ~value.bit;
  }
  return true;
}

std::int32_t WindowDrawState::Flush(std::uint32_t key, CommandSendRef send) {
  if (!changed_ && (pending_ & kFontColourSource) == 0) {
    return --countdown_;
  }
  countdown_ = kIdleFlushes;
  if (!send(Cmd::kSelectContext, &key, sizeof key)) {
    return countdown_;
  }
  // A window that only drew (every frame of most windows): its list and
  // nothing else, without walking the rest of the order.
  if ((pending_ & ~(kListReady | kEmptyListSent)) == 0 && tail_.empty() && images_.empty() &&
      (sharedScale_ == nullptr || !sharedScale_->IsPending())) {
    if ((pending_ & kListReady) != 0 && !SendList(send)) {
      return countdown_;
    }
    changed_ = false;
    return countdown_;
  }
  const std::uint8_t visibility = visible_ ? 1 : 0;
  if ((pending_ & kVisibility) != 0 && !visible_) {
    if (!send(Cmd::kSetVisible, &visibility, 1)) {
      return countdown_;
    }
    pending_ &= ~kVisibility;
  }
  if ((pending_ & kSkinVisible) != 0) {
    if (!send(Cmd::kSetHighlight, &skinVisible_, 1)) {
      return countdown_;
    }
    pending_ &= ~kSkinVisible;
  }
  if (!tail_.empty()) {
    if (!SendChunks(tail_, tailSent_, send)) {
      return countdown_;
    }
    tail_.clear();
    tailSent_ = 0;
  }
  if ((pending_ & kListReady) != 0 && !SendList(send)) {
    return countdown_;
  }
  while (!images_.empty()) {
    std::uint8_t payload[8] = {images_.front().hold, 0, 0, 0};
    std::memcpy(payload + 4, &images_.front().imageId, sizeof(std::int32_t));
    if (!send(Cmd::kImageReference, payload, sizeof payload)) {
      return countdown_;
    }
    images_.erase(images_.begin());
  }
  const bool scalePending = sharedScale_ != nullptr && sharedScale_->IsPending();
  if (((pending_ & kValueBits) != 0 || scalePending) && !SendValues(send)) {
    return countdown_;
  }
  if ((pending_ & kVisibility) != 0) {
    if (!send(Cmd::kSetVisible, &visibility, 1)) {
      return countdown_;
    }
    pending_ &= ~kVisibility;
  }
  changed_ = false;
  return countdown_;
}

}  // namespace Application::Main::ToviInterface
