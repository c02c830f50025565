// The start-up screens of the sample data: every form builds through the
// toolkit's own markup reader with the elements its readers find by name,
// and the pictures hold what they should (ink on the rating card, the word
// mark fading in over the logo's frames).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "tools/Font/FontWriter.h"
#include "tools/SampleData/SampleContent.h"
#include "tools/SampleData/SampleProfile.h"
#include "tools/SampleData/SampleStartupScreens.h"
#include "yorb/Misc/Utf8String.h"

namespace SampleData {
namespace {

class SampleStartupFormsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { registration_ = Tovi::Registration::RegisterToolkit({}); }
  static void TearDownTestSuite() {
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
    registration_.reset();
  }
  static std::unique_ptr<Tovi::Registration::ToolkitRegistration> registration_;
};
std::unique_ptr<Tovi::Registration::ToolkitRegistration> SampleStartupFormsTest::registration_;

TEST_F(SampleStartupFormsTest, EachFormBuildsThroughTheToolkitsReaderWithTheNamesItsReadersFind) {
  ASSERT_NE(registration_, nullptr);
  const std::vector<StartupForm> forms = StartupForms();
  ASSERT_EQ(forms.size(), 7u) << "rating, logo, loading, three dialogs, candidate list";
  for (const StartupForm& form : forms) {
    SCOPED_TRACE(form.path);
    const std::string text = MakeStartupFormDocument(form.path);
    ASSERT_FALSE(text.empty());
    std::unique_ptr<Tovi::Markup::XamlControlContainer> container =
        Tovi::Markup::XamlReader::LoadFromMemory(text.data(), static_cast<std::uint32_t>(text.size()));
    ASSERT_NE(container, nullptr);
    ASSERT_NE(container->GetRootWindow(), nullptr) << "a form's root is its window";
    for (const StartupFormName& name : form.names) {
      Tovi::FrameworkElement* element = nullptr;
      container->FindName(Yorb::Misc::Utf8String(name.name), element);
      ASSERT_NE(element, nullptr) << name.name;
      EXPECT_EQ(element->GetTypeName(), name.type) << name.name;
    }
    container.reset();
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  }
}

// The texels of a GTEX file the writer made: 32-bit, one level, after the
// header and the level table (the image's last width x height x 4 bytes).
struct Texels {
  const std::uint8_t* data;
  std::size_t count;
};
Texels TexelsOf(const Bytes& file, std::uint32_t width, std::uint32_t height) {
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  if (file.size() < bytes) return {nullptr, 0};
  return {file.data() + file.size() - bytes, static_cast<std::size_t>(width) * height};
}

// How much light the picture gives: the red channel summed.
std::uint64_t LightOf(const Texels& texels) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < texels.count; ++i) sum += texels.data[i * 4 + 2];
  return sum;
}

class SampleStartupPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pictures are drawn with the set's word-mark face (face 0), as the
    // smoke set is written.
    FontTool::FontBuildOptions options;
    options.fontPath = std::string(kFontFolder) + "/" + kFontTable[0].ttf;
    options.designSize = kFontTable[0].designSize;
    for (char32_t c = 0x20; c < 0x7F; ++c) options.codes.push_back(c);
    options.atlasSize = SmokeProfile().fontAtlas;
    FontTool::BuiltFont font;
    std::string error;
    ASSERT_TRUE(FontTool::BuildFontFile(options, &font, &error)) << error;
    std::vector<SampleFile> files;
    AppendStartupScreenFiles(font, options.atlasSize, &files);
    for (SampleFile& file : files) {
      if (file.path == RatingCardPath()) card_ = file;
      for (std::int32_t n = 0; n < kLogoFrameCount; ++n)
        if (file.path == LogoFramePath(n)) frames_.push_back(file);
    }
  }
  SampleFile card_;
  std::vector<SampleFile> frames_;
};

TEST_F(SampleStartupPicturesTest, TheCardCarriesDarkTextOnLightAndTheLogoFadesItsWordMarkIn) {
  ASSERT_EQ(card_.path, RatingCardPath());
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(card_.bytes.data()), 4), "GTEX");
  EXPECT_EQ(card_.expect.height, 318u) << "the menus scale the card from 318 lines";
  const Texels card = TexelsOf(card_.bytes, kRatingCardWidth, kRatingCardHeight);
  ASSERT_NE(card.data, nullptr);
  // The middle band of the card: mostly white, with text in it.
  std::size_t dark = 0, light = 0;
  for (std::uint32_t y = kRatingCardHeight / 4; y < kRatingCardHeight / 2; ++y) {
    for (std::uint32_t x = 20; x < kRatingCardWidth - 20; ++x) {
      const std::uint8_t red = card.data[(static_cast<std::size_t>(y) * kRatingCardWidth + x) * 4 + 2];
      if (red < 80) ++dark;
      if (red > 200) ++light;
    }
  }
  EXPECT_GT(dark, 500u) << "the card's words";
  EXPECT_GT(light, dark) << "on a light card";

  ASSERT_EQ(frames_.size(), static_cast<std::size_t>(kLogoFrameCount));
  std::uint64_t before = 0;
  for (std::int32_t n = 0; n < kLogoFrameCount; ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    const Texels frame =
        TexelsOf(frames_[static_cast<std::size_t>(n)].bytes, kLogoFrameWidth, kLogoFrameHeight);
    ASSERT_NE(frame.data, nullptr);
    const std::uint64_t light = LightOf(frame);
    if (n == 0) {
      EXPECT_EQ(light, 0u) << "the first frame is black";
    } else {
      EXPECT_GT(light, before) << "each frame brighter than the one before";
    }
    before = light;
  }
  EXPECT_GT(before, 255u * 1000u) << "the last frame shows the whole word mark";
}

}  // namespace
}  // namespace SampleData
