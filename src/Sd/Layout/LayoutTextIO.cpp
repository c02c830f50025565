// The layout text: the layout, page and object sections.
#include <cstdio>
#include <mutex>

#include "src/Sd/Base/FacadeLock.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/Layout/SoundPage.h"

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {
using Guard = std::lock_guard<std::recursive_mutex>;
constexpr std::int32_t kReadFadeMs = 3000;
constexpr float kReadVolume = 1.0f;
constexpr float kReadStartVolume = 0.0f;

void AppendInt(std::string& out, const char* format, std::int32_t value) {
  char buffer[96];
  const int length = std::snprintf(buffer, sizeof buffer, format, value);
  if (length > 0) out.append(buffer, static_cast<std::size_t>(length));
}

// The first token of a line that is not skipped; false for a line of
// separators only.
bool FirstToken(std::string_view line, std::string_view& token, std::string_view& rest) {
  token = SplitKey(line, rest);
  return !token.empty();
}

bool NextValue(std::string_view rest, std::int32_t& value) {
  KeyValues values(rest);
  return values.NextInt(value);
}
}  // namespace

void SoundPage::WriteText(std::string& out) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  out += "[StartOfSoundPage]\n";
  AppendInt(out, "PageID = %d\n", id_);
  AppendInt(out, "SoundPageVersion = %d\n", 0);
  out += "\n";
  for (const bool obstructions : {false, true}) {
    for (std::int32_t i = 0; i < count_; ++i) {
      const SoundObject* object = objects_[i];
      if (removed_[i] || object->IsObstruction() != obstructions) continue;
      AppendInt(out, ";-------- SoundObject %d ---------\n", object->GetId());
      AppendInt(out, "ObjectID = %d\n", object->GetId());
      object->WriteBaseText(out);
      object->WriteText(out);
    }
  }
  out += "[EndOfSoundPage]\n\n";
}

bool SoundPage::ReadText(LayoutLineReader& lines) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  SoundObject* current = nullptr;
  std::int32_t currentId = 0;
  std::string_view line;
  while (lines.Next(line)) {
    if (LayoutLineReader::IsSkipped(line)) continue;
    std::string_view token;
    std::string_view rest;
    if (!FirstToken(line, token, rest)) return false;
    if (token == "EndOfSoundPage") return true;
    if (token == "EndOfSoundObject") {
      if (current != nullptr) {
        current->UpdateBounds();
        current->ResolveSound();
        current->Play(kReadFadeMs, kReadVolume, kReadStartVolume);
      }
      current = nullptr;
      continue;
    }
    std::int32_t value = 0;
    if (token == "SoundPageVersion") {
      if (!NextValue(rest, value)) return false;
      continue;
    }
    if (token == "ObjectID") {
      if (!NextValue(rest, currentId)) return false;
      continue;
    }
    if (token == "Type") {
      if (!NextValue(rest, value)) return false;
      current = CreateObjectOfKind(value, currentId);
      if (current == nullptr) return false;
      continue;
    }
    if (current == nullptr) continue;
    KeyValues values(rest);
    if (!current->ReadKey(token, values)) return false;
  }
  return true;
}

void LayoutManager::WriteText(std::string& out) {
  Guard guard(lock_);
  out += "[StartOfSoundLayout]\n";
  AppendInt(out, "SoundLayoutVersion = %d\n", 0);
  out += "\n";
  for (std::int32_t i = 0; i < pageCount_; ++i) pages_[i]->WriteText(out);
  out += "[EndOfSoundLayout]\n";
  out += "\n";
}

bool LayoutManager::WriteText(std::FILE* file) {
  if (file == nullptr) return false;
  std::string text;
  WriteText(text);
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

bool LayoutManager::ReadText(std::FILE* file) {
  if (file == nullptr) return false;
  // Sounds resolve against their banks while they are read, which takes the
  // facade lock: it comes before the main lock, as everywhere else.
  std::lock_guard<Memory::CriticalSection> facade(GetFacadeLock());
  Guard guard(lock_);
  LayoutLineReader lines(file);
  std::string_view line;
  while (lines.Next(line)) {
    if (LayoutLineReader::IsSkipped(line)) continue;
    std::string_view token;
    std::string_view rest;
    if (!FirstToken(line, token, rest)) return false;
    if (token == "EndOfSoundLayout") return true;
    if (token != "PageID") continue;
    std::int32_t id = 0;
    if (!NextValue(rest, id)) return false;
    const std::int32_t created = CreatePage(id);
    // A full table answers 0: the section would land in the driver's own
    // page 0, so it is refused instead.
    if (created != id) return false;
    SoundPage* page = FindPage(created);
    if (page == nullptr || !page->ReadText(lines)) return false;
  }
  return true;
}

bool LayoutManager::ReadText(std::string_view text) {
  if (text.empty()) return true;
  // A stream over the bytes, so the text is read line by line exactly as
  // from a file.
  std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (file == nullptr) return false;
  const bool read = ReadText(file);
  std::fclose(file);
  return read;
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
