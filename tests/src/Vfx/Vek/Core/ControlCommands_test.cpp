#include <gtest/gtest.h>

#include <cstring>

#include "src/Math/Matrix.h"
#include "src/Vfx/Vek/Core/ControlCommands.h"
#include "src/Vfx/VekControl/Controls/LeafModules.h"

namespace {

namespace Cmd = YORB::Ulka::Engine::Vfx::Vek::Control;
namespace Leaf = YORB::Ulka::Engine::Vfx::VekControl::Controls;
namespace VC = YORB::Ulka::Engine::Vfx::VekControl;

// The three leaf modules answer the typed commands; a module without a
// command function leaves the preset answers.
TEST(ControlCommands, LifeCommandsThroughTheLeafLifeModule) {
  Leaf::LeafLifeData life;
  const VC::ControlModuleDescriptor& module = Leaf::LeafLifeDescriptor();
  module.functions.initialize(&life, nullptr);
  const Cmd::ControlRef control{&life, &module};
  EXPECT_EQ(Cmd::GetLifeRate(control), 1.0f);
  Cmd::SetLifeLength(control, 10.0f);
  Cmd::SetLifeFrame(control, 5.0f);
  EXPECT_FLOAT_EQ(life.life, 0.5f);
  EXPECT_EQ(Cmd::GetLifeState(control), 1);  // strictly between 0 and 1
  Cmd::SetLifeFrame(control, 10.0f);
  EXPECT_EQ(Cmd::GetLifeState(control), 0);
  EXPECT_EQ(Cmd::GetControlAnswer(control), 0);  // not alive at life 0
  Cmd::SetLifeMode(control, 4);
  EXPECT_EQ(life.mode, 7);
}

TEST(ControlCommands, MatrixCommandsThroughTheMatrixLeafModule) {
  Leaf::MatrixLeafData matrix;
  const VC::ControlModuleDescriptor& module = Leaf::MatrixLeafDescriptor();
  module.functions.initialize(&matrix, nullptr);
  const Cmd::ControlRef control{&matrix, &module};
  float a[16] = {};
  for (int i = 0; i < 4; ++i) a[i * 5] = 2.0f;
  a[12] = 7.0f;
  Cmd::SetMatrixA(control, a);
  EXPECT_EQ(Cmd::GetMatrixA(control), reinterpret_cast<const float*>(&matrix.a));
  EXPECT_EQ(std::memcmp(Cmd::GetMatrixA(control), a, sizeof a), 0);
  EXPECT_EQ(Cmd::GetWorldMatrix(control), reinterpret_cast<const float*>(&matrix.world));
  EXPECT_EQ(Cmd::GetWorldMatrix(control)[12], 7.0f);
  Leaf::MatrixParts parts{};
  parts.scale = {1.0f, 1.0f, 1.0f, 0.0f};
  parts.translation = {1.0f, 2.0f, 3.0f, 1.0f};
  YORB::Ulka::Engine::Math::Matrix built;
  Cmd::BuildLeafMatrix(&module, &parts, &built);
  EXPECT_EQ(reinterpret_cast<const float*>(&built)[13], 2.0f);
}

TEST(ControlCommands, ColourLeafAndSilentModulesGiveTheDefaults) {
  Leaf::ColorRGBALeafData colour;
  const VC::ControlModuleDescriptor& module = Leaf::ColorRGBALeafDescriptor();
  module.functions.initialize(&colour, nullptr);
  float a = 0.0f, b = 0.0f;
  Cmd::QueryLeafBounds(&module, 0, &a, &b);
  EXPECT_EQ(a, -1.0f);
  EXPECT_EQ(b, -1.0f);
  EXPECT_EQ(Cmd::GetRootVector({&colour, &module}), colour.color);
  // A module with no command function.
  VC::ControlModuleDescriptor silent;
  const Cmd::ControlRef none{&colour, &silent};
  const float* identity = Cmd::GetMatrixA(none);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(identity[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  const float* ones = Cmd::GetRootVector(none);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ones[i], 1.0f);
  EXPECT_EQ(Cmd::GetLifeRate(none), 1.0f);
  a = b = 0.0f;
  EXPECT_EQ(Cmd::QueryLeafBounds(&silent, 0, &a, &b), 0);
  EXPECT_EQ(a, -1.0f);
  EXPECT_EQ(b, -1.0f);
  std::int64_t second = 9;
  EXPECT_EQ(Cmd::GetRootPair(none, &second), 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(Cmd::GetRootFlagA(none), 0);
}

}  // namespace
