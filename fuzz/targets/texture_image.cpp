// Texture creation from image files in memory: DDS and GTEX by signature
// (pixels inside the image or in a data source), 32-bit TGA and 2D DDS by
// kind, on the recording stand-in device.

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/StandInDevice.h"
#include "src/Dw/Device/DdsImage.h"
#include "src/Dw/Device/GtexImage.h"
#include "src/Dw/Device/ManagedResource.h"
#include "src/Dw/Device/PixelFormat.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/RenderInterfaceState.h"

namespace {

using namespace YORB::Ulka::Engine::Dw::RenderInterface;

// Pixels of a GTEX image kept outside it: the second half of the input.
class SplitSource final : public GtexDataSource {
 public:
  SplitSource(const std::uint8_t* data, std::uint32_t size) : data_(data, data + size) {}
  std::uint32_t GetSize() override { return static_cast<std::uint32_t>(data_.size()); }
  const void* GetData(std::uint32_t) override { return data_.data(); }

 private:
  std::vector<std::uint8_t> data_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fuzz::Support::StandInDevice device;
  if (size > 1u << 20) return 0;
  const auto length = static_cast<std::uint32_t>(size);
  {
    const DdsImage image(data, length, DdsImage::HasEngineMark(data, length));
    (void)image.IsValid();
  }
  delete BaseTexture::CreateFromMemory(data, 2, length);
  delete BaseTexture::CreateFromImageOfKind(kImageKindTga, data, length, 2);
  delete BaseTexture::CreateFromImageOfKind(kImageKindDds, data, length, 2);
  // A GTEX header whose pixels lie in a separate source: the input's first
  // 64 bytes are the image, the rest the source.
  if (length >= 4 && std::memcmp(data, "GTEX", 4) == 0) {
    const std::uint32_t head = length < 64 ? length : 64;
    SplitSource source(data + head, length - head);
    delete BaseTexture::CreateFromMemory(data, &source, head, 2);
  }
  return 0;
}
