#include "Application/Scene/Actor/Chara/Sound/CharaSoundIdFile.h"

#include "yorb/File/DataPath.h"
#include "yorb/File/LocalFile.h"

namespace Application::Scene::Actor::Chara::Sound {

namespace {

constexpr std::size_t kWordBytes = 4;

// A relative path of plain components: no parent steps, no drive or
// stream separators, no control characters.
bool StaysBelowTheRoot(const std::string& path) {
  if (path.empty() || path.find("..") != std::string::npos || path.find(':') != std::string::npos ||
      path.find('\\') != std::string::npos)
    return false;
  for (const char c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

bool DecodeSoundIds(const std::uint8_t* data, std::size_t size, std::vector<std::uint32_t>& ids) {
  if (size > kMaxSoundIdFileSize || (data == nullptr && size != 0)) return false;
  ids.clear();
  ids.reserve(size / kWordBytes);
  for (std::size_t at = 0; at + kWordBytes <= size; at += kWordBytes)
    ids.push_back(static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
                  static_cast<std::uint32_t>(data[at + 2]) << 16 |
                  static_cast<std::uint32_t>(data[at + 3]) << 24);
  return true;
}

bool ReadSoundIdFile(const std::string& path, std::vector<std::uint32_t>& ids) {
  if (!StaysBelowTheRoot(path)) return false;
  Yorb::Misc::Utf8String full = Yorb::File::GetDataRoot();
  full.AppendCString(path.c_str());
  Yorb::File::LocalFile file;
  if (!file.Open(full, "rb")) return false;
  const std::uint32_t size = file.GetSize();
  if (size > kMaxSoundIdFileSize) return false;
  std::vector<std::uint8_t> bytes(size);
  if (size != 0 && file.Read(bytes.data(), size) != size) return false;
  return DecodeSoundIds(bytes.data(), bytes.size(), ids);
}

}  // namespace Application::Scene::Actor::Chara::Sound
