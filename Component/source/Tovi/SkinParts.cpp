#include "Component/source/Tovi/SkinParts.h"

#include <algorithm>

namespace Tovi {

namespace {

// Groups and references may name each other; a walk deeper than this is a
// loop in the style data and contributes nothing more.
constexpr int kMaxPartDepth = 16;

constexpr std::size_t kFirstPiece = 0;
constexpr std::size_t kSecondPiece = 1;
constexpr std::size_t kCentrePiece = 4;

Size Larger(const Size& a, const Size& b) {
  return Size{std::max(a.width, b.width), std::max(a.height, b.height)};
}

Size ImageExtent(const SkinPart& part, bool& unusualPieces) {
  const auto& pieces = part.pieces;
  const auto has = [&pieces](std::size_t index) { return index < pieces.size(); };
  if (part.columns == 1 && part.rows == 1 && has(kFirstPiece)) {
    return Size{pieces[kFirstPiece].width, pieces[kFirstPiece].height};
  }
  if (part.columns == 3 && part.rows == 1 && has(kSecondPiece)) {
    return Size{pieces[kFirstPiece].width + pieces[kSecondPiece].width, pieces[kFirstPiece].height};
  }
  if (part.columns == 1 && part.rows == 3 && has(kSecondPiece)) {
    return Size{pieces[kFirstPiece].width, pieces[kFirstPiece].height + pieces[kSecondPiece].height};
  }
  if (part.columns == 3 && part.rows == 3 && has(kCentrePiece)) {
    return Size{pieces[kFirstPiece].width + pieces[kCentrePiece].width,
                pieces[kFirstPiece].height + pieces[kCentrePiece].height};
  }
  unusualPieces = true;
  return Size{};
}

Size Extent(const SkinPart& part, const StyleSet* set, bool& unusualPieces, SkinPlaybackSlot* playback,
            int depth) {
  if (depth > kMaxPartDepth) {
    return Size{};
  }
  switch (part.kind) {
    case SkinPartKind::kImage:
      return ImageExtent(part, unusualPieces);
    case SkinPartKind::kGroup: {
      Size size{};
      for (const SkinPart::Member& member : part.members) {
        if (member.used && member.part != nullptr) {
          size = Larger(size, Extent(*member.part, set, unusualPieces, playback, depth + 1));
        }
      }
      return size;
    }
    case SkinPartKind::kReference: {
      const SkinPart* target = set != nullptr ? set->FindReferencedPart(part.reference, playback) : nullptr;
      return target != nullptr ? Extent(*target, set, unusualPieces, playback, depth + 1) : Size{};
    }
  }
  return Size{};
}

}  // namespace

Size MeasureSkinPart(const SkinPart& part, const StyleSet* set, bool& unusualPieces,
                     SkinPlaybackSlot* playback) {
  return Extent(part, set, unusualPieces, playback, 0);
}

}  // namespace Tovi
