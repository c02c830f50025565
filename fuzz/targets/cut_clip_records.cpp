// Clip records: one clip of any kind the cut player registers, built from
// the record bytes of the input in a one-block cut and run for a few frames
// with recording listeners behind every listener slot. Input: the kind's
// position in the kind list (modulo its length), the class version, the
// actor (0 common, 1 proxy, 2 bound to a scene object), the clip's start
// frame, then the record after the 16-byte clip header.

#include <cstdint>
#include <vector>

#include "fuzz/CutClipKinds.h"
#include "fuzz/CutPlayerHarness.h"

namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kPrefix = 4;
  if (size < kPrefix || size > (1u << 16)) return 0;
  const char* kind = Fuzz::CutHarness::kClipKinds[data[0] % Fuzz::CutHarness::kClipKindCount];
  const std::uint8_t version = data[1];
  const std::uint8_t actor = static_cast<std::uint8_t>(data[2] % 3);
  const std::int32_t start =
      static_cast<std::int32_t>(data[3] % 8) * Fuzz::CutHarness::PlayerHarness::kFrameTicks;
  const ClipHarness::Bytes record(data + kPrefix, data + size);
  const ClipHarness::Bytes cut =
      ClipHarness::OneClipCut(kind, version, record, 10 * Fuzz::CutHarness::PlayerHarness::kFrameTicks, start,
                              actor)
          .Build();
  Fuzz::CutHarness::PlayerHarness harness;
  if (harness.Start(cut) == nullptr) return 0;
  harness.Frames(14);
  return 0;
}
