#include "src/Dw/Device/DdsImage.h"

#include <cstring>

#include "src/Dw/Device/DwMemory.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace {

std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

constexpr std::uint32_t FourCC(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24;
}

// Header offsets counted from the start of the file.
constexpr std::uint32_t kHeight = 12, kWidth = 16, kDepth = 24, kMipCount = 28, kPfFlags = 80, kFourCC = 84,
                        kBitCount = 88, kRedMask = 92, kGreenMask = 96, kCaps2 = 112, kMarkOffset = 124;
constexpr std::uint32_t kD3dFmtA16B16G16R16F = 113;

std::uint32_t Half(std::uint32_t v) {
  return v > 1 ? v >> 1 : 1;
}

}  // namespace

int DdsFormat::ToEnginePixelFormat(std::uint32_t code) {
  switch (code) {
    case kLuminance:
      return 5;
    case kLuminanceAlpha:
      return 27;
    case kArgb4444:
      return 22;
    case kBgr:
      return 3;
    case kBgra:
      return 4;
    case kDxt1:
      return 24;
    case kDxt3:
      return 25;
    case kDxt5:
      return 26;
    default:
      return -1;
  }
}

DdsSurface::DdsSurface(const DdsSurface& other)
    : width(other.width),
      height(other.height),
      depth(other.depth),
      size(other.size),
      borrowed(other.borrowed) {
  if (other.owned) {
    owned = static_cast<std::uint8_t*>(DwAllocate(other.size, kCategoryRenderInterface));
    if (owned) std::memcpy(owned, other.owned, other.size);
  }
}

DdsSurface& DdsSurface::operator=(const DdsSurface& other) {
  if (this == &other) return *this;
  DdsSurface copy(other);
  DwFree(owned);
  width = copy.width;
  height = copy.height;
  depth = copy.depth;
  size = copy.size;
  borrowed = copy.borrowed;
  owned = copy.owned;
  copy.owned = nullptr;
  return *this;
}

DdsSurface::~DdsSurface() {
  DwFree(owned);
}

bool DdsImage::HasEngineMark(const void* image, std::uint32_t size) {
  return image && size >= kMarkOffset + 4 &&
         std::memcmp(static_cast<const std::uint8_t*>(image) + kMarkOffset, " BXT", 4) == 0;
}

std::uint64_t DdsImage::LevelSize(std::uint32_t format, std::uint32_t element, std::uint32_t width,
                                  std::uint32_t height, std::uint32_t depth) {
  // Width times height fits in 64 bits; the remaining factors are checked so
  // that huge header values saturate instead of wrapping to a small size.
  std::uint64_t area, unit;
  if (format == DdsFormat::kDxt1 || format == DdsFormat::kDxt3 || format == DdsFormat::kDxt5) {
    area = ((static_cast<std::uint64_t>(width) + 3) / 4) * ((static_cast<std::uint64_t>(height) + 3) / 4);
    unit = format == DdsFormat::kDxt1 ? 8u : 16u;
  } else {
    area = static_cast<std::uint64_t>(width) * height;
    unit = element <= 4                             ? element
           : element == DdsFormat::kElementHalfRgba ? 8u
           : element == DdsFormat::kElement4444     ? 2u
                                                    : 0u;
  }
  std::uint64_t bytes = 0;
  if (__builtin_mul_overflow(area, unit, &bytes) ||
      __builtin_mul_overflow(bytes, std::uint64_t{depth}, &bytes))
    return UINT64_MAX;
  return bytes;
}

DdsImage::DdsImage(const void* image, std::uint32_t size, bool engineMark)
    : engineMark_(engineMark), image_(static_cast<const std::uint8_t*>(image)), size_(image ? size : 0) {
  valid_ = Read();
  if (!valid_) faceCount_ = 0;
}

bool DdsImage::ReadPixelFormat() {
  const std::uint8_t* h = image_;
  const std::uint32_t flags = Get32(h + kPfFlags);
  const std::uint32_t bits = Get32(h + kBitCount);
  if (flags & 0x4) {
    const std::uint32_t fourCC = Get32(h + kFourCC);
    compressed_ = true;
    element_ = 4;
    if (fourCC == FourCC('D', 'X', 'T', '1')) {
      format_ = DdsFormat::kDxt1;
      element_ = 3;
    } else if (fourCC == FourCC('D', 'X', 'T', '3')) {
      format_ = DdsFormat::kDxt3;
    } else if (fourCC == FourCC('D', 'X', 'T', '5')) {
      format_ = DdsFormat::kDxt5;
    } else if (fourCC == kD3dFmtA16B16G16R16F) {
      format_ = DdsFormat::kHalfRgba;
      element_ = DdsFormat::kElementHalfRgba;
      compressed_ = false;
    } else {
      compressed_ = false;
      return false;
    }
    return true;
  }
  if (flags == 0x41) {
    if (bits == 32) {
      format_ = DdsFormat::kBgra;
      element_ = 4;
    } else if (bits == 16) {
      format_ = DdsFormat::kArgb4444;
      element_ = DdsFormat::kElement4444;
    } else if (bits == 8) {
      format_ = DdsFormat::kLuminance;
      element_ = 1;
    } else {
      return false;
    }
    return true;
  }
  if (flags == 0x40) {
    if (bits == 32) {
      format_ = DdsFormat::kBgra;
      element_ = 4;
      return true;
    }
    if (bits == 24) {
      format_ = DdsFormat::kBgr;
      element_ = 3;
      return true;
    }
  }
  if ((bits == 16 && Get32(h + kRedMask) == 0xFF && Get32(h + kGreenMask) == 0xFF00) ||
      (flags == 0x20001 && bits == 16)) {
    format_ = DdsFormat::kLuminanceAlpha;
    element_ = 2;
    return true;
  }
  if (bits == 8) {
    format_ = DdsFormat::kLuminance;
    element_ = 1;
    return true;
  }
  return false;
}

bool DdsImage::Read() {
  offset_ = 0;
  if (!image_ || size_ < 4 || std::memcmp(image_, "DDS ", 4) != 0) return false;
  if (size_ < kHeaderEnd) return false;
  std::memcpy(header_, image_ + 4, sizeof header_);
  offset_ = kHeaderEnd;
  if (!ReadPixelFormat()) return false;

  const std::uint32_t caps2 = Get32(image_ + kCaps2);
  const std::uint32_t depthField = Get32(image_ + kDepth);
  cubeMap_ = (caps2 & 0x200) != 0;
  volume_ = (caps2 & 0x200000) != 0 && depthField != 0;
  width_ = Get32(image_ + kWidth);
  height_ = Get32(image_ + kHeight);
  depth_ = depthField == 0 ? 1 : depthField;
  // A zero edge lays its levels out with 0 bytes while any texture made from
  // them has at least one pixel per edge: such an image has no pixels.
  if (width_ == 0 || height_ == 0) return false;
  const std::uint32_t mipCount = Get32(image_ + kMipCount);
  levels_ = mipCount == 0 ? 1 : mipCount;
  // A face keeps 13 levels at most; further levels in the file are not read.
  const std::uint32_t kept = levels_ < DdsFace::kMaxLevels ? levels_ : DdsFace::kMaxLevels;

  const std::uint32_t faces = cubeMap_ ? 6 : 1;
  for (std::uint32_t f = 0; f < faces; ++f) {
    DdsFace& face = faces_[f];
    face.count = 0;
    std::uint32_t w = width_, h = height_, d = depth_;
    // Levels past the 13 kept still take their room in the file when another
    // face follows them.
    const bool lastFace = f + 1 == faces;
    const std::uint32_t levels = lastFace ? kept : levels_;
    for (std::uint32_t l = 0; l < levels; ++l) {
      const std::uint64_t bytes = LevelSize(format_, element_, w, h, d);
      // Every level must lie inside the image: a truncated file or a header
      // with huge sizes is refused instead of read past its end.
      if (bytes > size_ - offset_) return false;
      if (l >= kept) {
        offset_ += static_cast<std::uint32_t>(bytes);
        w = Half(w);
        h = Half(h);
        d = Half(d);
        continue;
      }
      DdsSurface& s = face.surfaces[face.count++];
      s.width = w;
      s.height = h;
      s.depth = d;
      s.size = static_cast<std::uint32_t>(bytes);
      s.borrowed = image_ + offset_;
      offset_ += static_cast<std::uint32_t>(bytes);
      w = Half(w);
      h = Half(h);
      d = Half(d);
    }
    faceCount_ = f + 1;
  }
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
