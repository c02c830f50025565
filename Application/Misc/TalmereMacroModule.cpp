#include "Application/Misc/TalmereMacroModule.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceModuleInterface.h"
#include "yorb/Crypt/SimpleString.h"
#include "yorb/Data/ChunkRead.h"
#include "yorb/Data/ChunkWrite.h"

namespace Application::Misc {

namespace {

using Yorb::Misc::Utf8String;
using MacroChunkRead = Yorb::Data::ChunkRead<std::uint8_t, std::uint16_t>;
using MacroChunkWrite = Yorb::Data::ChunkWrite<std::uint8_t, std::uint16_t>;

// The record's text: its bytes up to the first NUL, never past its length.
Utf8String RecordText(const MacroChunkRead& chunks) {
  const auto* data = reinterpret_cast<const char*>(chunks.GetChunkData());
  const auto size = static_cast<std::size_t>(chunks.GetChunkSize());
  if (data == nullptr) return Utf8String();
  const std::size_t length = strnlen(data, size);
  return Utf8String(data, static_cast<int>(length));
}

bool IsTag(const MacroChunkRead& chunks, char tag) {
  const std::uint8_t* at = chunks.GetTag();
  return chunks.IsValid() && at != nullptr && at[0] == static_cast<std::uint8_t>(tag);
}

void WriteText(MacroChunkWrite& out, char tag, const Utf8String& text, int limit) {
  // Texts are written cut to what a load keeps, so that every record's
  // length fits its 16 bits.
  const Utf8String cut = text.GetLength() > limit ? text.SubString(0, limit) : text;
  const char tagText[1] = {tag};
  out.WriteChunk(tagText, cut.GetBuffer(), static_cast<std::uint16_t>(cut.GetByteLength() + 1));
}

std::int32_t HexValue(const Utf8String& text) {
  std::uint32_t value = 0;
  for (std::uint32_t i = 0; i < text.GetByteLength(); ++i) {
    const char c = text.GetBuffer()[i];
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else {
      break;
    }
    value = value * 16 + digit;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

TalmereMacroModule::TalmereMacroModule(Component::Resource::ResourceModuleInterface* resources)
    : resources_(resources) {
  Reset();
}

TalmereMacroModule::~TalmereMacroModule() {
  for (Component::Resource::Resource* request : inFlight_) request->Release(this, 0, true, true);
}

void TalmereMacroModule::Reset() {
  for (Macro& macro : macros_) {
    macro.icon = 0;
    macro.title.Clear();
    for (Utf8String& line : macro.lines) line.Clear();
  }
}

Utf8String TalmereMacroModule::FileName(std::int32_t fileNumber) {
  return Utf8String::Format("mcr%d", fileNumber);
}

void TalmereMacroModule::Forget(Component::Resource::Resource* request) {
  auto it = std::find(inFlight_.begin(), inFlight_.end(), request);
  if (it == inFlight_.end()) return;
  inFlight_.erase(it);
  request->Release(this, 0, true, true);
}

bool TalmereMacroModule::Load(std::int32_t fileNumber) {
  if (resources_ == nullptr) return true;
  Component::Resource::Resource* request =
      resources_->ReadUserFile(characterId_, FileName(fileNumber), 0, 0, this, fileNumber);
  if (request != nullptr) inFlight_.push_back(request);
  return true;
}

std::vector<std::uint8_t> TalmereMacroModule::BuildStream() const {
  MacroChunkWrite out(false);
  for (const Macro& macro : macros_) {
    WriteText(out, kTitleTag, macro.title, kTitleLength);
    // Seven digits hold icons below 0x10000000; larger ones keep their low
    // seven digits.
    const Utf8String icon = Utf8String::Format("%07X", static_cast<std::uint32_t>(macro.icon) & 0x0FFFFFFFu);
    const char tagText[1] = {kIconTag};
    out.WriteChunk(tagText, icon.GetBuffer(), static_cast<std::uint16_t>(kIconDigits + 1));
    for (const Utf8String& line : macro.lines) WriteText(out, kLineTag, line, kLineLength);
  }
  return out.GetBytes();
}

bool TalmereMacroModule::Parse(const std::uint8_t* data, std::size_t size) {
  MacroChunkRead chunks(data, size);
  // Once the last record has been taken there is no current record: it is
  // not read a second time for the lines that follow.
  bool exhausted = false;
  auto current = [&](char tag) { return !exhausted && IsTag(chunks, tag); };
  auto next = [&] {
    if (!chunks.NextChunk()) exhausted = true;
  };
  auto parsed = std::make_unique<Macro[]>(kMacroCount);
  for (int k = 0; k < kMacroCount; ++k) {
    Macro& macro = parsed[k];
    if (!current(kTitleTag)) return false;
    macro.title = RecordText(chunks);
    if (macro.title.GetLength() > kTitleLength) macro.title = macro.title.SubString(0, kTitleLength);
    next();
    if (!current(kIconTag)) return false;
    macro.icon = HexValue(RecordText(chunks));
    next();
    for (Utf8String& line : macro.lines) {
      if (!current(kLineTag)) continue;
      line = RecordText(chunks);
      if (line.GetLength() > kLineLength) line = line.SubString(0, kLineLength);
      next();
    }
  }
  for (int i = 0; i < kMacroCount; ++i) macros_[i] = parsed[i];
  return true;
}

bool TalmereMacroModule::Save(bool force) {
  if (!dirty_ && !force) return true;
  if (resources_ == nullptr) return true;
  const std::vector<std::uint8_t> stream = BuildStream();
  const auto size = static_cast<std::uint32_t>(stream.size());
  Component::Resource::Resource* request =
      resources_->CreateUserBuffer(characterId_, FileName(fileNumber_), size + 1, false);
  if (request == nullptr) return true;
  std::uint8_t* buffer = request->LockDataForWrite();
  if (buffer == nullptr) {
    request->Release(nullptr, 0, true, false);
    return true;
  }
  const Yorb::Crypt::SimpleString codec;
  const std::int32_t written = codec.Encode(stream.data(), size, buffer, size + 1);
  request->UnlockDataForWrite(written >= 0);
  if (written < 0 || !resources_->WriteUserFile(request, this, fileNumber_)) {
    request->Release(nullptr, 0, true, false);
    return true;
  }
  inFlight_.push_back(request);
  return true;
}

bool TalmereMacroModule::OnRead(bool success, Component::Resource::Resource* resource,
                                std::int32_t argument) {
  if (success && resource != nullptr) {
    if (std::uint8_t* buffer = resource->LockDataForWrite()) {
      const auto size = static_cast<std::uint32_t>(resource->GetSize());
      const Yorb::Crypt::SimpleString codec;
      const std::int32_t decoded = size > 0 ? codec.Decode(buffer, size, buffer, size - 1) : -1;
      if (decoded < 0 || !Parse(buffer, static_cast<std::size_t>(decoded))) Reset();
      resource->UnlockDataForWrite(false);
    }
  }
  Forget(resource);
  loaded_ = true;
  dirty_ = false;
  fileNumber_ = static_cast<std::uint8_t>(argument);
  return success;
}

bool TalmereMacroModule::OnWrite(bool success, Component::Resource::Resource* resource,
                                 std::int32_t /*argument*/) {
  Forget(resource);
  return success;
}

}  // namespace Application::Misc
