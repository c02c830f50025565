#include "Application/Scene/Actor/Map/Kinds/TimeLineSchedule.h"

namespace Application::Scene::Actor::Map::Kinds {

namespace Lay = YORB::Ulka::Engine::Lay::Parvel::Layout;

ScheduleTable ScheduleTable::Read(const Lay::ImageView& image, Lay::Record definition) {
  const Lay::Record block = Lay::ResolveField(image, definition, Kinds::TimeLineSchedule::kScheduleSlot,
                                              Kinds::TimeLineSchedule::kBlockSize);
  if (block == nullptr) return {};
  std::int32_t count = 0;
  if (!Lay::ReadField(image, block, Kinds::TimeLineSchedule::kEntryCount, count) || count <= 0) return {};
  const auto entryCount = static_cast<std::uint32_t>(count);
  const Lay::Record entries =
      Lay::ResolveField(image, block, Kinds::TimeLineSchedule::kEntriesSlot,
                        static_cast<std::size_t>(entryCount) * Kinds::TimeLineSchedule::kEntrySize);
  if (entries == nullptr) return {};
  return ScheduleTable(entries, entryCount);
}

}  // namespace Application::Scene::Actor::Map::Kinds
