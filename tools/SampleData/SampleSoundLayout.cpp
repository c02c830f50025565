#include "tools/SampleData/SampleSoundLayout.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "src/Sd/Layout/Objects/ObjectKinds.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "tools/SampleData/SampleSound.h"
#include "tools/SceneKit/KitCatalog.h"
#include "tools/SoundLayout/SoundLayoutRecords.h"
#include "tools/SoundLayout/SoundLayoutText.h"

namespace SampleData {

namespace {

namespace SL = Tools::SoundLayout;
namespace Sd = YORB::Ulka::Engine::Sd;

constexpr std::uint32_t kMainLayoutKeys[4] = {0x03C10001u, 0x03C10101u, 0x03C10201u, 0x03C10301u};
constexpr std::int32_t kAmbientObjectId = 1;
constexpr std::int32_t kPointObjectId = 2;
// The fire sits on the forest's ground at the camp's centre.
constexpr int kForestMap = 2;
constexpr float kFireHeight = 0.5f;

// Ambient loops carry no position: their 3D flag is off.
constexpr std::uint8_t kNoFlags = 0x00;
constexpr std::uint8_t k3DFlag = 0x04;

}  // namespace

const SoundLayoutRow kSoundLayoutTable[4] = {
    {"man0l000", 0x03CA0001u, 0.6f, 0, {0, 0, 0}, 0, 0, 0},
    {"man0l010", 0x03CA0002u, 0.7f, 0, {0, 0, 0}, 0, 0, 0},
    {"man0l020", 0x03CA0001u, 0.35f, 0x03CA0003u, {0.0f, 0.0f, 0.0f}, 8.0f, 120.0f, 1.0f},
    {"man0l030", 0x03CA0004u, 0.5f, 0, {0, 0, 0}, 0, 0, 0},
};

std::vector<Tools::MapData::SampleSoundEmitter> MakeSoundEmitters() {
  // Emitter kinds: the sound layout's record kinds.
  constexpr std::uint8_t kAmbientKind = 1;
  constexpr std::uint8_t kPointKind = 3;
  auto bankOf = [](std::uint32_t fileId) {
    for (const AmbienceRow& row : kAmbienceTable)
      if (row.fileId == fileId) {
        // Resource names carry no blanks ("room tone" becomes "amb_room_tone").
        std::string name = std::string("amb_") + SoundKit::AmbienceName(row.kind);
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
      }
    return std::string();
  };
  std::vector<Tools::MapData::SampleSoundEmitter> emitters;
  for (std::uint32_t map = 0; map < std::size(kSoundLayoutTable); ++map) {
    const SoundLayoutRow& row = kSoundLayoutTable[map];
    Tools::MapData::SampleSoundEmitter ambient;
    ambient.map = map;
    ambient.name = std::string("se_") + row.cut + "_amb";
    ambient.bank = bankOf(row.ambienceFileId);
    ambient.bankKey = row.ambienceFileId;
    ambient.soundType = kAmbientKind;
    SL::AmbientRecord record;
    record.header.flags1 = kNoFlags;
    record.volume = row.ambienceVolume;
    ambient.parameters = SL::WriteRecord(record);
    emitters.push_back(std::move(ambient));
    if (row.pointFileId == 0) continue;
    Tools::MapData::SampleSoundEmitter point;
    point.map = map;
    point.name = std::string("se_") + row.cut + "_pt";
    point.bank = bankOf(row.pointFileId);
    point.bankKey = row.pointFileId;
    point.soundType = kPointKind;
    SL::PointRecord pointRecord;
    pointRecord.header.flags1 = k3DFlag;
    // The instance places the sound: the record's point is its origin.
    pointRecord.position = {0.0f, 0.0f, 0.0f};
    pointRecord.range.inner = row.inner;
    pointRecord.range.outer = row.outer;
    pointRecord.range.volume = row.pointVolume;
    point.parameters = SL::WriteRecord(pointRecord);
    const float ground =
        map == kForestMap ? SceneKit::GroundHeight(kForestMap, row.point[0], row.point[2]) : 0;
    point.position[0] = row.point[0];
    point.position[1] = ground + row.point[1] + kFireHeight;
    point.position[2] = row.point[2];
    emitters.push_back(std::move(point));
  }
  // The meadow's environment sound: the wind again, faded in by its weather's
  // time line while the camera stands on the meadow (it stands in the
  // weather layout, at the map's centre).
  const SoundLayoutRow& meadow = kSoundLayoutTable[kEnvironmentSoundMap];
  Tools::MapData::SampleSoundEmitter environment;
  environment.map = kEnvironmentSoundMap;
  environment.name = std::string("se_") + meadow.cut + "_env";
  environment.bank = bankOf(meadow.ambienceFileId);
  environment.bankKey = meadow.ambienceFileId;
  environment.soundType = Tools::MapData::kEnvironmentSoundType;
  emitters.push_back(std::move(environment));
  return emitters;
}

std::string MakeSoundLayoutText(std::uint32_t map) {
  const SoundLayoutRow& row = kSoundLayoutTable[map];
  SL::TextPage page;
  page.id = kSoundLayoutPageBase + static_cast<std::int32_t>(map);
  SL::AmbientRecord ambient;
  ambient.header.flags1 = kNoFlags;
  ambient.header.bankId = static_cast<std::int32_t>(row.ambienceFileId);
  ambient.header.localId = 0;
  ambient.volume = row.ambienceVolume;
  page.objects.push_back({kAmbientObjectId, ambient});
  if (row.pointFileId != 0) {
    SL::PointRecord point;
    point.header.flags1 = k3DFlag;
    point.header.bankId = static_cast<std::int32_t>(row.pointFileId);
    point.header.localId = 0;
    const float ground =
        map == kForestMap ? SceneKit::GroundHeight(kForestMap, row.point[0], row.point[2]) : 0;
    point.position = {row.point[0], ground + row.point[1] + kFireHeight, row.point[2]};
    point.range.inner = row.inner;
    point.range.outer = row.outer;
    point.range.volume = row.pointVolume;
    page.objects.push_back({kPointObjectId, point});
  }
  return SL::WriteLayoutText({page});
}

void AppendSoundLayoutFiles(std::vector<SampleFile>* files) {
  for (std::uint32_t map = 0; map < std::size(kSoundLayoutTable); ++map) {
    SampleFile file;
    file.path = DataFilePath(SoundLayoutKeyOf(kMainLayoutKeys[map]));
    file.kind = FileKind::kSoundLayout;
    const std::string text = MakeSoundLayoutText(map);
    file.bytes.assign(text.begin(), text.end());
    files->push_back(std::move(file));
  }
}

bool IsSoundLayoutPath(const std::string& path) {
  for (std::uint32_t key : kMainLayoutKeys)
    if (path == DataFilePath(SoundLayoutKeyOf(key))) return true;
  return false;
}

std::string CheckSoundLayout(const Bytes& bytes) {
  Sd::Layout::InstallLayoutObjectKinds();
  constexpr std::int32_t kPages = 4;
  constexpr std::int32_t kObjects = 16;
  Sd::Layout::LayoutManager manager(kPages, kObjects, kObjects);
  std::vector<std::int32_t> banks;
  manager.SetBankIdTranslator([&banks](std::int32_t id) {
    banks.push_back(id);
    return id;
  });
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!manager.ReadText(text)) return "the sound layout reader refuses the text";
  if (manager.GetPageCount() != 1) return "the text does not hold exactly one sound page";
  if (banks.empty()) return "no sound emitter names a bank";
  for (std::int32_t bank : banks) {
    const bool ambience = std::any_of(
        std::begin(kAmbienceTable), std::end(kAmbienceTable),
        [bank](const AmbienceRow& row) { return row.fileId == static_cast<std::uint32_t>(bank); });
    if (!ambience) return "bank id " + std::to_string(bank) + " is no ambience bank of the set";
  }
  return std::string();
}

}  // namespace SampleData
