// The debug windows' comma-separated files: the raw field walk over an
// exact-size copy (no terminator to lean on), both marker list kinds and the
// scheduler lists, whose records must fit their eight pairs and survive the
// effect-debug element's packet.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Application/Main/Element/Window/Debug/DebugCsv.h"
#include "Application/Main/Element/Window/Debug/DebugFiles.h"
#include "Application/Main/Element/Window/Debug/Load/SchedulerListMenus.h"
#include "Application/Scene/Actor/Effect/EffectDebugRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Application::Main::Element::Window::Debug;
  if (size > 1u << 20) return 0;
  const std::vector<char> text(data, data + size);
  const char* bytes = text.empty() ? nullptr : text.data();

  DebugCsv csv(bytes, text.size());
  std::size_t steps = 0;
  do {
    char field[DebugCsv::kFieldBufferSize];
    const std::size_t before = csv.GetPosition();
    if (csv.ReadField(field, sizeof field) > sizeof field) std::abort();
    static_cast<void>(csv.ReadFloat(1.0f));
    static_cast<void>(csv.ReadInt(1));
    Yorb::Misc::Utf8String out;
    csv.ReadText(&out, "default");
    if (out.GetByteLength() >= DebugCsv::kFieldBufferSize) std::abort();
    if (csv.GetPosition() < before || csv.GetPosition() > text.size()) std::abort();
    if (++steps > text.size() + 1) std::abort();
  } while (csv.NextLine());

  static_cast<void>(ParseMarkerListTitle(bytes, text.size()));
  const auto browse = ParsePositionMarkers(bytes, text.size());
  const auto effect = ParsePosMarkers(bytes, text.size());
  // Each marker takes at least its name's line.
  if (browse.size() > text.size() || effect.size() > text.size()) std::abort();
  for (const auto& marker : browse) {
    if (marker->name.IsEmpty() || marker->position.w != 1.0f) std::abort();
  }

  for (const EffectSchedulerList& list : ParseSchedulerLists(bytes, text.size())) {
    if (list.count < 1 || list.count > static_cast<std::int32_t>(EffectSchedulerList::kMaxPairs))
      std::abort();
    const std::vector<std::uint8_t> packet = Load::EncodeSchedulerList(list);
    const auto decoded =
        Application::Scene::Actor::Effect::EffectDebugRecord::Decode(packet.data(), packet.size());
    if (!decoded.has_value() || decoded->count != list.count ||
        decoded->name != std::string(list.name.GetBuffer(), list.name.GetByteLength())) {
      std::abort();
    }
  }
  return 0;
}
