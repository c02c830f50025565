#include "tools/Font/FontWriter.h"

#include <gtest/gtest.h>

#include <memory>

#include "Component/source/Font/FontData.h"
#include "Component/source/Font/FontFile.h"
#include "src/Dw/Device/Texture.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace Tools::Font {
namespace {

using namespace FontTool;

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

BuiltFont Build(bool gtex, std::uint32_t version, std::int32_t edge, std::uint32_t atlas = 256) {
  FontBuildOptions options;
  options.fontPath = kDejaVu;
  options.designSize = 20;
  options.codes = DefaultCharacterSet();
  options.gtex = gtex;
  options.version = version;
  options.edgeRadius = edge;
  options.atlasSize = atlas;
  BuiltFont built;
  std::string error;
  EXPECT_TRUE(BuildFontFile(options, &built, &error)) << error;
  return built;
}

class FontWriterTest : public RI::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RI::RenderInterfaceFixture::SetUp();
    StartWithWindow(320, 240, 0);
  }
};

TEST_F(FontWriterTest, EveryAtlasIsAReadableTextureOfBothKinds) {
  for (bool gtex : {false, true}) {
    const BuiltFont built = Build(gtex, 4, 1);
    Component::Font::FontFile file;
    ASSERT_TRUE(file.Parse(built.file.data(), static_cast<std::uint32_t>(built.file.size())));
    ASSERT_EQ(file.GetTextureImages().size(), 2u);
    for (const Component::Font::FontTextureImage& image : file.GetTextureImages()) {
      EXPECT_EQ(image.gtex, gtex);
      std::unique_ptr<RI::BaseTexture> texture(
          RI::BaseTexture::CreateFromMemory(built.file.data() + image.offset, 2, image.size));
      ASSERT_NE(texture, nullptr) << (gtex ? "GTEX" : "DDS");
      EXPECT_EQ(texture->GetWidth(), 256u);
      EXPECT_EQ(texture->GetHeight(), 256u);
    }
  }
}

TEST_F(FontWriterTest, FontDataMakesDeviceTexturesFromTheFile) {
  const BuiltFont built = Build(false, 4, 1);
  Component::Font::FontData data(1, false);
  struct Source : Component::Font::FontSource {
    bool RequestFile(std::uint32_t, Component::Font::FontData*) override { return true; }
    void ReleaseFile(std::uint32_t, Component::Font::FontData*) override {}
  } source;
  data.Update(&source);
  data.OnReadDone(true, built.file.data(), static_cast<std::uint32_t>(built.file.size()));
  ASSERT_TRUE(data.Prepare(true));
  ASSERT_NE(data.GetTexture(0), nullptr);
  ASSERT_NE(data.GetTexture(1), nullptr);
  EXPECT_EQ(data.GetTexture(2), nullptr);
  data.ReleaseTextures();
}

TEST(FontWriterOptionsTest, OlderVersionsAndNoEdge) {
  const BuiltFont built = Build(false, 1, 0);
  Component::Font::FontFile file;
  ASSERT_TRUE(file.Parse(built.file.data(), static_cast<std::uint32_t>(built.file.size())));
  EXPECT_EQ(file.GetVersion(), 1u);
  EXPECT_EQ(file.GetTextureSetSize(), 0);
  EXPECT_EQ(file.GetLineHeight(), 20);  // C = B before version 3
  EXPECT_EQ(file.GetTextureImages().size(), 1u);
}

TEST(FontWriterOptionsTest, SmallAtlasesSpreadOverChannelsAndTextures) {
  const BuiltFont built = Build(false, 4, 1, 64);
  EXPECT_GT(built.mainTextures, 1);
  int channels[4] = {};
  for (const WrittenGlyph& g : built.glyphs) ++channels[g.channel];
  for (int c : channels) EXPECT_GT(c, 0);
}

TEST(FontWriterOptionsTest, FailuresSayWhy) {
  FontBuildOptions options;
  options.fontPath = "/nonexistent.ttf";
  options.codes = DefaultCharacterSet();
  BuiltFont built;
  std::string error;
  EXPECT_FALSE(BuildFontFile(options, &built, &error));
  EXPECT_NE(error.find("cannot read the font"), std::string::npos);
  options.fontPath = kDejaVu;
  options.atlasSize = 8;
  EXPECT_FALSE(BuildFontFile(options, &built, &error));
  EXPECT_NE(error.find("atlas"), std::string::npos);
  options.atlasSize = 256;
  options.codes = {0x3042};  // no kana in DejaVu
  EXPECT_FALSE(BuildFontFile(options, &built, &error));
}

TEST(FontWriterOptionsTest, CharacterSetCoversTheFourLanguagesAndTheResultScreen) {
  const std::vector<char32_t> set = DefaultCharacterSet();
  for (char32_t c : std::u32string(U"SCORE: 0123456789LOAD TIME msäöüßÄÖÜéèêëàâçîïôûùÿœŒ«»€…’“”–—™®©")) {
    EXPECT_NE(std::find(set.begin(), set.end(), c), set.end()) << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace Tools::Font
