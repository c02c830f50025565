// The program's end of the name plates: a shown plate's batch goes through
// the process-wide 2D batcher with the plate's screen transform and the
// batch's colour while each text is drawn, and the batcher's transform is
// the identity again afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/NamePlate/CharaBatcherPlateOutput.h"
#include "Application/Scene/Actor/Chara/NamePlate/CharaNamePlateList.h"
#include "Component/source/Draw/PrimitiveBatcher.h"
#include "Component/source/Font/BitmapFont.h"
#include "Component/source/Font/FontModule.h"
#include "Component/source/Font/FontTestSupport.h"
#include "src/Dw/Device/Texture.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace Application::Scene::Actor::Chara::NamePlate::BatcherPlateOutput {

namespace Chara = Application::Scene::Actor::Chara;
namespace PB = Component::Draw::PrimitiveBatcher;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
using Matrix = YORB::Ulka::Engine::Math::Matrix;

class CharaBatcherPlateOutputTest : public RI::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RI::RenderInterfaceFixture::SetUp();
    StartWithWindow(800, 600, 0);
    ASSERT_TRUE(PB::Initialize());
  }
  void TearDown() override {
    PB::Flush();
    PB::Shutdown();
    RI::RenderInterfaceFixture::TearDown();
  }
};

TEST_F(CharaBatcherPlateOutputTest, TextsAreDrawnUnderThePlatesTransformAndColour) {
  struct Seen {
    std::string text;
    Matrix transform;
    float colour[4];
    int type;
  };
  std::vector<Seen> seen;
  Chara::NamePlate::CharaBatcherPlateOutput output([&seen](const Chara::NamePlate::CharaNamePlateText& text) {
    const auto& c = PB::GetColor();
    seen.push_back({text.text, PB::GetDrawTransform(), {c.r, c.g, c.b, c.a}, PB::GetRenderType()});
  });
  Chara::NamePlate::CharaNamePlateBatch batch;
  batch.mode = PB::kAnchoredGlyph;
  batch.colour = {0.2f, 0.2f, 0.4f, 0.0f};
  batch.texts.push_back({"pc", {}, {1.0f, 1.0f, 1.0f, 1.0f}, 2, 1.0f, 1.0f, 1});
  batch.texts.push_back({"bob", {}, {1.0f, 1.0f, 1.0f, 1.0f}, 2, 1.0f, 1.0f, 1});
  Matrix placed{};
  placed.SetIdentity();
  placed.m[0][0] = placed.m[1][1] = placed.m[2][2] = 0.65f;
  placed.m[3][0] = 412.5f;
  placed.m[3][1] = 280.0f;
  output.DrawPlate(batch, placed);
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.text);
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(s.transform.m[r][k], placed.m[r][k]);
    EXPECT_FLOAT_EQ(s.colour[0], 0.2f);
    EXPECT_FLOAT_EQ(s.colour[2], 0.4f);
    EXPECT_FLOAT_EQ(s.colour[3], 0.0f);
    EXPECT_EQ(s.type, PB::kAnchoredGlyph);
  }
  EXPECT_EQ(seen[0].text, "pc");
  EXPECT_EQ(seen[1].text, "bob");
  Matrix identity{};
  identity.SetIdentity();
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(PB::GetDrawTransform().m[r][k], identity.m[r][k]);
}

// Without a text drawer the batch draws no text and says so once.
TEST_F(CharaBatcherPlateOutputTest, WithoutATextDrawerNothingIsDrawnAndItIsSaidOnce) {
  Chara::NamePlate::CharaBatcherPlateOutput output;
  Chara::NamePlate::CharaNamePlateBatch batch;
  batch.mode = PB::kGlyph;
  batch.texts.push_back({"pc", {}, {}, 2, 1.0f, 1.0f, 1});
  Matrix placed{};
  placed.SetIdentity();
  Platform::ClearRecordedDebugOutput();
  output.DrawPlate(batch, placed);
  output.DrawPlate(batch, placed);
  int said = 0;
  for (const std::string& line : Platform::GetRecordedDebugOutput())
    if (line.find("no text drawer") != std::string::npos) ++said;
  EXPECT_EQ(said, 1);
}

// The names in the world's font: a plate shown at its character's draw
// leaves one textured glyph quad (two triangles) per letter of its name on
// the device, drawn with the font's page; a suppressed plate, or one its
// character never placed, leaves none. A font still loading draws nothing.
TEST_F(CharaBatcherPlateOutputTest, TheWorldsFontDrawsTheNameAsGlyphQuadsOnlyWhenThePlateIsShown) {
  namespace Font = Component::Font;
  constexpr std::uint32_t kFontFile = 0x000C0002;
  const std::uint32_t faces[] = {kFontFile};
  Font::Testing::TableFontSource source;
  source.files[kFontFile] = Font::Testing::DejaVu(16).file;
  ASSERT_FALSE(source.files[kFontFile].empty());
  Font::FontModule fonts(&source, faces, 1, false);
  Chara::NamePlate::CharaBatcherPlateOutput output;
  output.SetFontModule(&fonts);
  Chara::NamePlate::CharaNamePlateList list(output);
  Matrix placed{};
  placed.SetIdentity();
  placed.m[3][0] = 400.0f;
  placed.m[3][1] = 300.0f;

  struct Case {
    const char* name;
    bool loaded;
    bool place;
    bool suppress;
    Platform::D3D9::UINT triangles;
  };
  const Case cases[] = {
      {"font still loading", false, true, false, 0},
      {"shown", true, true, false, 6},
      {"suppressed", true, true, true, 0},
      {"not placed", true, false, false, 0},
  };
  // The world holds its font while it lives.
  Font::BitmapFont* held = fonts.GetFont(Chara::NamePlate::CharaBatcherPlateOutput::kFontSize,
                                         Chara::NamePlate::CharaBatcherPlateOutput::kFontFace);
  ASSERT_NE(held, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.loaded && !held->IsReady(true)) {
      fonts.Update();
      source.Answer();
      ASSERT_TRUE(held->IsReady(true));
    }
    AsRecording(device_)->ClearRecords();
    const int plate = 0;
    list.SelectPlate(&plate);
    list.BeginBatch(PB::kAnchoredGlyph);
    list.SetBatchColour({0.2f, 0.2f, 0.4f, 0.0f});
    list.DrawName("bob", {0.0f, 1.8f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 2, 1.0f, 1.0f, 1);
    list.FlushBatch();
    if (c.place) list.Push2DTransform(placed);
    list.Set2DSuppress(c.suppress);
    list.Reset2DTransform();
    list.Set2DSuppress(false);
    Platform::D3D9::UINT triangles = 0;
    for (const auto& draw : AsRecording(device_)->GetDraws()) triangles += draw.primitiveCount;
    EXPECT_EQ(triangles, c.triangles);
    EXPECT_EQ(list.GetPendingCount(), 0u);
    if (c.triangles != 0) {
      const auto* bound = AsRecording(device_)->GetState().textures[0];
      EXPECT_NE(bound, nullptr);
      EXPECT_NE(bound, RI::GRC::GetDefaultWhiteTexture()->GetBaseTexture());
    }
  }
  held->Release();
  fonts.Update();
}

}  // namespace Application::Scene::Actor::Chara::NamePlate::BatcherPlateOutput
