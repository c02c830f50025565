#pragma once

// Writes and reads the toolkit's "YORB" container: the mark, the content's
// size (32-bit little-endian; the toolkit does not read it), then the content
// enciphered with Blowfish keyed by the name the file is stored under, whole
// 8-byte blocks only, the last partial block in the clear.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ToviFile {

// The container of `content` for the file stored at `path` (only its name
// after the last '\' or '/' keys the cipher).
std::vector<char> Wrap(std::string_view path, std::span<const char> content);
// The content of the container `bytes` of the file at `path`; nullopt when
// the bytes do not begin with the mark.
std::optional<std::vector<char>> Unwrap(std::string_view path, std::span<const char> bytes);

// Whole-file helpers of the program; false (and nothing written) on failure.
bool ReadFileBytes(const std::string& path, std::vector<char>& bytes);
bool WriteFileBytes(const std::string& path, std::span<const char> bytes);

}  // namespace ToviFile
