#pragma once

// The key configuration: the rows of the data sheet "key_config" turned into
// the toolkit's input bindings of two slots (slot 0 the desktop's, slot 1
// the menus' and tool windows'). Each slot's table is written as markup and
// read back by the toolkit's markup reader, so every binding is made by the
// same markup objects as the bindings of form files.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Application/Main/Element/InputBindingSets.h"
#include "Application/Main/ToviInterface/KeyConfigMarkup.h"
#include "Application/Main/ToviInterface/KeyConfigSheet.h"
#include "Application/Main/ToviInterface/KeyConfigTable.h"

namespace Tovi::Input {
class InputBindingCollection;
}  // namespace Tovi::Input
namespace Tovi::Markup {
class XamlControlContainer;
}  // namespace Tovi::Markup

namespace Application::Main::ToviInterface {

class TalmereKeyConfig : public Element::InputBindingSets {
 public:
  // Builds dropped because the sheet started reading rows, at most: a sheet
  // whose row cache cannot hold every row would start reads on every build.
  static constexpr std::uint32_t kMaxDeferredBuilds = 30;

  // `source` (not owned, may be null: the configuration then never loads)
  // must outlive the configuration.
  explicit TalmereKeyConfig(KeyConfigSheetSource* source);
  ~TalmereKeyConfig() override;
  TalmereKeyConfig(const TalmereKeyConfig&) = delete;
  TalmereKeyConfig& operator=(const TalmereKeyConfig&) = delete;

  // Once per main tick: nothing once loaded; otherwise, when the sheet is
  // there and no longer loading, builds both slots' tables, writes and reads
  // both slots' markup and counts as loaded. A build during which the sheet
  // started reading rows is dropped and made again on a later tick (at most
  // kMaxDeferredBuilds times). Later
  // changes of the sheet are not picked up.
  void Update();
  bool IsLoaded() const { return loaded_ != 0; }

  // The slot's collection (not owned by the caller; empty until loaded), or
  // null for a slot other than 0 and 1.
  Tovi::Input::InputBindingCollection* GetBindings(std::size_t slot) override;
  // Removes every binding of the slot's collection.
  void ClearBindings(std::size_t slot);

  // The steps of Update. BuildFromSheet replaces both tables with the rows
  // of the sheet's first two ranges.
  void BuildFromSheet(KeyConfigSheet& sheet);
  // Writes the slot's markup and reads it into the slot's collection.
  void WriteMarkup(std::size_t slot);
  // The slot's markup text as WriteMarkup writes it.
  std::string MakeMarkup(std::size_t slot) const;
  // Reads `length` bytes of markup into the slot's collection, which is
  // emptied first.
  void LoadMarkup(std::size_t slot, const char* text, std::uint32_t length);

  // The slot image of the slot's table (empty for another slot).
  std::vector<std::uint8_t> ExportImage(std::size_t slot) const;
  // Replaces the slot's table with an image's; the collection is not
  // touched. False (nothing changed) for an image that does not hold
  // together or another slot.
  bool ImportImage(std::size_t slot, std::span<const std::uint8_t> image);

  const KeyConfigGroups& GetGroups(std::size_t slot) const { return groups_.at(slot); }
  // The rows and bindings the last build and markup passed over, one line
  // each (also said on the toolkit's debug output).
  const std::vector<std::string>& GetSkipped() const { return skipped_; }

 private:
  void TakeTables(KeyConfigTables tables);

  KeyConfigSheetSource* source_;
  KeyConfigSheet* sheet_ = nullptr;
  std::uint32_t loaded_ = 0;
  std::uint32_t deferredBuilds_ = 0;
  // Per slot, what the last read made: it holds the uses of the commands
  // the markup made by name.
  std::array<std::unique_ptr<Tovi::Markup::XamlControlContainer>, kKeyConfigSlotCount> containers_;
  std::array<std::unique_ptr<Tovi::Input::InputBindingCollection>, kKeyConfigSlotCount> bindings_;
  std::array<KeyConfigGroups, kKeyConfigSlotCount> groups_;
  std::vector<std::string> skipped_;
};

}  // namespace Application::Main::ToviInterface
