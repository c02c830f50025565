#include "src/Lay/Library/Kinds/EnemyPathKind.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace PR = EnemyPathRecord;

std::uint32_t EnemyPathBaseObject::RawPointCount() const {
  return IsCompact() ? Field<std::uint16_t>(PR::kCompactPointCount)
                     : Field<std::uint32_t>(PR::kWidePointCount);
}

std::uint32_t EnemyPathBaseObject::RawEdgeCount() const {
  return IsCompact() ? Field<std::uint16_t>(PR::kCompactEdgeCount) : Field<std::uint32_t>(PR::kWideEdgeCount);
}

std::uint32_t EnemyPathBaseObject::GetPointCount() const {
  const std::uint32_t count = RawPointCount();
  const std::uint32_t table = IsCompact() ? PR::kCompactPoints : PR::kWidePoints;
  return count != 0 && ArrayField(table, std::size_t{count} * GetPointRecordSize()) != nullptr ? count : 0;
}

std::uint32_t EnemyPathBaseObject::GetEdgeCount() const {
  const std::uint32_t count = RawEdgeCount();
  const std::uint32_t table = IsCompact() ? PR::kCompactEdges : PR::kWideEdges;
  return count != 0 && ArrayField(table, std::size_t{count} * GetEdgeRecordSize()) != nullptr ? count : 0;
}

Record EnemyPathBaseObject::GetPointRecord(std::uint32_t i) const {
  const std::uint32_t count = GetPointCount();
  if (i >= count) return nullptr;
  Record table = ArrayField(IsCompact() ? PR::kCompactPoints : PR::kWidePoints,
                            std::size_t{count} * GetPointRecordSize());
  return table + std::size_t{i} * GetPointRecordSize();
}

Record EnemyPathBaseObject::GetEdgeRecord(std::uint32_t i) const {
  const std::uint32_t count = GetEdgeCount();
  if (i >= count) return nullptr;
  Record table =
      ArrayField(IsCompact() ? PR::kCompactEdges : PR::kWideEdges, std::size_t{count} * GetEdgeRecordSize());
  return table + std::size_t{i} * GetEdgeRecordSize();
}

bool EnemyPathBaseObject::IsPointRecord(Record point) const {
  Record first = GetPointRecord(0);
  if (point == nullptr || first == nullptr || point < first) return false;
  const auto distance = static_cast<std::size_t>(point - first);
  return distance % GetPointRecordSize() == 0 && distance / GetPointRecordSize() < GetPointCount();
}

bool EnemyPathBaseObject::IsEdgeRecord(Record edge) const {
  Record first = GetEdgeRecord(0);
  if (edge == nullptr || first == nullptr || edge < first) return false;
  const auto distance = static_cast<std::size_t>(edge - first);
  return distance % GetEdgeRecordSize() == 0 && distance / GetEdgeRecordSize() < GetEdgeCount();
}

bool EnemyPathBaseObject::GetPositionOfPointRecord(Record point, Math::Vector& position) const {
  if (!IsPointRecord(point)) return false;
  const std::uint32_t at = IsCompact() ? 4 : 0;
  position = {At<float>(point, at), At<float>(point, at + 4), At<float>(point, at + 8), 1.0f};
  return true;
}

float EnemyPathBaseObject::SparseValue(std::uint32_t tableField, std::uint32_t countField,
                                       std::uint32_t index) const {
  const std::uint32_t count = Field<std::uint32_t>(countField);
  constexpr std::size_t kEntry = 8;
  Record table = count != 0 ? ArrayField(tableField, std::size_t{count} * kEntry) : nullptr;
  if (table == nullptr) return 0.0f;
  // Entries are sorted by point index; a point the table lacks answers 0.
  std::int64_t lo = 0, hi = static_cast<std::int64_t>(count) - 1;
  while (lo <= hi) {
    const std::int64_t mid = (lo + hi) / 2;
    const std::uint32_t key = At<std::uint32_t>(table + mid * kEntry, 0);
    if (key == index) return At<float>(table + mid * kEntry, 4);
    if (index < key)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return 0.0f;
}

float EnemyPathBaseObject::PointValue(Record point, std::uint32_t index, bool first) const {
  if (point == nullptr) return 0.0f;
  if (!IsCompact()) return At<float>(point, first ? 28 : 24);
  const std::uint8_t palette = At<std::uint8_t>(point, first ? 23 : 22);
  if (palette == PR::kSparseValue)
    return first ? SparseValue(PR::kSparse1, PR::kSparse1Count, index)
                 : SparseValue(PR::kSparse2, PR::kSparse2Count, index);
  Record values = ArrayField(PR::kPalette, std::size_t{palette + 1u} * sizeof(float));
  return values != nullptr ? At<float>(values, 4u * palette) : 0.0f;
}

bool EnemyPathBaseObject::GetPoint(std::uint32_t i, Math::Vector& position, float& value1,
                                   float& value2) const {
  Record point = GetPointRecord(i);
  if (!GetPositionOfPointRecord(point, position)) return false;
  value1 = PointValue(point, i, true);
  value2 = PointValue(point, i, false);
  return true;
}

std::int32_t EnemyPathBaseObject::GetPointNameIndex(std::uint32_t i) const {
  Record point = GetPointRecord(i);
  return point != nullptr ? At<std::int32_t>(point, IsCompact() ? 0 : 12) : -1;
}

std::int32_t EnemyPathBaseObject::GetEdgeNameIndex(std::uint32_t i) const {
  Record edge = GetEdgeRecord(i);
  return edge != nullptr ? At<std::int32_t>(edge, 0) : -1;
}

std::uint32_t EnemyPathBaseObject::GetLinkCountOfPointRecord(Record point) const {
  if (!IsPointRecord(point)) return 0;
  return IsCompact() ? At<std::uint16_t>(point, 20) : At<std::uint32_t>(point, 20);
}

std::uint32_t EnemyPathBaseObject::GetLinkOfPointRecord(Record point, std::uint32_t j) const {
  const std::uint32_t count = GetLinkCountOfPointRecord(point);
  if (j >= count) return 0;
  const std::size_t width = IsCompact() ? 2 : 4;
  Record links = ResolveField(GetImage(), point, 16, std::size_t{count} * width);
  if (links == nullptr) return 0;
  return IsCompact() ? At<std::uint16_t>(links, static_cast<std::uint32_t>(j * width))
                     : At<std::uint32_t>(links, static_cast<std::uint32_t>(j * width));
}

std::uint32_t EnemyPathBaseObject::GetEdgeEndpointOfRecord(Record edge, std::uint32_t which) const {
  if (!IsEdgeRecord(edge)) return 0;
  if (IsCompact()) return At<std::uint16_t>(edge, which == 0 ? 4 : 6);
  return At<std::uint32_t>(edge, which == 0 ? 4 : 8);
}

bool EnemyPathBaseObject::GetEdgeEndpoints(std::uint32_t i, std::uint32_t& start, std::uint32_t& end) const {
  Record edge = GetEdgeRecord(i);
  if (edge == nullptr) return false;
  start = GetEdgeEndpointOfRecord(edge, 0);
  end = GetEdgeEndpointOfRecord(edge, 1);
  return true;
}

std::uint8_t EnemyPathBaseObject::GetFlagsOfEdgeRecord(Record edge) const {
  if (!IsEdgeRecord(edge)) return 0;
  return At<std::uint8_t>(edge, IsCompact() ? 8 : 12);
}

bool EnemyPathBaseObject::GetEdge(std::uint32_t i, std::uint32_t& start, std::uint32_t& end, bool& flag0,
                                  bool& flag1) const {
  if (!GetEdgeEndpoints(i, start, end)) return false;
  const std::uint8_t flags = GetEdgeFlags(i);
  flag0 = (flags & 1u) != 0;
  flag1 = (flags & 2u) != 0;
  return true;
}

const char* EnemyPathBaseObject::Name(std::int32_t index) const {
  if (index < 0) return nullptr;
  Record names = ArrayField(PR::kNames, (static_cast<std::size_t>(index) + 1) * 4);
  return names != nullptr ? ResolveText(GetImage(), names, 4u * static_cast<std::uint32_t>(index)) : nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
