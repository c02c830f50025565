// Sound emitter records as a layout image holds them: a kind byte, then
// exactly that kind's record (so a read past the record is a read past the
// buffer), converted by a placement the input gives and added to a page of
// a sound layout through the layout's sound manager; the page then runs.

#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Lay/Default/External/Sd/LaySoundManager.h"
#include "src/Lay/Default/External/Sd/LaySoundRecord.h"
#include "src/Memory/LayoutMemoryManager.h"
#include "src/Memory/MemorySpace.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Layout/Objects/ObjectKinds.h"
#include "src/Sd/Layout/SoundLayoutManager.h"

namespace {

class FixedSource : public YORB::Ulka::Engine::Lay::Default::External::Sd::ILaySoundSource {
 public:
  std::uint64_t GetSoundSourceHandle() const override { return 3; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace X = YORB::Ulka::Engine::Lay::Default::External::Sd;
  namespace SL = YORB::Ulka::Engine::Sd::Layout;
  namespace P = YORB::Ulka::Engine::Lay::Parvel;
  namespace Mem = YORB::Ulka::Engine::Memory;
  constexpr std::size_t kMatrixBytes = 64;
  if (size < kMatrixBytes || size > (1u << 14)) return 0;
  static const bool once = [] {
    Mem::MemorySpace* space = Mem::MemorySpace::Create(Mem::SpaceKind::kSystemHeap, 0, nullptr, nullptr);
    P::LayoutMemoryManager::Instance().SetSpace(space, true);
    SL::InstallLayoutObjectKinds();
    return true;
  }();
  (void)once;
  SL::LayoutManager layout(2, 32, 32);
  YORB::Ulka::Engine::Sd::SetSoundObjects(nullptr, &layout, nullptr);
  {
    X::LaySoundManager manager;
    const std::int32_t page = manager.CreatePage();
    X::LaySoundPlacement placement;
    placement.pageId = page;
    std::memcpy(placement.world.m, data, kMatrixBytes);
    const FixedSource source;
    std::size_t at = kMatrixBytes;
    while (at < size) {
      const std::uint32_t kind = data[at++];
      const std::size_t need = X::SoundRecordSize(kind);
      if (need == 0 || size - at < need) break;
      std::vector<std::uint8_t> record(data + at, data + at + need);
      at += need;
      placement.fadeInMilliseconds = record[0];
      const std::int32_t id = manager.AddLayoutObject(kind, placement, &source, record.data());
      if (id >= 0)
        manager.SetObjectPosition(page, id, YORB::Ulka::Engine::Math::Vector{1.0f, 2.0f, 3.0f, 1.0f});
    }
    layout.Update(16);
    layout.CommitVoices();
    manager.RemoveAllObjects(page);
    manager.DestroyPage(page);
  }
  YORB::Ulka::Engine::Sd::SetSoundObjects(nullptr, nullptr, nullptr);
  return 0;
}
