#pragma once

// Small steps the sample cuts' writers share: a clip class or actor kind
// found in (or added to) a cut's tables, a clip inserted in a block's start
// order, and a proxy actor that binds to a game actor by name.

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/CutData/CutDataFiles.h"

namespace SampleData {

// The index of the clip class (name and version) in the cut's class table,
// added when missing.
std::uint8_t CutClipClass(CutDataFiles::CutFileWriter& writer, const char* name, std::uint8_t version);
// The index of the actor kind in the cut's kind table, added when missing.
std::uint8_t CutActorKind(CutDataFiles::CutFileWriter& writer, const char* name);
// Inserts the clip after the block's clips that start no later (a block
// lists its clips by start; among equal starts, in the order entered).
void InsertClipByStart(std::vector<CutDataFiles::Clip>& clips, const CutDataFiles::Clip& clip);
// Adds a "ProxyActor" named `name` that binds to the game actor named
// `bound` (the named flag set, the name in the proxy's 32-byte field, cut
// there); the new actor's index.
std::uint8_t AddNamedProxyActor(CutDataFiles::CutFileWriter& writer, std::string_view name,
                                std::string_view bound);

}  // namespace SampleData
