#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/DdsImage.h"
#include "src/Dw/Device/GtexImage.h"
#include "src/Dw/Device/PixelFormat.h"
#include "src/Dw/Device/Texture.h"
#include "tests/src/Dw/DeviceFixture.h"
#include "tools/Image/ImageFiles.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

namespace D3D = Platform::D3D9;
using ImageFiles::Bytes;

struct TextureDeleter {
  void operator()(BaseTexture* t) const { delete t; }
};
using TexturePtr = std::unique_ptr<BaseTexture, TextureDeleter>;

// Rows of a stored level, packed (no pitch padding).
Bytes Packed(const D3D::PixelStore& s) {
  const std::uint32_t rows = D3D::GetRowCount(s.format, s.height);
  const std::uint32_t rowBytes = D3D::IsCompressedFormat(s.format)
                                     ? ((s.width + 3) / 4) * D3D::GetFormatLayout(s.format).blockBytes
                                     : s.width * D3D::GetFormatLayout(s.format).bitsPerPixel / 8;
  Bytes out;
  for (std::uint32_t z = 0; z < s.depth; ++z)
    for (std::uint32_t y = 0; y < rows; ++y) out.insert(out.end(), s.Row(y, z), s.Row(y, z) + rowBytes);
  return out;
}

const D3D::PixelStore& Level2D(const BaseTexture* t, std::uint32_t level) {
  return AsRecording(t->GetTexture2D())->Level(level)->Pixels();
}

Bytes Slice(const Bytes& b, std::size_t from, std::size_t count) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
               b.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// ---- DDS reader ----

TEST(DdsImageTest, LevelSizesFollowTheFormatAndNeverFallBelowOneBlock) {
  struct Case {
    const char* name;
    ImageFiles::DdsDescription d;
    std::vector<std::uint32_t> sizes;
  };
  auto bgra16 = ImageFiles::DdsBgra32(4, 2, 1);
  bgra16.bitCount = 16;  // flags 0x41, masks ignored
  const Case cases[] = {
      {"dxt1 256x256 no mip count", ImageFiles::DdsDxt("DXT1", 256, 256, 0), {32768}},
      {"dxt5 256x128 nine levels",
       ImageFiles::DdsDxt("DXT5", 256, 128, 9),
       {32768, 8192, 2048, 512, 128, 32, 16, 16, 16}},
      {"bgra 4x4 three levels", ImageFiles::DdsBgra32(4, 4, 3), {64, 16, 4}},
      {"argb4444", bgra16, {16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFiles::DdsDescription d = c.d;
    ImageFiles::FillDdsPayload(d, 1, static_cast<std::uint32_t>(c.sizes.size()), 0);
    const Bytes file = ImageFiles::WriteDds(d);
    const DdsImage image(file.data(), static_cast<std::uint32_t>(file.size()), false);
    ASSERT_TRUE(image.IsValid());
    ASSERT_EQ(image.GetFaceCount(), 1u);
    const DdsFace& face = image.GetFace(0);
    ASSERT_EQ(face.count, c.sizes.size());
    std::uint32_t offset = 128;
    for (std::uint32_t l = 0; l < face.count; ++l) {
      EXPECT_EQ(face.surfaces[l].size, c.sizes[l]) << "level " << l;
      EXPECT_EQ(face.surfaces[l].GetPixels(), file.data() + offset) << "pixels point into the image";
      offset += c.sizes[l];
    }
  }
}

TEST(DdsImageTest, PixelFormatRules) {
  struct Case {
    const char* name;
    std::uint32_t flags, fourCC, bits, red, green;
    std::uint32_t format;  // 0 = not valid
    int engine;
  };
  const Case cases[] = {
      {"DXT1", 4, ImageFiles::FourCC("DXT1"), 0, 0, 0, 0x83F1, 24},
      {"DXT3", 4, ImageFiles::FourCC("DXT3"), 0, 0, 0, 0x83F2, 25},
      {"DXT5", 4, ImageFiles::FourCC("DXT5"), 0, 0, 0, 0x83F3, 26},
      {"half float", 4, 113, 0, 0, 0, 0x1908, -1},
      {"unknown fourcc", 4, ImageFiles::FourCC("ATI2"), 0, 0, 0, 0, -1},
      {"rgba 32", 0x41, 0, 32, 0xFF0000, 0xFF00, 0x80E1, 4},
      {"rgba 16 whatever masks", 0x41, 0, 16, 0x1234, 0x5678, 0x805B, 22},
      {"rgba 8", 0x41, 0, 8, 0, 0, 0x1909, 5},
      {"rgba 24 refused", 0x41, 0, 24, 0, 0, 0, -1},
      {"rgb 32", 0x40, 0, 32, 0, 0, 0x80E1, 4},
      {"rgb 24", 0x40, 0, 24, 0, 0, 0x80E0, 3},
      {"luminance alpha flags", 0x20001, 0, 16, 0, 0, 0x8045, 27},
      {"luminance alpha masks", 0x2, 0, 16, 0xFF, 0xFF00, 0x8045, 27},
      {"luminance 8", 0x20000, 0, 8, 0xFF, 0, 0x1909, 5},
      {"rgb 16 refused", 0x40, 0, 16, 0xF800, 0x7E0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFiles::DdsDescription d = ImageFiles::DdsBgra32(4, 4, 1);
    d.pixelFormatFlags = c.flags;
    d.fourCC = c.fourCC;
    d.bitCount = c.bits;
    d.redMask = c.red;
    d.greenMask = c.green;
    d.payload.assign(4 * 4 * 8, 0x11);
    const Bytes file = ImageFiles::WriteDds(d);
    const DdsImage image(file.data(), static_cast<std::uint32_t>(file.size()), false);
    EXPECT_EQ(image.IsValid(), c.format != 0);
    if (c.format == 0) continue;
    EXPECT_EQ(image.GetFormat(), c.format);
    EXPECT_EQ(DdsFormat::ToEnginePixelFormat(image.GetFormat()), c.engine);
  }
}

TEST(DdsImageTest, CubeMapHasSixFacesAndTheEngineMarkIsKept) {
  ImageFiles::DdsDescription d = ImageFiles::DdsDxt("DXT1", 8, 8, 4);
  d.caps2 = 0x200 | 0xFC00;
  d.engineMark = true;
  ImageFiles::FillDdsPayload(d, 6, 4, 3);
  const Bytes file = ImageFiles::WriteDds(d);
  ASSERT_TRUE(DdsImage::HasEngineMark(file.data(), static_cast<std::uint32_t>(file.size())));
  const DdsImage image(file.data(), static_cast<std::uint32_t>(file.size()), true);
  ASSERT_TRUE(image.IsValid());
  EXPECT_TRUE(image.IsCubeMap());
  EXPECT_TRUE(image.HasEngineMark());
  ASSERT_EQ(image.GetFaceCount(), 6u);
  // Each face carries 32 + 8 + 8 + 8 bytes; face 5 starts after five of them.
  EXPECT_EQ(image.GetFace(5).surfaces[0].GetPixels(), file.data() + 128 + 5 * 56);
}

TEST(DdsImageTest, MoreThanThirteenLevelsKeepThirteenAndLaterFacesStayInPlace) {
  ImageFiles::DdsDescription d = ImageFiles::DdsBgra32(1, 1, 15);
  d.caps2 = 0x200 | 0xFC00;
  ImageFiles::FillDdsPayload(d, 6, 15, 0);
  const Bytes file = ImageFiles::WriteDds(d);
  const DdsImage image(file.data(), static_cast<std::uint32_t>(file.size()), false);
  ASSERT_TRUE(image.IsValid());
  EXPECT_EQ(image.GetFace(0).count, 13u);
  EXPECT_EQ(image.GetFace(1).surfaces[0].GetPixels(), file.data() + 128 + 15 * 4);
}

// ---- Textures from DDS, GTEX and TGA images ----

class TextureImageTest : public DeviceFixture {};

TEST_F(TextureImageTest, DdsBgraWithMipsUploadsEveryLevel) {
  ImageFiles::DdsDescription d = ImageFiles::DdsBgra32(8, 4, 3);
  ImageFiles::FillDdsPayload(d, 1, 3, 7);
  const Bytes file = ImageFiles::WriteDds(d);
  TexturePtr t(BaseTexture::CreateFromMemory(file.data(), 2, static_cast<std::uint32_t>(file.size())));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetDescriptor().format, 4u);
  EXPECT_EQ(t->GetDescriptor().pool, 2u);
  ASSERT_EQ(t->GetBaseTexture()->GetLevelCount(), 3u);
  EXPECT_EQ(Packed(Level2D(t.get(), 0)), Slice(d.payload, 0, 128));
  EXPECT_EQ(Packed(Level2D(t.get(), 1)), Slice(d.payload, 128, 32));
  EXPECT_EQ(Packed(Level2D(t.get(), 2)), Slice(d.payload, 160, 8));
}

TEST_F(TextureImageTest, DdsBgr24IsWidenedWithOpaqueAlpha) {
  ImageFiles::DdsDescription d = ImageFiles::DdsBgra32(2, 2, 1);
  d.pixelFormatFlags = 0x40;
  d.bitCount = 24;
  d.payload = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const Bytes file = ImageFiles::WriteDds(d);
  TexturePtr t(BaseTexture::CreateFromMemory(file.data(), static_cast<std::uint32_t>(file.size())));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetDescriptor().format, 3u);
  EXPECT_EQ(Packed(Level2D(t.get(), 0)), (Bytes{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));
  // The 2D creator widens it the same way.
  TexturePtr k(BaseTexture::CreateFromImageOfKind(kImageKindDds, file.data(),
                                                  static_cast<std::uint32_t>(file.size()), 2));
  ASSERT_TRUE(k);
  EXPECT_EQ(Packed(Level2D(k.get(), 0)), Packed(Level2D(t.get(), 0)));
}

TEST_F(TextureImageTest, DdsCubeMapGivesOneLevelPerFace) {
  ImageFiles::DdsDescription d = ImageFiles::DdsDxt("DXT1", 128, 128, 8);
  d.caps2 = 0x200 | 0xFC00;
  ImageFiles::FillDdsPayload(d, 6, 8, 1);
  const Bytes file = ImageFiles::WriteDds(d);
  TexturePtr t(BaseTexture::CreateFromMemory(file.data(), 2, static_cast<std::uint32_t>(file.size())));
  ASSERT_TRUE(t);
  ASSERT_NE(t->GetCubeTexture(), nullptr);
  EXPECT_EQ(t->GetBaseTexture()->GetLevelCount(), 1u);
  const std::uint32_t faceBytes = static_cast<std::uint32_t>(d.payload.size() / 6);
  for (std::uint32_t f = 0; f < 6; ++f)
    EXPECT_EQ(Packed(AsRecording(t->GetCubeTexture())->Level(f, 0)->Pixels()),
              Slice(d.payload, f * faceBytes, 8192))
        << "face " << f;
  EXPECT_EQ(BaseTexture::CreateFromImageOfKind(kImageKindDds, file.data(),
                                               static_cast<std::uint32_t>(file.size()), 2),
            nullptr);
}

TEST_F(TextureImageTest, DdsVolumeUploadsEverySlice) {
  ImageFiles::DdsDescription d = ImageFiles::DdsBgra32(4, 4, 2);
  d.depth = 2;
  d.caps2 = 0x200000;
  ImageFiles::FillDdsPayload(d, 1, 2, 9);
  const Bytes file = ImageFiles::WriteDds(d);
  TexturePtr t(BaseTexture::CreateFromMemory(file.data(), 2, static_cast<std::uint32_t>(file.size())));
  ASSERT_TRUE(t);
  ASSERT_NE(t->GetVolumeTexture(), nullptr);
  EXPECT_EQ(Packed(AsRecording(t->GetVolumeTexture())->Level(0)->Pixels()), Slice(d.payload, 0, 128));
  EXPECT_EQ(Packed(AsRecording(t->GetVolumeTexture())->Level(1)->Pixels()), Slice(d.payload, 128, 16));
}

TEST_F(TextureImageTest, OtherSignaturesGiveNothing) {
  const Bytes png = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
  BaseTexture* out = reinterpret_cast<BaseTexture*>(1);
  EXPECT_EQ(
      BaseTexture::CreateFromImage(&out, png.data(), static_cast<std::uint32_t>(png.size()), nullptr, 2),
      nullptr);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(BaseTexture::CreateFromMemory(nullptr, 100), nullptr);
}

ImageFiles::GtexDescription Dxt1Gtex(std::uint16_t size, std::uint8_t levels) {
  ImageFiles::GtexDescription g;
  g.format = 24;
  g.levels = levels;
  g.width = g.height = size;
  std::uint32_t offset = 0;
  for (std::uint8_t l = 0; l < levels; ++l) {
    const std::uint32_t edge = std::max(1, size >> l);
    const std::uint32_t bytes = ((edge + 3) / 4) * ((edge + 3) / 4) * 8;
    g.table.push_back({offset, bytes});
    for (std::uint32_t i = 0; i < bytes; ++i) g.pixels.push_back(static_cast<std::uint8_t>(l * 40 + i));
    offset += bytes;
  }
  return g;
}

TEST_F(TextureImageTest, GtexDxt1WithPixelsInsideReadsEachLevelAtItsTableOffset) {
  const ImageFiles::GtexDescription g = Dxt1Gtex(16, 4);
  const Bytes file = ImageFiles::WriteGtex(g);
  TexturePtr t(BaseTexture::CreateFromMemory(file.data(), 2, static_cast<std::uint32_t>(file.size())));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetDescriptor().format, 24u);
  ASSERT_EQ(t->GetBaseTexture()->GetLevelCount(), 4u);
  for (std::uint32_t l = 0; l < 4; ++l)
    EXPECT_EQ(Packed(Level2D(t.get(), l)), Slice(g.pixels, g.table[l].offset, g.table[l].size))
        << "level " << l;
}

class FixedDataSource : public GtexDataSource {
 public:
  explicit FixedDataSource(Bytes bytes) : bytes_(std::move(bytes)) {}
  std::uint32_t GetSize() override { return static_cast<std::uint32_t>(bytes_.size()); }
  const void* GetData(std::uint32_t) override { return bytes_.data(); }

 private:
  Bytes bytes_;
};

TEST_F(TextureImageTest, GtexWithDataSourceSkipsLevelsPastItsEnd) {
  ImageFiles::GtexDescription g;
  g.format = 4;
  g.levels = 2;
  g.width = g.height = 4;
  g.pixelsInside = false;
  g.table = {{0, 64}, {1000, 16}};
  const Bytes file = ImageFiles::WriteGtex(g);
  Bytes source(1000);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i + 1);
  FixedDataSource data(source);
  BaseTexture* out = nullptr;
  TexturePtr t(
      BaseTexture::CreateFromImage(&out, file.data(), static_cast<std::uint32_t>(file.size()), &data, 2));
  ASSERT_TRUE(t);
  EXPECT_EQ(out, t.get());
  EXPECT_EQ(Packed(Level2D(t.get(), 0)), Slice(source, 0, 64));
  EXPECT_EQ(Packed(Level2D(t.get(), 1)), Bytes(16, 0)) << "level at offset 1000 stays unfilled";
  TexturePtr same(
      BaseTexture::CreateFromMemory(file.data(), &data, static_cast<std::uint32_t>(file.size()), 2));
  ASSERT_TRUE(same);
  EXPECT_EQ(Packed(Level2D(same.get(), 0)), Slice(source, 0, 64));
  // Without a data source such an image has no pixels at all.
  EXPECT_EQ(BaseTexture::CreateFromMemory(file.data(), 2, static_cast<std::uint32_t>(file.size())), nullptr);
}

TEST_F(TextureImageTest, GtexCubeAndUsageFlags) {
  ImageFiles::GtexDescription g;
  g.format = 4;
  g.levels = 1;
  g.width = g.height = 2;
  g.flags = 1 | 4;
  for (std::uint32_t f = 0; f < 6; ++f) {
    g.table.push_back({f * 16, 16});
    for (int i = 0; i < 16; ++i) g.pixels.push_back(static_cast<std::uint8_t>(f * 16 + i));
  }
  const Bytes file = ImageFiles::WriteGtex(g);
  TexturePtr t(BaseTexture::CreateFromMemory(file.data(), 2, static_cast<std::uint32_t>(file.size())));
  ASSERT_TRUE(t);
  ASSERT_NE(t->GetCubeTexture(), nullptr);
  EXPECT_EQ(t->GetDescriptor().usage, 4u);
  for (std::uint32_t f = 0; f < 6; ++f)
    EXPECT_EQ(Packed(AsRecording(t->GetCubeTexture())->Level(f, 0)->Pixels()), Slice(g.pixels, f * 16, 16));
}

TEST_F(TextureImageTest, UploadImageFillsAllLevelsFromOneBlock) {
  TexturePtr t(BaseTexture::Create(4, 2, 3, 0, 4, 2));
  ASSERT_TRUE(t);
  Bytes data(32 + 8 + 4);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(200 - i);
  EXPECT_EQ(BaseTexture::UploadImage(t.get(), data.data(), static_cast<std::uint32_t>(data.size())), 1u);
  EXPECT_EQ(Packed(Level2D(t.get(), 0)), Slice(data, 0, 32));
  EXPECT_EQ(Packed(Level2D(t.get(), 1)), Slice(data, 32, 8));
  EXPECT_EQ(Packed(Level2D(t.get(), 2)), Slice(data, 40, 4));
  // A block that stops inside level 1 leaves levels 1 and 2 alone.
  TexturePtr u(BaseTexture::Create(4, 2, 3, 0, 4, 2));
  EXPECT_EQ(BaseTexture::UploadImage(u.get(), data.data(), 36), 1u);
  EXPECT_EQ(Packed(Level2D(u.get(), 0)), Slice(data, 0, 32));
  EXPECT_EQ(Packed(Level2D(u.get(), 1)), Bytes(8, 0));
}

TEST_F(TextureImageTest, TgaOnly32Bit) {
  const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  const Bytes tga32 = ImageFiles::WriteTga(2, 1, 32, pixels);
  TexturePtr t(BaseTexture::CreateFromImageOfKind(kImageKindTga, tga32.data(),
                                                  static_cast<std::uint32_t>(tga32.size()), 2));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetDescriptor().format, 4u);
  EXPECT_EQ(Packed(Level2D(t.get(), 0)), pixels);
  const Bytes tga24 = ImageFiles::WriteTga(2, 1, 24, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(BaseTexture::CreateFromImageOfKind(kImageKindTga, tga24.data(),
                                               static_cast<std::uint32_t>(tga24.size()), 2),
            nullptr);
  EXPECT_EQ(BaseTexture::CreateFromImageOfKind(kImageKindUnknown, tga32.data(),
                                               static_cast<std::uint32_t>(tga32.size()), 2),
            nullptr);
}

TEST_F(TextureImageTest, ImageFilesByExtension) {
  const std::string dir = ::testing::TempDir() + "textureimage_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const Bytes tga = ImageFiles::WriteTga(1, 1, 32, {9, 8, 7, 6});
  ImageFiles::DdsDescription d = ImageFiles::DdsBgra32(1, 1, 1);
  d.payload = {1, 2, 3, 4};
  const Bytes dds = ImageFiles::WriteDds(d);
  struct Case {
    const char* name;
    const Bytes* bytes;
    bool created;
  };
  const Case cases[] = {
      {"upper.TGA", &tga, true},    {"plain.dds", &dds, true},      {"backup.dds.bak", &dds, false},
      {"noextension", &dds, false}, {"wrongkind.tga", &dds, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/" + c.name;
    ASSERT_TRUE(ImageFiles::WriteFile(path, *c.bytes));
    TexturePtr t(BaseTexture::CreateFromImageFile(path.c_str(), 2));
    EXPECT_EQ(t != nullptr, c.created);
  }
  EXPECT_EQ(BaseTexture::CreateFromImageFile((dir + "/missing.dds").c_str(), 2), nullptr);
  std::filesystem::remove_all(dir);
}

// Malformed images: each is refused (no texture), or for GTEX level data
// that lies outside the image, created with the bad level left unfilled.
// Nothing is read outside the buffer (the address sanitizer build checks).
TEST_F(TextureImageTest, MalformedImagesAreRefusedCleanly) {
  // Created: made, some levels may be filled.
  enum class Expect { Null, CreatedUnfilled, Created };
  struct Case {
    const char* name;
    Bytes bytes;
    Expect expect;
  };
  std::vector<Case> cases;
  auto dds = [](auto change) {
    ImageFiles::DdsDescription d = ImageFiles::DdsBgra32(4, 4, 1);
    ImageFiles::FillDdsPayload(d, 1, 1, 0);
    change(d);
    return ImageFiles::WriteDds(d);
  };
  const Bytes good = dds([](ImageFiles::DdsDescription&) {});
  cases.push_back({"dds magic only", Slice(good, 0, 4), Expect::Null});
  cases.push_back({"dds header cut", Slice(good, 0, 100), Expect::Null});
  cases.push_back({"dds pixels cut", Slice(good, 0, good.size() - 1), Expect::Null});
  cases.push_back({"dds huge width", dds([](auto& d) { d.width = 0xFFFFFFFF; }), Expect::Null});
  cases.push_back(
      {"dds huge height and width", dds([](auto& d) { d.width = d.height = 0x80000000; }), Expect::Null});
  cases.push_back({"dds huge mip count", dds([](auto& d) { d.mipCount = 0xFFFFFFFF; }), Expect::Null});
  cases.push_back({"dds cube with huge mip count", dds([](auto& d) {
                     d.caps2 = 0xFE00;
                     d.mipCount = 0x7FFFFFFF;
                   }),
                   Expect::Null});
  cases.push_back({"dds volume huge depth", dds([](auto& d) {
                     d.caps2 = 0x200000;
                     d.depth = 0xFFFFFFFF;
                   }),
                   Expect::Null});
  cases.push_back({"dds cube missing faces", dds([](auto& d) { d.caps2 = 0xFE00; }), Expect::Null});
  // One edge 0: the levels lay out with 0 bytes, a texture would have 1.
  cases.push_back({"dds zero width", dds([](auto& d) { d.width = 0; }), Expect::Null});
  cases.push_back({"dds zero height", dds([](auto& d) { d.height = 0; }), Expect::Null});
  cases.push_back({"dds zero width 24-bit", dds([](auto& d) {
                     d.pixelFormatFlags = 0x40;
                     d.bitCount = 24;
                     d.width = 0;
                   }),
                   Expect::Null});
  cases.push_back({"dds zero width and height volume of a large depth", dds([](auto& d) {
                     d.width = d.height = 0;
                     d.caps2 = 0x200000;
                     d.depth = 1u << 20;
                   }),
                   Expect::Null});
  cases.push_back({"dds cube faces wider than high", dds([](auto& d) {
                     d.width = 4;
                     d.height = 1;
                     d.caps2 = 0xFE00;
                     d.payload.assign(6 * 4 * 1 * 4, 0x11);
                   }),
                   Expect::Null});
  cases.push_back({"dds 65535 square", dds([](auto& d) { d.width = d.height = 65535; }), Expect::Null});
  cases.push_back({"dds luminance 16384 wide, pixels present", dds([](auto& d) {
                     d.bitCount = 8;
                     d.width = 16384;
                     d.height = 1;
                     d.payload.assign(16384, 0x22);
                   }),
                   Expect::Null});
  cases.push_back({"dds half float", dds([](auto& d) {
                     d.pixelFormatFlags = 4;
                     d.fourCC = 113;
                   }),
                   Expect::Null});

  auto gtex = [](auto change) {
    ImageFiles::GtexDescription g;
    g.format = 4;
    g.levels = 1;
    g.width = g.height = 2;
    g.table = {{0, 16}};
    g.pixels.assign(16, 0xAB);
    change(g);
    return ImageFiles::WriteGtex(g);
  };
  const Bytes goodGtex = gtex([](ImageFiles::GtexDescription&) {});
  cases.push_back({"gtex header cut", Slice(goodGtex, 0, 23), Expect::Null});
  cases.push_back({"gtex pixels cut", Slice(goodGtex, 0, goodGtex.size() - 1), Expect::Null});
  cases.push_back({"gtex level offset past end", gtex([](auto& g) { g.table[0].offset = 0xFFFFFFF0; }),
                   Expect::CreatedUnfilled});
  cases.push_back({"gtex pixel data offset past end",
                   gtex([](auto& g) { g.pixelDataOffsetOverride = 0x7FFFFFFF; }), Expect::Null});
  cases.push_back({"gtex level table past end",
                   gtex([](auto& g) { g.levelTableOffsetOverride = 0xFFFFFFFC; }), Expect::CreatedUnfilled});
  cases.push_back({"gtex more levels than the table", gtex([](auto& g) {
                     g.levels = 2;
                     g.table.clear();
                     g.withLevelTable = false;
                     g.levelTableOffsetOverride = 40;
                   }),
                   Expect::CreatedUnfilled});
  cases.push_back({"gtex no pixel source", gtex([](auto& g) { g.pixelsInside = false; }), Expect::Null});
  cases.push_back({"gtex zero width", gtex([](auto& g) { g.width = 0; }), Expect::Null});
  cases.push_back({"gtex zero height", gtex([](auto& g) { g.height = 0; }), Expect::Null});
  cases.push_back({"gtex cube faces wider than high", gtex([](auto& g) {
                     g.flags = 1;
                     g.width = 4;
                     g.height = 1;
                   }),
                   Expect::Null});
  // Engine format 15 is a depth format: its levels have no size to check.
  cases.push_back({"gtex depth format", gtex([](auto& g) { g.format = 15; }), Expect::Null});
  cases.push_back({"gtex unknown format", gtex([](auto& g) { g.format = 200; }), Expect::Null});
  cases.push_back({"gtex 200 levels of a 2x2", gtex([](auto& g) { g.levels = 200; }), Expect::Created});
  cases.push_back({"gtex 65535 square", gtex([](auto& g) { g.width = g.height = 65535; }), Expect::Null});
  cases.push_back(
      {"gtex 4096 square from 16 bytes", gtex([](auto& g) { g.width = g.height = 4096; }), Expect::Null});
  cases.push_back({"gtex volume of zero edges and a large depth", gtex([](auto& g) {
                     g.flags = 2;
                     g.width = g.height = 0;
                     g.depth = 60000;
                   }),
                   Expect::Null});
  cases.push_back({"gtex volume 1x1 of a large depth from 16 bytes", gtex([](auto& g) {
                     g.flags = 2;
                     g.dimensions = 3;
                     g.width = g.height = 1;
                     g.depth = 2000;
                   }),
                   Expect::Null});
  cases.push_back({"gtex huge cube from 16 bytes", gtex([](auto& g) {
                     g.flags = 1;
                     g.width = g.height = 8192;
                   }),
                   Expect::Null});

  const Bytes pixels(2 * 2 * 4, 0xCD);
  const Bytes tga = ImageFiles::WriteTga(2, 2, 32, pixels);
  cases.push_back({"tga header cut", Slice(tga, 0, 17), Expect::Null});
  cases.push_back({"tga pixels cut", Slice(tga, 0, tga.size() - 1), Expect::Null});
  cases.push_back({"tga huge size", ImageFiles::WriteTga(0xFFFF, 0xFFFF, 32, pixels), Expect::Null});
  cases.push_back({"tga zero width", ImageFiles::WriteTga(0, 2, 32, pixels), Expect::Null});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copy into a block of exactly the image's size so that a read past it is caught.
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[c.bytes.size()]);
    std::memcpy(exact.get(), c.bytes.data(), c.bytes.size());
    const auto size = static_cast<std::uint32_t>(c.bytes.size());
    const bool isTga = std::strncmp(c.name, "tga", 3) == 0;
    TexturePtr t(isTga ? BaseTexture::CreateFromImageOfKind(kImageKindTga, exact.get(), size, 2)
                       : BaseTexture::CreateFromMemory(exact.get(), 2, size));
    if (!isTga && std::strncmp(c.name, "dds", 3) == 0) {
      EXPECT_EQ(BaseTexture::CreateFromImageOfKind(kImageKindDds, exact.get(), size, 2), nullptr);
    }
    if (c.expect == Expect::Null) {
      EXPECT_EQ(t, nullptr);
      continue;
    }
    ASSERT_TRUE(t);
    if (c.expect == Expect::Created) {
      // Never more levels than the edges have.
      EXPECT_LE(t->GetBaseTexture()->GetLevelCount(), 2u);
      continue;
    }
    EXPECT_EQ(Packed(Level2D(t.get(), 0)), Bytes(16, 0));
  }
}

// ---- Files written by ImageMagick, when it is installed ----

bool HaveImageMagick() {
  return std::system("convert -version 2>/dev/null | grep -q ImageMagick") == 0;
}

Bytes Convert(const std::string& arguments, const std::string& path) {
  const std::string command = "convert " + arguments + " " + path + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  return ImageFiles::ReadFile(path);
}

TEST_F(TextureImageTest, ImageMagickDdsFilesReadBack) {
  if (!HaveImageMagick()) {
    GTEST_SKIP() << "ImageMagick's convert is not installed";
  }
  const std::string dir = ::testing::TempDir() + "im_dds_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    const char* arguments;
    std::uint32_t format;
    int engine;
    std::vector<std::uint32_t> sizes;
  };
  const Case cases[] = {
      {"dxt1.dds",
       "-size 16x8 xc:#FF0000 -define dds:compression=dxt1 -define dds:mipmaps=4",
       0x83F1,
       24,
       {64, 16, 8, 8, 8}},
      {"dxt5.dds",
       "-size 16x16 xc:#00FF0080 -alpha set -define dds:compression=dxt5 -define dds:mipmaps=2",
       0x83F3,
       26,
       {256, 64, 16}},
      {"bgra.dds",
       "-size 8x4 xc:#FF8000 -alpha set -define dds:compression=none -define dds:mipmaps=3",
       0x80E1,
       4,
       {128, 32, 8, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = Convert(c.arguments, dir + "/" + c.name);
    ASSERT_FALSE(file.empty());
    const DdsImage image(file.data(), static_cast<std::uint32_t>(file.size()), false);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetFormat(), c.format);
    ASSERT_EQ(image.GetFace(0).count, c.sizes.size());
    for (std::size_t l = 0; l < c.sizes.size(); ++l) EXPECT_EQ(image.GetFace(0).surfaces[l].size, c.sizes[l]);

    TexturePtr t(BaseTexture::CreateFromMemory(file.data(), 2, static_cast<std::uint32_t>(file.size())));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetDescriptor().format, static_cast<std::uint32_t>(c.engine));
    ASSERT_EQ(t->GetBaseTexture()->GetLevelCount(), c.sizes.size());
    std::size_t offset = 128;
    for (std::uint32_t l = 0; l < c.sizes.size(); ++l) {
      EXPECT_EQ(Packed(Level2D(t.get(), l)), Slice(file, offset, c.sizes[l])) << "level " << l;
      offset += c.sizes[l];
    }
    const Bytes level0 = Packed(Level2D(t.get(), 0));
    if (c.format == 0x80E1) {
      // #FF8000 opaque: B, G, R, A = 0x00, 0x80, 0xFF, 0xFF.
      EXPECT_EQ(Slice(level0, 0, 4), (Bytes{0x00, 0x80, 0xFF, 0xFF}));
    } else if (c.format == 0x83F1) {
      // Solid red: the block's first colour is R5G6B5 red.
      EXPECT_EQ(level0[0] | level0[1] << 8, 0xF800);
    } else {
      // DXT5: alpha endpoints near 0x80, colour endpoint green.
      EXPECT_NEAR(level0[0], 0x80, 1);
      EXPECT_EQ(level0[8] | level0[9] << 8, 0x07E0);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
