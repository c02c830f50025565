#pragma once

// Reader of DDS file images in memory. It parses the header and lays out the
// faces and mip levels as records that point into the caller's image; pixel
// data is never copied. The image must outlive the record.

#include <cstdint>

namespace YORB::Ulka::Engine::Dw::RenderInterface {

// Image format codes (the OpenGL values of the same meaning).
namespace DdsFormat {
inline constexpr std::uint32_t kLuminance = 0x1909;
inline constexpr std::uint32_t kLuminanceAlpha = 0x8045;
inline constexpr std::uint32_t kArgb4444 = 0x805B;
inline constexpr std::uint32_t kBgr = 0x80E0;
inline constexpr std::uint32_t kBgra = 0x80E1;
inline constexpr std::uint32_t kDxt1 = 0x83F1;
inline constexpr std::uint32_t kDxt3 = 0x83F2;
inline constexpr std::uint32_t kDxt5 = 0x83F3;
inline constexpr std::uint32_t kHalfRgba = 0x1908;
// Bytes-per-element codes that are not byte counts.
inline constexpr std::uint32_t kElementHalfRgba = 0x881A;  // 8 bytes per pixel
inline constexpr std::uint32_t kElement4444 = 0x8820;      // 2 bytes per pixel

// Engine pixel format of an image format code, -1 when there is none.
int ToEnginePixelFormat(std::uint32_t code);
}  // namespace DdsFormat

// One mip level of one face.
class DdsSurface {
 public:
  DdsSurface() = default;
  DdsSurface(const DdsSurface& other);
  DdsSurface& operator=(const DdsSurface& other);
  ~DdsSurface();

  // The owned copy when there is one, else the pixels in the file image.
  const std::uint8_t* GetPixels() const { return owned ? owned : borrowed; }

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t depth = 0;
  std::uint32_t size = 0;
  std::uint8_t* owned = nullptr;
  const std::uint8_t* borrowed = nullptr;
};

struct DdsFace {
  static constexpr std::uint32_t kMaxLevels = 13;
  DdsSurface surfaces[kMaxLevels];
  std::uint32_t count = 0;
};

class DdsImage {
 public:
  static constexpr std::uint32_t kHeaderEnd = 128;
  static constexpr std::uint32_t kMaxFaces = 6;

  // Reads the image at once; IsValid tells the outcome. Every level must lie
  // inside the size bytes of the image and width and height must not be 0,
  // or the record is not valid.
  DdsImage(const void* image, std::uint32_t size, bool engineMark);
  ~DdsImage() = default;
  DdsImage(const DdsImage&) = delete;
  DdsImage& operator=(const DdsImage&) = delete;

  // Whether the four bytes at file offset 124 are the engine's mark " BXT".
  static bool HasEngineMark(const void* image, std::uint32_t size);
  // Bytes of one level of the given size (times its depth), 64-bit so that
  // huge headers cannot wrap around.
  static std::uint64_t LevelSize(std::uint32_t format, std::uint32_t element, std::uint32_t width,
                                 std::uint32_t height, std::uint32_t depth);

  bool IsValid() const { return valid_; }
  bool HasEngineMark() const { return engineMark_; }
  std::uint32_t GetFormat() const { return format_; }
  std::uint32_t GetElementCode() const { return element_; }
  bool IsCompressed() const { return compressed_; }
  bool IsCubeMap() const { return cubeMap_; }
  bool IsVolume() const { return volume_; }
  std::uint32_t GetFaceCount() const { return faceCount_; }
  const DdsFace& GetFace(std::uint32_t index) const { return faces_[index]; }
  // Width, height and depth fields of the header (depth 1 when 0).
  std::uint32_t GetWidth() const { return width_; }
  std::uint32_t GetHeight() const { return height_; }
  std::uint32_t GetDepth() const { return depth_; }
  // Mip-map count of the header (1 when 0), before the 13-level limit.
  std::uint32_t GetLevelCount() const { return levels_; }

 private:
  bool Read();
  bool ReadPixelFormat();

  bool engineMark_;
  bool valid_ = false;
  std::uint32_t format_ = 0;
  std::uint32_t element_ = 0;
  bool compressed_ = false;
  bool cubeMap_ = false;
  bool volume_ = false;
  const std::uint8_t* image_;
  std::uint32_t size_;
  std::uint32_t offset_ = 0;
  DdsFace faces_[kMaxFaces];
  std::uint32_t faceCount_ = 0;
  std::uint32_t width_ = 0, height_ = 0, depth_ = 1, levels_ = 1;
  std::uint8_t header_[124] = {};
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
