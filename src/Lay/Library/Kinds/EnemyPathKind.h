#pragma once

// The enemy-path kind (type 3): a read-only view of a path network (points
// with positions, two values and links; edges with two flags; optional
// names) stored in a wide or a compact layout, chosen by the record's data
// version. Every index is checked against its count and every table read
// goes through the image view: an index out of range, a table outside the
// image or a compact value missing from its sparse table answers 0 (null
// for names and records).

#include <cstdint>

#include "src/Lay/Library/Kinds/KindCommon.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace EnemyPathRecord {
// Wide layout (data version 0).
inline constexpr std::uint32_t kWidePoints = 20;
inline constexpr std::uint32_t kWidePointCount = 24;
inline constexpr std::uint32_t kWideEdges = 28;
inline constexpr std::uint32_t kWideEdgeCount = 32;
inline constexpr std::uint32_t kNames = 36;  // both layouts
// Compact layout (any other version).
inline constexpr std::uint32_t kSparse2 = 52;
inline constexpr std::uint32_t kSparse2Count = 56;
inline constexpr std::uint32_t kSparse1 = 60;
inline constexpr std::uint32_t kSparse1Count = 64;
inline constexpr std::uint32_t kCompactPoints = 68;
inline constexpr std::uint32_t kCompactEdges = 72;
inline constexpr std::uint32_t kPalette = 76;
inline constexpr std::uint32_t kCompactPointCount = 80;
inline constexpr std::uint32_t kCompactEdgeCount = 82;
inline constexpr std::uint32_t kWidePointSize = 48;
inline constexpr std::uint32_t kCompactPointSize = 24;
inline constexpr std::uint32_t kWideEdgeSize = 16;
inline constexpr std::uint32_t kCompactEdgeSize = 12;
inline constexpr std::uint8_t kSparseValue = 255;
inline constexpr std::uint32_t kPaletteEntries = 255;
}  // namespace EnemyPathRecord

class IEnemyPathBaseObject : public ILayoutBaseObject {
 public:
  virtual std::uint8_t GetDataVersion() const = 0;
  virtual std::uint32_t GetPointCount() const = 0;
  virtual std::uint32_t GetEdgeCount() const = 0;
  virtual bool GetPoint(std::uint32_t i, Math::Vector& position, float& value1, float& value2) const = 0;
  virtual float GetPointValue1(std::uint32_t i) const = 0;
  virtual std::int32_t GetPointNameIndex(std::uint32_t i) const = 0;
  virtual std::uint32_t GetLinkOfPointRecord(Record point, std::uint32_t j) const = 0;
  virtual std::uint32_t GetPointLink(std::uint32_t i, std::uint32_t j) const = 0;
  virtual bool GetPositionOfPointRecord(Record point, Math::Vector& position) const = 0;
  virtual bool GetPointPosition(std::uint32_t i, Math::Vector& position) const = 0;
  virtual Record GetPointRecord(std::uint32_t i) const = 0;
  virtual bool GetEdge(std::uint32_t i, std::uint32_t& start, std::uint32_t& end, bool& flag0,
                       bool& flag1) const = 0;
  virtual std::uint32_t GetEdgeEndpointOfRecord(Record edge, std::uint32_t which) const = 0;
  virtual bool GetEdgeEndpoints(std::uint32_t i, std::uint32_t& start, std::uint32_t& end) const = 0;
  virtual const char* GetPointName(std::uint32_t i) const = 0;
  virtual const char* GetEdgeName(std::uint32_t i) const = 0;
  virtual std::int32_t GetEdgeNameIndex(std::uint32_t i) const = 0;
  virtual std::uint8_t GetFlagsOfEdgeRecord(Record edge) const = 0;
  virtual std::uint8_t GetEdgeFlags(std::uint32_t i) const = 0;
  virtual std::uint32_t GetLinkCountOfPointRecord(Record point) const = 0;
  virtual std::uint32_t GetPointLinkCount(std::uint32_t i) const = 0;
  virtual Record GetEdgeRecord(std::uint32_t i) const = 0;
  virtual std::uint32_t GetPointRecordSize() const = 0;
  virtual std::uint32_t GetEdgeRecordSize() const = 0;
};

class EnemyPathBaseObject : public Kinds::KindBaseObject<IEnemyPathBaseObject, 3> {
 public:
  std::uint8_t GetDataVersion() const override { return Field<std::uint8_t>(kRecordVersion); }
  bool IsCompact() const { return GetDataVersion() != 0; }
  // 0 when the table does not lie inside the image.
  std::uint32_t GetPointCount() const override;
  std::uint32_t GetEdgeCount() const override;
  bool GetPoint(std::uint32_t i, Math::Vector& position, float& value1, float& value2) const override;
  float GetPointValue1(std::uint32_t i) const override { return PointValue(GetPointRecord(i), i, true); }
  float GetPointValue2(std::uint32_t i) const { return PointValue(GetPointRecord(i), i, false); }
  std::int32_t GetPointNameIndex(std::uint32_t i) const override;
  std::uint32_t GetLinkOfPointRecord(Record point, std::uint32_t j) const override;
  std::uint32_t GetPointLink(std::uint32_t i, std::uint32_t j) const override {
    return GetLinkOfPointRecord(GetPointRecord(i), j);
  }
  bool GetPositionOfPointRecord(Record point, Math::Vector& position) const override;
  bool GetPointPosition(std::uint32_t i, Math::Vector& position) const override {
    return GetPositionOfPointRecord(GetPointRecord(i), position);
  }
  Record GetPointRecord(std::uint32_t i) const override;
  bool GetEdge(std::uint32_t i, std::uint32_t& start, std::uint32_t& end, bool& flag0,
               bool& flag1) const override;
  std::uint32_t GetEdgeEndpointOfRecord(Record edge, std::uint32_t which) const override;
  bool GetEdgeEndpoints(std::uint32_t i, std::uint32_t& start, std::uint32_t& end) const override;
  const char* GetPointName(std::uint32_t i) const override { return Name(GetPointNameIndex(i)); }
  const char* GetEdgeName(std::uint32_t i) const override { return Name(GetEdgeNameIndex(i)); }
  std::int32_t GetEdgeNameIndex(std::uint32_t i) const override;
  std::uint8_t GetFlagsOfEdgeRecord(Record edge) const override;
  std::uint8_t GetEdgeFlags(std::uint32_t i) const override { return GetFlagsOfEdgeRecord(GetEdgeRecord(i)); }
  std::uint32_t GetLinkCountOfPointRecord(Record point) const override;
  std::uint32_t GetPointLinkCount(std::uint32_t i) const override {
    return GetLinkCountOfPointRecord(GetPointRecord(i));
  }
  Record GetEdgeRecord(std::uint32_t i) const override;
  std::uint32_t GetPointRecordSize() const override {
    return IsCompact() ? EnemyPathRecord::kCompactPointSize : EnemyPathRecord::kWidePointSize;
  }
  std::uint32_t GetEdgeRecordSize() const override {
    return IsCompact() ? EnemyPathRecord::kCompactEdgeSize : EnemyPathRecord::kWideEdgeSize;
  }

 private:
  std::uint32_t RawPointCount() const;
  std::uint32_t RawEdgeCount() const;
  // Null unless the record is one of this path's point (edge) records.
  bool IsPointRecord(Record point) const;
  bool IsEdgeRecord(Record edge) const;
  float PointValue(Record point, std::uint32_t index, bool first) const;
  // Binary search of a sparse table for the point's value; 0 when absent.
  float SparseValue(std::uint32_t tableField, std::uint32_t countField, std::uint32_t index) const;
  const char* Name(std::int32_t index) const;
  template <class T>
  T At(Record record, std::uint32_t field) const {
    T value{};
    return ReadField(GetImage(), record, field, value) ? value : T{};
  }
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
