#include "Application/Misc/TalmereFontModule.h"

#include <gtest/gtest.h>

namespace Application::Misc {
namespace {

TEST(TalmereFontModuleTest, FaceThreeIsServedByFaceZero) {
  TalmereFontModule module(nullptr, false);
  Component::Font::BitmapFont* zero = module.GetFont(18, 0);
  Component::Font::BitmapFont* three = module.GetFont(18, 3);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(three, zero);
  EXPECT_EQ(module.GetFontDraw(18, 3), static_cast<Component::Font::FontDrawInterface*>(zero));
  EXPECT_EQ(zero->GetData()->GetFileId(), 0x000C0002u);
  Component::Font::BitmapFont* two = module.GetFont(18, 2);
  EXPECT_EQ(two->GetData()->GetFileId(), 0x000C0000u);
  EXPECT_EQ(zero->GetReferenceCount(), 3);
  for (int i = 0; i < 3; ++i) zero->Release();
  two->Release();
}

TEST(TalmereFontModuleTest, BootTableHasOneFace) {
  std::int32_t count = 0;
  const std::uint32_t* table = TalmereFontModule::FaceTable(true, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(table[0], 0x27950001u);
  TalmereFontModule module(nullptr, true);
  EXPECT_EQ(module.GetFont(18, 1), nullptr);
}

}  // namespace
}  // namespace Application::Misc
