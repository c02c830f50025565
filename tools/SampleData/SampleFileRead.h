#pragma once

// Whole files read in one call: the self-check reads every file of the set
// (and the tests check the set over and over), so a byte-at-a-time stream
// iterator, which costs a function call and a sanitizer check per byte in
// the test command's build, is not used for it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace SampleData {

// The file's bytes; false (and nothing) when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>* bytes);
bool ReadWholeFile(const std::filesystem::path& path, std::string* text);

}  // namespace SampleData
