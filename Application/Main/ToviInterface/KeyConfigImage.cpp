#include "Application/Main/ToviInterface/KeyConfigImage.h"

#include <cstring>
#include <string>

namespace Application::Main::ToviInterface {

namespace {

// Offsets inside a binding record.
constexpr std::size_t kBindingCategory = 0;
constexpr std::size_t kBindingKind = 4;
constexpr std::size_t kBindingKey = 8;
constexpr std::size_t kBindingModifiers = 40;
constexpr std::size_t kBindingIsUp = 56;
constexpr std::size_t kBindingIsRepeat = 60;
constexpr std::size_t kBindingHandledEventsToo = 61;
constexpr std::size_t kBindingCommandCount = 64;
// Offsets inside a command record.
constexpr std::size_t kCommandName = 0;
constexpr std::size_t kCommandParameterKind = 64;
constexpr std::size_t kCommandFirst = 68;
constexpr std::size_t kCommandSecond = 72;
constexpr std::size_t kCommandShowAnchor = 76;
// A group record's head: a zero word and the binding count.
constexpr std::size_t kGroupHeadBytes = 8;
constexpr std::size_t kGroupBindingCount = 4;
constexpr std::size_t kWordBytes = 4;

void PutWord(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < kWordBytes; ++i) {
    image[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// The text's bytes that fit a field of `field` bytes with its NUL, not
// ending inside a UTF-8 sequence.
void PutText(std::vector<std::uint8_t>& image, std::size_t at, const std::string& text, std::size_t field) {
  std::size_t length = text.size();
  if (length >= field) {
    length = field - 1;
    // Back over continuation bytes to the start of the cut character.
    while (length > 0 && (static_cast<std::uint8_t>(text[length]) & 0xC0) == 0x80) {
      --length;
    }
  }
  std::memcpy(image.data() + at, text.data(), length);
}

std::size_t BindingBytes(const KeyConfigBinding& binding) {
  return kKeyConfigBindingRecordBytes + kKeyConfigCommandRecordBytes * binding.commands.size();
}

class ImageReader {
 public:
  explicit ImageReader(std::span<const std::uint8_t> image) : image_(image) {}

  bool Fits(std::size_t at, std::size_t size) const {
    return at <= image_.size() && size <= image_.size() - at;
  }
  std::uint32_t Word(std::size_t at) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < kWordBytes; ++i) {
      value |= static_cast<std::uint32_t>(image_[at + i]) << (8 * i);
    }
    return value;
  }
  // The text of a field, up to its NUL or the field's end.
  std::string Text(std::size_t at, std::size_t field) const {
    const auto* begin = reinterpret_cast<const char*>(image_.data() + at);
    return std::string(begin, strnlen(begin, field));
  }
  std::uint8_t Byte(std::size_t at) const { return image_[at]; }

 private:
  std::span<const std::uint8_t> image_;
};

// What a well-formed image can hold: its records do not overlap, so it has
// no more binding and command records than its bytes give room for. Offsets
// that point many entries at one record would otherwise read it again and
// again.
struct RecordBudget {
  std::size_t bindings;
  std::size_t commands;
};

bool ReadBinding(const ImageReader& reader, std::size_t at, KeyConfigBinding& binding, RecordBudget& budget) {
  if (!reader.Fits(at, kKeyConfigBindingRecordBytes) || budget.bindings == 0) {
    return false;
  }
  --budget.bindings;
  binding.category = static_cast<std::int32_t>(reader.Word(at + kBindingCategory));
  binding.kind = static_cast<std::int32_t>(reader.Word(at + kBindingKind));
  binding.key = reader.Text(at + kBindingKey, kKeyConfigKeyBytes);
  binding.modifiers = reader.Text(at + kBindingModifiers, kKeyConfigModifierBytes);
  binding.isUp = static_cast<std::int32_t>(reader.Word(at + kBindingIsUp));
  binding.isRepeat = reader.Byte(at + kBindingIsRepeat);
  binding.handledEventsToo = reader.Byte(at + kBindingHandledEventsToo);
  const std::uint32_t count = reader.Word(at + kBindingCommandCount);
  std::size_t command = at + kKeyConfigBindingRecordBytes;
  // Counted against the bytes before anything is reserved for it.
  if (!reader.Fits(command, std::size_t{count} * kKeyConfigCommandRecordBytes) || count > budget.commands) {
    return false;
  }
  budget.commands -= count;
  binding.commands.resize(count);
  for (KeyConfigCommand& out : binding.commands) {
    out.name = reader.Text(command + kCommandName, kKeyConfigCommandNameBytes);
    out.parameterKind = static_cast<std::int32_t>(reader.Word(command + kCommandParameterKind));
    out.first = static_cast<std::int32_t>(reader.Word(command + kCommandFirst));
    out.second = static_cast<std::int32_t>(reader.Word(command + kCommandSecond));
    out.showAnchor = reader.Byte(command + kCommandShowAnchor);
    command += kKeyConfigCommandRecordBytes;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> ExportKeyConfigImage(const KeyConfigGroups& groups) {
  std::size_t total = kWordBytes + kWordBytes * groups.size();
  for (const KeyConfigGroup& group : groups) {
    total += kGroupHeadBytes + kWordBytes * group.bindings.size();
    for (const KeyConfigBinding& binding : group.bindings) {
      total += BindingBytes(binding);
    }
  }
  std::vector<std::uint8_t> image(total, 0);
  PutWord(image, 0, static_cast<std::uint32_t>(groups.size()));
  std::size_t groupAt = kWordBytes + kWordBytes * groups.size();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::vector<KeyConfigBinding>& bindings = groups[g].bindings;
    PutWord(image, kWordBytes + kWordBytes * g, static_cast<std::uint32_t>(groupAt));
    PutWord(image, groupAt + kGroupBindingCount, static_cast<std::uint32_t>(bindings.size()));
    std::size_t bindingOffset = kGroupHeadBytes + kWordBytes * bindings.size();
    for (std::size_t b = 0; b < bindings.size(); ++b) {
      const KeyConfigBinding& binding = bindings[b];
      PutWord(image, groupAt + kGroupHeadBytes + kWordBytes * b, static_cast<std::uint32_t>(bindingOffset));
      const std::size_t at = groupAt + bindingOffset;
      PutWord(image, at + kBindingCategory, static_cast<std::uint32_t>(binding.category));
      PutWord(image, at + kBindingKind, static_cast<std::uint32_t>(binding.kind));
      PutText(image, at + kBindingKey, binding.key, kKeyConfigKeyBytes);
      PutText(image, at + kBindingModifiers, binding.modifiers, kKeyConfigModifierBytes);
      PutWord(image, at + kBindingIsUp, static_cast<std::uint32_t>(binding.isUp));
      image[at + kBindingIsRepeat] = binding.isRepeat;
      image[at + kBindingHandledEventsToo] = binding.handledEventsToo;
      PutWord(image, at + kBindingCommandCount, static_cast<std::uint32_t>(binding.commands.size()));
      std::size_t command = at + kKeyConfigBindingRecordBytes;
      for (const KeyConfigCommand& c : binding.commands) {
        PutText(image, command + kCommandName, c.name, kKeyConfigCommandNameBytes);
        PutWord(image, command + kCommandParameterKind, static_cast<std::uint32_t>(c.parameterKind));
        PutWord(image, command + kCommandFirst, static_cast<std::uint32_t>(c.first));
        PutWord(image, command + kCommandSecond, static_cast<std::uint32_t>(c.second));
        image[command + kCommandShowAnchor] = c.showAnchor;
        command += kKeyConfigCommandRecordBytes;
      }
      bindingOffset += BindingBytes(binding);
    }
    groupAt += bindingOffset;
  }
  return image;
}

std::optional<KeyConfigGroups> ImportKeyConfigImage(std::span<const std::uint8_t> image) {
  const ImageReader reader(image);
  if (!reader.Fits(0, kWordBytes)) {
    return std::nullopt;
  }
  const std::uint32_t groupCount = reader.Word(0);
  if (!reader.Fits(kWordBytes, std::size_t{groupCount} * kWordBytes)) {
    return std::nullopt;
  }
  RecordBudget budget{image.size() / kKeyConfigBindingRecordBytes,
                      image.size() / kKeyConfigCommandRecordBytes};
  KeyConfigGroups groups(groupCount);
  for (std::size_t g = 0; g < groupCount; ++g) {
    const std::size_t groupAt = reader.Word(kWordBytes + kWordBytes * g);
    if (!reader.Fits(groupAt, kGroupHeadBytes)) {
      return std::nullopt;
    }
    const std::uint32_t bindingCount = reader.Word(groupAt + kGroupBindingCount);
    if (!reader.Fits(groupAt + kGroupHeadBytes, std::size_t{bindingCount} * kWordBytes) ||
        bindingCount > budget.bindings) {
      return std::nullopt;
    }
    groups[g].bindings.resize(bindingCount);
    for (std::size_t b = 0; b < bindingCount; ++b) {
      const std::size_t offset = reader.Word(groupAt + kGroupHeadBytes + kWordBytes * b);
      if (!ReadBinding(reader, groupAt + offset, groups[g].bindings[b], budget)) {
        return std::nullopt;
      }
    }
  }
  return groups;
}

}  // namespace Application::Main::ToviInterface
