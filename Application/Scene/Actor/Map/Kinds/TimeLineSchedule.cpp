#include "Application/Scene/Actor/Map/Kinds/TimeLineSchedule.h"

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

}  // namespace Application::Scene::Actor::Map::Layout
