#pragma once

// Sound-id files (".sri"): a table of sound ids, one little-endian 32-bit
// word per sound index, nothing else. The character's top and each weapon
// have one beside their model; the character copies it into a part of its
// sound table, the weapon plays its ids by index.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Application::Scene::Actor::Chara::Sound {

inline constexpr const char* kSoundIdExtension = ".sri";
// A table names the sounds of one model; anything larger is not a table.
inline constexpr std::size_t kMaxSoundIdFileSize = 64 * 1024;

// The ids of a file's bytes: size / 4 words; trailing bytes that make no
// whole word are not an id. False (nothing decoded) for data above the limit.
bool DecodeSoundIds(const std::uint8_t* data, std::size_t size, std::vector<std::uint32_t>& ids);

// Reads and decodes the file at `path` below the data root (a path as the
// platform's path resolution answers it). False when the path could leave
// the data root, the file is missing, unreadable or above the limit.
bool ReadSoundIdFile(const std::string& path, std::vector<std::uint32_t>& ids);

}  // namespace Application::Scene::Actor::Chara::Sound
