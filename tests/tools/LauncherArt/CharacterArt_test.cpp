#include "tools/LauncherArt/CharacterArt.h"

#include <gtest/gtest.h>

#include <set>

#include "tools/Image/ImageFiles.h"

namespace LauncherArt {
namespace {

TEST(CharacterArtTest, EveryPresetIsAFullOpaquePictureOfItsOwn) {
  std::set<std::vector<std::uint32_t>> distinct;
  for (int preset = 0; preset < kPresetCount; ++preset) {
    SCOPED_TRACE(preset);
    Picture picture = DrawCharacterPicture(preset);
    ASSERT_EQ(picture.width, 160);
    ASSERT_EQ(picture.height, 216);
    ASSERT_EQ(picture.pixels.size(), 160u * 216u);
    std::set<std::uint32_t> colours;
    for (std::uint32_t pixel : picture.pixels) {
      EXPECT_EQ(pixel >> 24, 0xFFu);
      colours.insert(pixel);
    }
    EXPECT_GT(colours.size(), 20u);  // a picture, not a flat fill
    distinct.insert(picture.pixels);
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kPresetCount));
  EXPECT_TRUE(DrawCharacterPicture(-1).pixels.empty());
  EXPECT_TRUE(DrawCharacterPicture(kPresetCount).pixels.empty());
}

TEST(CharacterArtTest, BmpFileReadsBackAsThe32BitPicture) {
  Picture picture = DrawCharacterPicture(3);
  std::vector<std::uint8_t> file = EncodeBmp32(picture);
  EXPECT_EQ(file.size(), 14u + 40u + 160u * 216u * 4u);
  ImageFiles::Bitmap read;
  ASSERT_TRUE(ImageFiles::ReadBmp(file, &read));
  EXPECT_EQ(read.width, 160u);
  EXPECT_EQ(read.height, 216u);
  EXPECT_EQ(read.bitsPerPixel, 32);
  for (std::size_t i = 0; i < picture.pixels.size(); i += 97) {
    std::uint32_t p = picture.pixels[i];
    EXPECT_EQ(read.pixels[i * 4 + 0], p & 0xFF);
    EXPECT_EQ(read.pixels[i * 4 + 1], (p >> 8) & 0xFF);
    EXPECT_EQ(read.pixels[i * 4 + 2], (p >> 16) & 0xFF);
  }
}

}  // namespace
}  // namespace LauncherArt
