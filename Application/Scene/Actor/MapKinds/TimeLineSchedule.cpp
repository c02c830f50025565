#include "Application/Scene/Actor/MapKinds/TimeLineSchedule.h"

#include <cstring>

namespace Application::Scene::Actor::Map::Layout {

namespace Lay = YORB::Ulka::Engine::Lay::Parvel::Layout;

ScheduleTable ScheduleTable::Read(const Lay::ImageView& image, Lay::Record definition) {
  const Lay::Record block =
      Lay::ResolveField(image, definition, TimeLineSchedule::kScheduleSlot, TimeLineSchedule::kBlockSize);
  if (block == nullptr) return {};
  std::int32_t count = 0;
  if (!Lay::ReadField(image, block, TimeLineSchedule::kEntryCount, count) || count <= 0) return {};
  const auto entryCount = static_cast<std::uint32_t>(count);
  const Lay::Record entries =
      Lay::ResolveField(image, block, TimeLineSchedule::kEntriesSlot,
                        static_cast<std::size_t>(entryCount) * TimeLineSchedule::kEntrySize);
  if (entries == nullptr) return {};
  return ScheduleTable(entries, entryCount);
}

std::uint16_t ScheduleTable::CodeAt(std::uint32_t index) const {
  std::uint16_t code = 0;
  if (index < count_)
    std::memcpy(&code, entries_ + static_cast<std::size_t>(index) * TimeLineSchedule::kEntrySize,
                sizeof code);
  return code;
}

const std::uint8_t* ScheduleTable::FindFlags(std::int32_t weatherCode) const {
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (static_cast<std::int32_t>(CodeAt(i)) == weatherCode) {
      return entries_ + static_cast<std::size_t>(i) * TimeLineSchedule::kEntrySize +
             TimeLineSchedule::kFlagsOffset;
    }
  }
  return nullptr;
}

}  // namespace Application::Scene::Actor::Map::Layout
