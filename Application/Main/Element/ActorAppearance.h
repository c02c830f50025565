#pragma once

// The appearance record a cut scene's actor is dressed with (29 words, scene
// event 8 of that actor), where the cut manager element finds one: a
// character element that offers its own, or a row of the
// "actorclass_graphic" data sheet packed into the record's words.

#include <cstddef>
#include <cstdint>

#include "Application/Main/Element/ActorAppearanceRecord.h"

namespace Component::Excel {
class ExcelModuleInterface;
}  // namespace Component::Excel

namespace Application::Main::Element {

// A character element that can dress a cut scene's actor as itself.
class CharacterAppearanceSource {
 public:
  virtual ~CharacterAppearanceSource() = default;
  virtual bool GetAppearanceRecord(ActorAppearanceRecord& record) const = 0;
};

// The columns of one sheet row: whether the sheet has a column, and its
// value as an unsigned word.
class ActorClassRow {
 public:
  virtual ~ActorClassRow() = default;
  virtual bool HasColumn(std::uint32_t column) const = 0;
  virtual std::uint32_t GetColumn(std::uint32_t column) const = 0;
};

// Rows of "actorclass_graphic" by row id.
class ActorClassRows {
 public:
  virtual ~ActorClassRows() = default;
  // Fills the record from the row; false when the sheet or the row is not
  // there (yet).
  virtual bool Fill(std::uint32_t row, bool textureResolutionBit, ActorAppearanceRecord& record) = 0;
};

// Where each column lands in the record. Every value is masked to its bit
// range, so that an out-of-range value in the data cannot spill into its
// neighbours.
struct ActorClassField {
  std::uint32_t column;
  std::uint32_t word;
  std::uint32_t firstBit;
  std::uint32_t bitCount;
};
inline constexpr char kActorClassSheetName[] = "actorclass_graphic";
inline constexpr std::uint32_t kActorClassColumnCount = 47;

// The record from a row: cleared, the sheet-row flag set, the texture
// resolution flag from the configuration, then every column the sheet has.
ActorAppearanceRecord PackActorClassRow(const ActorClassRow& row, bool textureResolutionBit);
const ActorClassField* GetActorClassFields(std::size_t& count);

// The rows through a data-sheet module. The sheet is looked up by name at
// every fill rather than kept, so that a sheet the module drops leaves no
// pointer behind.
class ExcelActorClassRows : public ActorClassRows {
 public:
  explicit ExcelActorClassRows(Component::Excel::ExcelModuleInterface* sheets) : sheets_(sheets) {}
  bool Fill(std::uint32_t row, bool textureResolutionBit, ActorAppearanceRecord& record) override;

 private:
  Component::Excel::ExcelModuleInterface* sheets_;
};

}  // namespace Application::Main::Element
