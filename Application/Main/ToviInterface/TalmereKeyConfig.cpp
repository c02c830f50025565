#include "Application/Main/ToviInterface/TalmereKeyConfig.h"

#include <limits>
#include <optional>

#include "Application/Main/ToviInterface/KeyConfigImage.h"
#include "Application/Main/ToviInterface/TalmereKeyConfigExtension.h"
#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"

namespace Application::Main::ToviInterface {

TalmereKeyConfig::TalmereKeyConfig(KeyConfigSheetSource* source) : source_(source) {
  for (auto& collection : bindings_) {
    collection = std::make_unique<Tovi::Input::InputBindingCollection>();
  }
}

TalmereKeyConfig::~TalmereKeyConfig() {
  // The bindings first, then the containers that hold their commands.
  for (auto& collection : bindings_) {
    collection.reset();
  }
  for (auto& container : containers_) {
    container.reset();
  }
}

void TalmereKeyConfig::Update() {
  if (loaded_ == 1) {
    return;
  }
  if (sheet_ == nullptr) {
    sheet_ = source_ != nullptr ? source_->FindSheet() : nullptr;
    if (sheet_ == nullptr) {
      return;
    }
  }
  if (sheet_->IsLoading()) {
    return;
  }
  KeyConfigTables tables = BuildKeyConfigTables(*sheet_);
  // A sheet that reads its rows on demand starts their reads at the first
  // look-up: such a build missed them and is made again once they are in.
  if (sheet_->IsLoading() && deferredBuilds_ < kMaxDeferredBuilds) {
    ++deferredBuilds_;
    return;
  }
  TakeTables(std::move(tables));
  for (std::size_t slot = 0; slot < kKeyConfigSlotCount; ++slot) {
    WriteMarkup(slot);
  }
  loaded_ = 1;
}

Tovi::Input::InputBindingCollection* TalmereKeyConfig::GetBindings(std::size_t slot) {
  return slot < kKeyConfigSlotCount ? bindings_[slot].get() : nullptr;
}

void TalmereKeyConfig::ClearBindings(std::size_t slot) {
  if (Tovi::Input::InputBindingCollection* collection = GetBindings(slot)) {
    collection->Clear();
  }
}

void TalmereKeyConfig::BuildFromSheet(KeyConfigSheet& sheet) {
  TakeTables(BuildKeyConfigTables(sheet));
}

void TalmereKeyConfig::TakeTables(KeyConfigTables tables) {
  for (std::size_t slot = 0; slot < kKeyConfigSlotCount; ++slot) {
    groups_[slot] = std::move(tables.slots[slot]);
  }
  skipped_ = std::move(tables.skipped);
  for (const std::string& line : skipped_) {
    Tovi::DebugPrint(__FILE__, __LINE__, __func__, "key_config %s", line.c_str());
  }
}

std::string TalmereKeyConfig::MakeMarkup(std::size_t slot) const {
  if (slot >= kKeyConfigSlotCount) {
    return {};
  }
  const std::int32_t language = source_ != nullptr ? source_->GetLanguage() : -1;
  return WriteKeyConfigMarkup(groups_[slot], language);
}

void TalmereKeyConfig::WriteMarkup(std::size_t slot) {
  if (slot >= kKeyConfigSlotCount) {
    return;
  }
  const std::int32_t language = source_ != nullptr ? source_->GetLanguage() : -1;
  std::vector<KeyConfigSkip> skipped;
  const std::string text = WriteKeyConfigMarkup(groups_[slot], language, &skipped);
  for (const KeyConfigSkip& skip : skipped) {
    const std::string line = "slot " + std::to_string(slot) + " group " + std::to_string(skip.group) +
                             " binding " + std::to_string(skip.binding) + ": " + skip.reason;
    Tovi::DebugPrint(__FILE__, __LINE__, __func__, "key_config %s", line.c_str());
    skipped_.push_back(line);
  }
  LoadMarkup(slot, text.data(), static_cast<std::uint32_t>(text.size()));
}

void TalmereKeyConfig::LoadMarkup(std::size_t slot, const char* text, std::uint32_t length) {
  if (slot >= kKeyConfigSlotCount) {
    return;
  }
  // The extension's tag registration lasts for this one read.
  const TalmereKeyConfigExtension extension(*this, slot);
  auto container = std::make_unique<Tovi::Markup::XamlControlContainer>();
  {
    Tovi::Markup::MarkupObject root(nullptr, *container, Yorb::Misc::Utf8String());
    Tovi::Markup::XamlReader::Parse(text, length, *container, &root);
  }
  // The markup made no elements, but its container holds the one use of
  // every command it made by name: the bindings' commands live as long as
  // it does. The earlier read's container goes after this one took its uses.
  containers_[slot] = std::move(container);
}

std::vector<std::uint8_t> TalmereKeyConfig::ExportImage(std::size_t slot) const {
  return slot < kKeyConfigSlotCount ? ExportKeyConfigImage(groups_[slot]) : std::vector<std::uint8_t>{};
}

bool TalmereKeyConfig::ImportImage(std::size_t slot, std::span<const std::uint8_t> image) {
  if (slot >= kKeyConfigSlotCount) {
    return false;
  }
  std::optional<KeyConfigGroups> groups = ImportKeyConfigImage(image);
  if (!groups) {
    return false;
  }
  groups_[slot] = std::move(*groups);
  return true;
}

}  // namespace Application::Main::ToviInterface
