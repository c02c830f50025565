#include "tools/LayoutData/SceneRecordWriter.h"

namespace Tools::LayoutData {

namespace {

constexpr std::uint32_t kBodyStart = 16;  // the layout writer writes the record header before it
constexpr std::uint32_t kLightTypeDataSize = 20;

LayoutFiles::PointerField TypeDataField(LaidOutRecord laidOut) {
  LayoutFiles::PointerField field;
  field.target = LayoutFiles::PointerField::Target::kBlock;
  field.block = std::move(laidOut.bytes);
  field.blockLocalPointers = std::move(laidOut.pointers);
  return field;
}

// The record at `at` with everything after it, its pointer slots made
// relative to it.
LaidOutRecord From(const LayoutImageBytes& image, std::uint32_t at) {
  LaidOutRecord out;
  out.bytes.assign(image.Bytes().begin() + at, image.Bytes().end());
  for (const std::uint32_t slot : image.PointerSlots()) {
    const std::uint32_t target = LayoutFiles::GetU32(image.Bytes(), slot);
    // Everything the writers point at follows the record in its own image.
    if (slot >= at && target >= at) out.pointers.emplace_back(slot - at, target - at);
  }
  return out;
}

}  // namespace

LaidOutRecord LayOutRecord(std::uint32_t size,
                           const std::function<void(LayoutImageBytes&, std::uint32_t)>& write) {
  LayoutImageBytes image;
  const std::uint32_t at = image.Append(size);
  write(image, at);
  return From(image, at);
}

LayoutFiles::RecordRef AddKindRecord(LayoutFiles::LayoutWriter& writer, std::int32_t kind,
                                     const std::string& name,
                                     const std::function<void(LayoutImageBytes&, std::uint32_t)>& write) {
  LaidOutRecord laidOut = LayOutRecord(KindRecordSize(kind), write);
  LayoutFiles::Bytes body(laidOut.bytes.begin() + kBodyStart, laidOut.bytes.end());
  const char* path = LayoutFiles::BaseObjectClassPath(kind);
  return writer.AddLaidOutRecord(path != nullptr ? path : LayoutFiles::ClassPath::kBaseObject, name,
                                 std::move(body), std::move(laidOut.pointers));
}

LayoutFiles::RecordRef AddBgModel(LayoutFiles::LayoutWriter& writer, std::int32_t kind,
                                  const std::string& name, const ModelDescription& model) {
  return AddKindRecord(writer, kind, name, [&model](LayoutImageBytes& image, std::uint32_t at) {
    WriteModelRecord(image, at, model, false);
  });
}

LayoutFiles::RecordRef AddLightObject(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                      const LightDescription& light) {
  return AddKindRecord(writer, 4, name, [&light](LayoutImageBytes& image, std::uint32_t at) {
    WriteLightRecord(image, at, light);
  });
}

LayoutFiles::PointerField BgInstanceTypeData(const BgInstanceDescription& instance) {
  // The record writer appends the record first, then what it points at.
  LayoutImageBytes image;
  const std::uint32_t at = WriteBgInstanceRecord(image, instance);
  return TypeDataField(From(image, at));
}

LayoutFiles::PointerField LightTypeData(const LightFadeDescription& fade) {
  return TypeDataField(LayOutRecord(kLightTypeDataSize, [&fade](LayoutImageBytes& image, std::uint32_t at) {
    WriteLightInstanceFade(image, at, fade);
  }));
}

}  // namespace Tools::LayoutData
