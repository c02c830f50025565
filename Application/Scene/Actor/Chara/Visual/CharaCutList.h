#pragma once

// The motion-name list of a cut data set (".lst"): every byte is stored
// shifted up by kCutListShift (modulo 256); the text is a run of names, each
// ended by one space. Text after the last space is not a name.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Application::Scene::Actor::Chara::Visual {

// The shift the list writer adds to every byte.
inline constexpr std::uint8_t kCutListShift = 0x2B;
// Names longer than this are dropped whole (never cut to a different name).
inline constexpr std::size_t kCutListNameMax = 255;

// The names in file order; empty names (two spaces in a row) are kept.
std::vector<std::string> DecodeCutList(std::span<const std::uint8_t> bytes);
// The stored form of the names (each followed by a space).
std::vector<std::uint8_t> EncodeCutList(const std::vector<std::string>& names);

// A name that may become one component of a data path: no "..", no path
// separator, no control character, not longer than kCutListNameMax. The
// empty name passes (it names no file).
bool IsSafeCutName(const std::string& name);

}  // namespace Application::Scene::Actor::Chara::Visual
