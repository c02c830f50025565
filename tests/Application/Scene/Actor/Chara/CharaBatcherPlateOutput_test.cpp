// The program's end of the name plates: a shown plate's batch goes through
// the process-wide 2D batcher with the plate's screen transform and the
// batch's colour while each text is drawn, and the batcher's transform is
// the identity again afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/CharaBatcherPlateOutput.h"
#include "Component/source/Draw/PrimitiveBatcher.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace BatcherPlateOutput {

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
  Chara::CharaBatcherPlateOutput output([&seen](const Chara::CharaNamePlateText& text) {
    const auto& c = PB::GetColor();
    seen.push_back({text.text, PB::GetDrawTransform(), {c.r, c.g, c.b, c.a}, PB::GetRenderType()});
  });
  Chara::CharaNamePlateBatch batch;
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
  Chara::CharaBatcherPlateOutput output;
  Chara::CharaNamePlateBatch batch;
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

}  // namespace BatcherPlateOutput
