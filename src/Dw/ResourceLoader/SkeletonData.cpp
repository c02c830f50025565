#include "src/Dw/ResourceLoader/SkeletonData.h"

#include "src/Dw/ResourceLoader/ByteOrder.h"
#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/HierarchyRecord.h"

namespace YORB::Ulka::Engine::Dw::ResourceLoader {

bool ReadSkeletonData(void* data, std::size_t size, HierarchyDataContainer* container) {
  using L = SkeletonFileLayout;
  using R = HierarchyRecordLayout;
  if (container != nullptr) container->Clear();
  auto* file = static_cast<std::uint8_t*>(data);
  if (file == nullptr || size < L::kEntries) return false;
  const bool big = file[L::kByteOrder] == L::kBigEndian;

  const std::uint64_t entryCount = Load32(file + L::kEntryCount, big);
  const std::uint64_t stringOffset = Load32(file + L::kStringOffset, big);
  const std::uint64_t stringCount = Load32(file + L::kStringCount, big);
  if (entryCount == 0) return false;
  const std::uint64_t dataArea = L::kEntries + L::kEntrySize * entryCount;
  if (dataArea > size) return false;
  const std::uint64_t recordBytes = Load32(file + L::kRecordBytes, big);
  const std::uint64_t recordCount = recordBytes / R::kSize;
  if (recordCount * R::kSize > size - dataArea) return false;
  if (stringOffset > size - dataArea) return false;
  // Every string takes at least its terminator.
  if (stringCount > size - dataArea - stringOffset) return false;

  if (big) {
    Convert32(file + L::kVersion);
    Convert16(file + 14);
    Convert64(file + 16);
    Convert64(file + 24);
    for (std::size_t field = L::kEntryCount; field < L::kEntryCount + 12; field += 4) Convert32(file + field);
    for (std::uint64_t i = 0; i < entryCount; ++i) {
      std::uint8_t* e = file + L::kEntries + L::kEntrySize * i;
      Convert32(e);
      Convert32(e + 4);
      Convert32(e + 8);
    }
    for (std::uint64_t r = 0; r < recordCount; ++r) {
      std::uint8_t* record = file + dataArea + R::kSize * r;
      for (std::size_t w = 0; w < R::kWordCount; ++w) Convert32(record + 4 * w);
    }
    file[L::kByteOrder] = 0;
  }

  const std::uint32_t version = Load32(file + L::kVersion, false);
  if (version >= L::kMinimumVersion && recordBytes % R::kSize == 0 && container != nullptr) {
    const std::uint64_t strings = dataArea + stringOffset;
    container->SetupFromData(file + dataArea, static_cast<std::uint32_t>(recordCount),
                             reinterpret_cast<const char*>(file + strings),
                             static_cast<std::size_t>(size - strings),
                             static_cast<std::uint32_t>(stringCount), "");
  }
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::ResourceLoader
