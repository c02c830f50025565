// The debug printer's pages and the overlay's blinking highlight.

#include "src/Vfx/Vek/Debug/DebugPrinter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "src/Vfx/Vek/Debug/StateManager.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {
namespace {

TEST(DebugPrinter, PagesStoreIndentedCutLinesUpTo512) {
  auto printer = std::make_unique<Printer>();
  printer->PrintScene("ignored while pages are off");
  EXPECT_EQ(printer->LineCount(Printer::kScene), 0);
  printer->pagesEnabled = 1;
  printer->indent = 4;
  printer->PrintScene("%s", std::string(300, 'z').c_str());
  ASSERT_EQ(printer->LineCount(Printer::kScene), 1);
  const std::string line = printer->Line(Printer::kScene, 0);
  EXPECT_EQ(line.size(), 127u);
  EXPECT_EQ(line.substr(0, 5), "    z");
  for (int i = 0; i < 600; ++i) printer->PrintToPage(Printer::kDrawInfo, "%d", i);
  EXPECT_EQ(printer->LineCount(Printer::kDrawInfo), 512);
  EXPECT_STREQ(printer->Line(Printer::kDrawInfo, 511), "    511");
  EXPECT_STREQ(printer->PageName(0), "Performance");
  EXPECT_STREQ(printer->PageName(2), "DrawInfo");
  std::vector<std::string> shown;
  printer->lineSink = [&shown](std::int32_t, const char* text) { shown.emplace_back(text); };
  printer->currentPage = Printer::kDrawInfo;
  printer->scroll = 500;
  printer->ShowPage();
  EXPECT_EQ(shown.size(), 12u);
  EXPECT_NE(Printer::Instance(), nullptr);
  EXPECT_EQ(Printer::Instance(), Printer::Instance());
}

TEST(DebugPrinter, MadeInMemoryCategory72) {
  const Printer::Owned printer = Printer::Create();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(Common::Memory::GetLastVfxMemoryCategory(), Printer::kMemoryCategory);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(printer.get()) % Printer::kAlignment, 0u);
  EXPECT_EQ(printer->showEffectBounds, 0);
  EXPECT_FALSE(printer->lineSink);
  Printer* instance = Printer::Instance();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(Printer::Instance(), instance) << "one instance, made once";
}

TEST(StateManager, PartsMadeInMemoryCategory56) {
  Common::Memory::VfxFree(Common::Memory::VfxAllocate(16, 3));  // some other category first
  StateManager manager(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Common::Memory::GetLastVfxMemoryCategory(), StateManager::kMemoryCategory);
  ASSERT_NE(manager.pageList(), nullptr);
  EXPECT_EQ(manager.pageList()->kind(), StateManager::kMaxRestraint);
  ASSERT_NE(manager.camera(), nullptr);
}

TEST(StateManager, HighlightBlinksOverSixtyFourFrames) {
  struct Case {
    std::int32_t frame;
    float x;
  };
  for (const Case c : {Case{0, 0.0f}, Case{16, 0.25f}, Case{31, 31.0f / 64.0f}, Case{32, 0.5f},
                       Case{48, 0.25f}, Case{63, 1.0f / 64.0f}, Case{64, 0.0f}}) {
    const Math::Vector colour = StateManager::HighlightColour(c.frame);
    EXPECT_FLOAT_EQ(colour.x, 0.5f + c.x) << c.frame;
    EXPECT_FLOAT_EQ(colour.y, 0.25f);
    EXPECT_FLOAT_EQ(colour.z, 1.0f - c.x) << c.frame;
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
