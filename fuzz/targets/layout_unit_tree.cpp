// A layout image through unit-tree expansion, shared folders, block filling
// and teardown; afterwards every object the factory made must be gone.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/LayoutUnitTreeScene.h"
#include "src/Lay/Library/LayoutBlockManager.h"

namespace {
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace C = YORB::Ulka::Engine::Lay::Parvel::Common;
constexpr std::size_t kMaxInput = 1u << 20;
constexpr std::uint32_t kFolderMemberLimit = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < Fuzz::LayoutUnitTreeScene::kPrefixSize || size > kMaxInput) return 0;
  Fuzz::LayoutUnitTreeScene::Offsets offsets;
  std::memcpy(&offsets, data, Fuzz::LayoutUnitTreeScene::kPrefixSize);
  const std::vector<std::uint8_t> image(data + Fuzz::LayoutUnitTreeScene::kPrefixSize, data + size);
  LayoutDoubles::LayoutLibraryScope library;
  {
    LayoutDoubles::RecordingLayoutManager manager(image);
    const L::ImageView& view = manager.GetImage();
    auto at = [&view](std::uint32_t offset) {
      return offset == 0 ? nullptr : view.Bytes(offset, L::kRecordHeaderSize);
    };
    L::LayoutBlockManager blocks;
    blocks.ResizeGrid(2, 2);
    L::ILayoutBlock* block = blocks.CreateBlock({1, 0, 1, 0});

    L::ILayoutBaseObject* tree =
        at(offsets.tree) != nullptr ? manager.CreateBaseObjectFromRecord(at(offsets.tree), nullptr) : nullptr;
    L::ILayoutInstanceObject* placed = nullptr;
    if (L::Record record = view.Bytes(offsets.placement, L::InstanceRecord::kSize);
        record != nullptr && offsets.placement != 0) {
      placed = library.factory.CreateInstanceObject();
      L::LayoutInstanceSetupInfo info;
      info.record = record;
      info.baseObject = tree;
      info.manager = &manager;
      info.block = block;
      placed->Setup(info);
      if (block != nullptr) block->AddInstanceObject(placed);
    }
    L::ILayoutInstanceSharedFolder* folder = nullptr;
    if (L::Record record = view.Bytes(offsets.folder, L::SharedFolderRecord::kSize);
        record != nullptr && offsets.folder != 0) {
      folder = library.factory.CreateSharedFolder();
      folder->SetRecord(record, view);
      const char* name = L::ResolveText(view, record, L::SharedFolderRecord::kName);
      folder->SetName(name);
      const std::int32_t count = folder->GetRecordMemberCount();
      for (std::int32_t i = 0; i < count && static_cast<std::uint32_t>(i) < kFolderMemberLimit; ++i) {
        L::Record list = L::ResolveField(view, record, L::SharedFolderRecord::kMembers,
                                         4u * static_cast<std::uint32_t>(count));
        if (list == nullptr) break;
        L::Record word = L::ResolveField(view, list, 4u * static_cast<std::uint32_t>(i), 4);
        L::Record member =
            word != nullptr ? L::ResolveField(view, word, 0, L::InstanceRecord::kSize) : nullptr;
        if (member == nullptr) continue;
        L::ILayoutInstanceObject* object =
            member == (placed != nullptr ? placed->GetRecord() : nullptr) ? placed : nullptr;
        if (object != nullptr) {
          folder->AddInstanceObject(object);
          continue;
        }
        object = library.factory.CreateInstanceObject();
        L::LayoutInstanceSetupInfo info;
        info.record = member;
        info.manager = &manager;
        object->Setup(info);
        folder->AddInstanceObject(object);
        object->Release();
      }
    }
    if (placed != nullptr) {
      placed->ApplyVisibility(true);
      placed->Update(1);
      placed->SetLocalTranslation(YORB::Ulka::Engine::Math::Vector{1, 2, 3, 1});
      C::DebugLines lines;
      placed->DumpDebugInfo(lines);
      if (L::ILayoutUnitInfo* unit = placed->GetUnitInfo()) {
        unit->FindUnitInfoByUnitId(2);
        unit->FindInstanceObjectByName("B", true);
        C::TDynamicPointerArray<L::ILayoutBaseObject> bases;
        unit->CollectBaseObjects(bases, true);
      }
    }
    if (block != nullptr) block->ApplyPendingVisibility();
    if (folder != nullptr) folder->Release();
    if (placed != nullptr) placed->Release();
    blocks.DestroyAllBlocks();
    manager.baseObjects.DestroyAllBaseObjects();
  }
  if (!library.factory.AllCountsZero()) std::abort();
  return 0;
}
