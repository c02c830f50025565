#pragma once

// The skin parts a framework element sizes itself by, and the style sets
// that hold them.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/StyleRegistry.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi {

enum class SkinPartKind : std::uint8_t {
  kImage,      // pieces cut from an image
  kGroup,      // other parts drawn together
  kReference,  // a part of the style set named by text
};

// One skin of a style as layout sees it: its padding and what it needs of
// the element's size.
struct SkinPart : StyleSkin {
  struct Member {
    const SkinPart* part = nullptr;
    bool used = false;
  };

  SkinPartKind kind = SkinPartKind::kImage;
  Thickness padding{};
  // An image's piece counts across and down (1 or 3 each) and the pieces'
  // source rectangles, row by row.
  std::uint8_t columns = 1;
  std::uint8_t rows = 1;
  std::vector<RectTemplate<float>> pieces;
  std::vector<Member> members;
  std::string reference;
};

// The number of skins an applied style hands an element: two sets of seven
// states.
inline constexpr std::size_t kSkinPartSlotCount = 14;
using SkinPartSlots = std::array<const SkinPart*, kSkinPartSlotCount>;

// What one owner (an element) keeps of the animation skins it was sized
// by: each owner plays every animation skin from the moment it first asked,
// so two elements showing one animation skin keep their own timing. The
// style set that plays animation skins fills the slot; a slot another set
// filled starts again.
class SkinPlayback {
 public:
  SkinPlayback() = default;
  SkinPlayback(const SkinPlayback&) = delete;
  SkinPlayback& operator=(const SkinPlayback&) = delete;
  virtual ~SkinPlayback() = default;
};
using SkinPlaybackSlot = std::unique_ptr<SkinPlayback>;

// The style resources one style file holds: the style lookup reads them as
// a registry; the element sizes itself by their skins.
class StyleSet : public StyleRegistry {
 public:
  StyleSet() = default;
  StyleSet(const StyleSet&) = delete;
  StyleSet& operator=(const StyleSet&) = delete;
  virtual ~StyleSet() = default;

  // The skin as a part of this set; null for anything else (a direct
  // value's block, a skin of another set).
  virtual const SkinPart* AsSkinPart(const StyleSkin* skin) const = 0;
  // The part a reference part names; null when the set has none. An
  // animation skin answers the part it shows now for the owner of
  // `playback` (null: the set's own playback).
  virtual const SkinPart* FindReferencedPart(std::string_view name, SkinPlaybackSlot* playback) const = 0;
};

// Loads the style set of a style file; the style readers implement it and
// may share one set among the elements that name the same file.
class StyleSetLoader {
 public:
  StyleSetLoader() = default;
  StyleSetLoader(const StyleSetLoader&) = delete;
  StyleSetLoader& operator=(const StyleSetLoader&) = delete;
  virtual ~StyleSetLoader() = default;

  // Null when the file holds no style set.
  virtual std::shared_ptr<const StyleSet> Load(std::string_view file) = 0;
};

// The size a part asks for: an image's by its piece counts (1 x 1 the first
// piece; 3 x 1 the first two widths and the first height; 1 x 3 the first
// width and the first two heights; 3 x 3 the first piece plus the centre
// one), a group's the largest of its used members, a reference's that of
// the part it names in `set`. Any other piece count, or too few pieces,
// answers (0, 0) and sets `unusualPieces`. Animation skins play for the
// owner of `playback` (null: the set's own playback).
Size MeasureSkinPart(const SkinPart& part, const StyleSet* set, bool& unusualPieces,
                     SkinPlaybackSlot* playback = nullptr);

}  // namespace Tovi
