// Key configuration sheets from any bytes: rows of twelve cells (text cells
// split at 0xFF, numbers taken from the next bytes) in two row ranges, with
// holes, read into binding tables, written as markup, read back into the
// slots' toolkit bindings, and exported and imported as slot images. The
// input is also read as a slot image itself.
//
// Checked: the markup parses with one binding element per command of every
// binding that names an element, each carrying its command name unchanged
// (no sheet text ends its attribute or adds elements); no slot holds more
// bindings than its markup has lines; an exported image imports, and
// exporting what it imported gives the same bytes; an outside image either
// is refused or exports back to an image that imports to the same table.

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Application/Main/ToviInterface/KeyConfigImage.h"
#include "Application/Main/ToviInterface/KeyConfigMarkup.h"
#include "Application/Main/ToviInterface/KeyConfigSheet.h"
#include "Application/Main/ToviInterface/TalmereKeyConfig.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"

namespace {

namespace Keys = Application::Main::ToviInterface;

constexpr std::size_t kMaxInput = 1u << 13;
constexpr std::size_t kMaxRows = 48;
constexpr std::uint8_t kCellEnd = 0xFF;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "key_config: %s\n", what);
  __builtin_trap();
}

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool AtEnd() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Texts of the sheet carry no NUL: a NUL byte is left out.
  std::string Text() {
    std::string text;
    while (at_ < size_ && data_[at_] != kCellEnd) {
      if (data_[at_] != 0) text += static_cast<char>(data_[at_]);
      ++at_;
    }
    ++at_;
    return text;
  }
  // Texts of a few common shapes, so that rows repeat groups and bindings
  // and reach every kind.
  std::string Mark() {
    const std::uint8_t pick = Byte();
    return pick % 3 == 0 ? std::string("**") : Text();
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

constexpr std::int32_t kKinds[] = {0, 1, 2, 8, 16, 17, 3};

class MemorySheet final : public Keys::KeyConfigSheet {
 public:
  bool IsLoading() const override { return false; }
  std::vector<std::uint32_t> GetRowRanges() const override { return ranges; }
  std::optional<Keys::KeyConfigRow> GetRow(std::uint32_t id) override {
    const auto found = rows.find(id);
    if (found == rows.end()) return std::nullopt;
    return found->second;
  }

  std::vector<std::uint32_t> ranges;
  std::map<std::uint32_t, Keys::KeyConfigRow> rows;
};

class MemorySource final : public Keys::KeyConfigSheetSource {
 public:
  Keys::KeyConfigSheet* FindSheet() override { return &sheet; }
  std::int32_t GetLanguage() const override { return language; }

  MemorySheet sheet;
  std::int32_t language = 1;
};

bool HasControlByte(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20) return true;
  }
  return false;
}

// The binding lines of the slot's markup as the program's parser reads
// them, checked against the table.
std::size_t CheckMarkup(const Keys::KeyConfigGroups& groups, std::int32_t language) {
  const std::string text = Keys::WriteKeyConfigMarkup(groups, language);
  std::vector<const Keys::KeyConfigCommand*> commands;
  for (const Keys::KeyConfigGroup& group : groups) {
    for (const Keys::KeyConfigBinding& binding : group.bindings) {
      if (Keys::KeyConfigElementPart(binding, language, nullptr).empty()) continue;
      for (const Keys::KeyConfigCommand& command : binding.commands) commands.push_back(&command);
    }
  }
  Component::Xml::DOMParser parser;
  parser.Parse(text.data(), static_cast<std::int32_t>(text.size()));
  const Component::Xml::DOM_Node* root = parser.GetDocument()->GetFirstChild();
  if (root == nullptr || !root->GetName().Equals("TalmereKeyConfig")) Fail("no root element");
  const Component::Xml::DOM_Node* list = root->GetFirstChild();
  if (list == nullptr || !list->GetName().Equals("TalmereKeyConfig.InputBindings")) {
    if (!commands.empty()) Fail("no binding list");
    return 0;
  }
  std::size_t lines = 0;
  for (const Component::Xml::DOM_Node* line : list->GetChildren()) {
    if (line->GetNodeType() != Component::Xml::DOM_Node::kElementNode) continue;
    if (lines >= commands.size()) Fail("more binding elements than commands");
    const std::string& name = commands[lines]->name;
    const Component::Xml::DOM_String& written = line->GetAttribute(Yorb::Misc::Utf8String("Command"));
    if (!HasControlByte(name) && !written.Equals(name.data(), static_cast<std::uint32_t>(name.size()))) {
      Fail("a command name changed on its way through the markup");
    }
    ++lines;
  }
  if (lines != commands.size()) Fail("binding elements and commands differ");
  return lines;
}

void CheckImage(const Keys::KeyConfigGroups& groups) {
  const std::vector<std::uint8_t> image = Keys::ExportKeyConfigImage(groups);
  const std::optional<Keys::KeyConfigGroups> back = Keys::ImportKeyConfigImage(image);
  if (!back) Fail("an exported image was refused");
  if (Keys::ExportKeyConfigImage(*back) != image) Fail("an image is not a fixed point");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  ::Tovi::InstallThreadContext();

  // The input as an image from outside.
  if (const std::optional<Keys::KeyConfigGroups> outside =
          Keys::ImportKeyConfigImage(std::span<const std::uint8_t>(data, size))) {
    CheckImage(*outside);
  }

  Reader in(data, size);
  MemorySource source;
  source.language = in.Byte() % 5;
  const std::uint32_t count0 = in.Byte() % (kMaxRows / 2);
  const std::uint32_t count1 = in.Byte() % (kMaxRows / 2);
  const std::uint8_t holes = in.Byte();
  source.sheet.ranges = {1, count0, 1 + count0, count1};
  if ((holes & 0x80) != 0) source.sheet.ranges.insert(source.sheet.ranges.end(), {1, 1});
  for (std::uint32_t id = 1; id <= count0 + count1 && !in.AtEnd(); ++id) {
    if (holes != 0 && id % (holes % 16 + 2) == 0) continue;
    Keys::KeyConfigRow row;
    row.group = in.Mark();
    row.category = static_cast<std::int8_t>(in.Byte());
    row.kind = kKinds[in.Byte() % (sizeof kKinds / sizeof kKinds[0])];
    row.key = in.Mark();
    row.modifiers = in.Mark();
    const std::uint8_t flags = in.Byte();
    row.isUp = flags & 3;
    row.isRepeat = (flags >> 2) & 1;
    row.handledEventsToo = (flags >> 3) & 1;
    row.showAnchor = (flags >> 4) & 3;
    row.parameterKind = (flags >> 6) & 3;
    row.command = in.Text();
    row.parameter = in.Text();
    source.sheet.rows[id] = row;
  }

  Keys::TalmereKeyConfig config(&source);
  config.Update();
  if (!config.IsLoaded()) Fail("a present sheet did not load");
  for (std::size_t slot = 0; slot < Keys::kKeyConfigSlotCount; ++slot) {
    const std::size_t lines = CheckMarkup(config.GetGroups(slot), source.language);
    if (config.GetBindings(slot)->Size() > lines) Fail("more bindings than markup lines");
    CheckImage(config.GetGroups(slot));
  }
  ::Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  return 0;
}
