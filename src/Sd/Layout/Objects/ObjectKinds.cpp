#include "src/Sd/Layout/Objects/ObjectKinds.h"

#include <cstring>

#include "src/Sd/Layout/Objects/LayoutSounds.h"
#include "src/Sd/Layout/Objects/Obstructions.h"
#include "src/Sd/Layout/Objects/ShapeSounds.h"

namespace YORB::Ulka::Engine::Sd::Layout {

SoundObject* CreateLayoutObject(std::int32_t kind, SoundPage* page, std::int32_t id) {
  switch (static_cast<ObjectKind>(kind)) {
    case ObjectKind::kAmbient:
      return new AmbientSound(page, id);
    case ObjectKind::kDirection:
      return new DirectionSound(page, id);
    case ObjectKind::kPoint:
      return new PointSound(page, id);
    case ObjectKind::kPointDir:
      return new PointDirSound(page, id);
    case ObjectKind::kLine:
      return new LineSound(page, id);
    case ObjectKind::kPolyLine:
      return new PolyLineSound(page, id);
    case ObjectKind::kSurface:
      return new SurfaceSound(page, id);
    case ObjectKind::kBoard:
      return new BoardObstruction(page, id);
    case ObjectKind::kBox:
      return new BoxObstruction(page, id);
    case ObjectKind::kPolyLineObstruction:
      return new PolyLineObstruction(page, id);
  }
  return nullptr;
}

LayoutObject* CreateLayoutObjectFromRecord(void* record, std::size_t size, SoundPage* page, std::int32_t id,
                                           bool copy) {
  if (record == nullptr || size <= RecordHeader::kType) return nullptr;
  const std::int32_t kind = static_cast<const std::uint8_t*>(record)[RecordHeader::kType];
  const std::size_t need = RecordSizeOf(kind);
  if (need == 0 || size < need) return nullptr;
  switch (static_cast<ObjectKind>(kind)) {
    case ObjectKind::kAmbient:
      return new AmbientSound(record, page, id, copy);
    case ObjectKind::kDirection:
      return new DirectionSound(record, page, id, copy);
    case ObjectKind::kPoint:
      return new PointSound(record, page, id, copy);
    case ObjectKind::kPointDir:
      return new PointDirSound(record, page, id, copy);
    case ObjectKind::kLine:
      return new LineSound(record, page, id, copy);
    case ObjectKind::kPolyLine:
      return new PolyLineSound(record, page, id, copy);
    case ObjectKind::kSurface:
      return new SurfaceSound(record, page, id, copy);
    case ObjectKind::kBoard:
      return new BoardObstruction(record, page, id, copy);
    case ObjectKind::kBox:
      return new BoxObstruction(record, page, id, copy);
    case ObjectKind::kPolyLineObstruction:
      return new PolyLineObstruction(record, page, id, copy);
  }
  return nullptr;
}

namespace {
SoundObject* MakeFromRecord(void* record, std::size_t size, SoundPage* page, std::int32_t id, bool copy) {
  return CreateLayoutObjectFromRecord(record, size, page, id, copy);
}

static_assert(PointSound::kSize == SoundPage::kPositionalRecordSize);

// A point sound built in a block of page 0's pool; the object holds its own
// record copy, so the block is all it needs.
SoundObject* MakePointInPlace(void* block, void* record, std::size_t size, SoundPage* page, std::int32_t id,
                              bool copy) {
  if (record == nullptr || size < PointSound::kSize) return nullptr;
  return new (block) PointSound(record, page, id, copy);
}

// A bank's layout record of a sound (the point sound's, 128 bytes) or the
// default point record, waiting for Play and naming the bank and sound.
bool WritePositionalRecord(const std::uint8_t* bankRecord, std::int32_t bank, std::int32_t sound, void* out,
                           std::size_t size) {
  if (size < PointSound::kSize) return false;
  auto* r = static_cast<std::uint8_t*>(out);
  if (bankRecord != nullptr) {
    std::memcpy(r, bankRecord, PointSound::kSize);
  } else {
    std::memcpy(r, MakeDefaultRecord(ObjectKind::kPoint).bytes, PointSound::kSize);
  }
  // The point sound scales InteriorFac when it is made; the bank's record
  // holds the scaled value.
  float interior;
  std::memcpy(&interior, r + PointSound::kInteriorFac, sizeof interior);
  interior /= PointSound::kInteriorScale;
  std::memcpy(r + PointSound::kInteriorFac, &interior, sizeof interior);
  r[RecordHeader::kFlags1] |= RecordHeader::kStartInactive;
  const auto localId = static_cast<std::uint16_t>(sound);
  std::memcpy(r + RecordHeader::kBankId, &bank, sizeof bank);
  std::memcpy(r + RecordHeader::kLocalId, &localId, sizeof localId);
  return true;
}
}  // namespace

void InstallLayoutObjectKinds() {
  SoundPage::SetKindFactory(&CreateLayoutObject);
  SoundPage::SetRecordFactory(&MakeFromRecord);
  SoundPage::SetPositionalRecordSource(&WritePositionalRecord);
  SoundPage::SetPooledKind(static_cast<std::int32_t>(ObjectKind::kPoint), sizeof(PointSound),
                           &MakePointInPlace);
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
