#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "src/Vfx/Common/Io/Printer.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace {

namespace VIo = YORB::Ulka::Engine::Vfx::Common::Io;
namespace VM = YORB::Ulka::Engine::Vfx::Common::Memory;

// The runtime heap with a switch that makes allocations fail. Installed for
// the whole program (the blocks are the runtime library's either way).
std::atomic<bool> gFailAllocations{false};
void* SwitchableAllocate(std::size_t size, std::int32_t, std::uint32_t, const char*, const char*,
                         std::int32_t) {
  return gFailAllocations.load() ? nullptr : std::aligned_alloc(16, (size + 15) & ~std::size_t{15});
}
void SwitchableFree(void* block) {
  std::free(block);
}
std::uint32_t NoSize(void*) {
  return 0;
}
void NoHook(std::uint8_t) {}

class PrinterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    VM::VfxSetAllocator(&SwitchableAllocate, &SwitchableFree, &NoSize, &NoHook);
  }
  void TearDown() override { gFailAllocations = false; }
};

std::string Line(const VIo::Printer& printer, int ring, int index) {
  const char* line = printer.GetLine(ring, index);
  return line != nullptr ? line : "<none>";
}

TEST_F(PrinterTest, LinesAreCutAndEndWithOneLineFeed) {
  VIo::Printer printer(128, 512);
  const std::string text(300, 'x');
  VIo::WarningLevel(&printer, 0, "%s", text.c_str());
  const std::string formatted = "[vfx.w0] " + text;
  EXPECT_EQ(Line(printer, 0, 0), formatted.substr(0, 126) + "\n");

  VIo::WarningLevel(&printer, 0, "ends\n");
  EXPECT_EQ(Line(printer, 0, 1), "[vfx.w0] ends\n");
}

// A text longer than the format buffer is cut after its indentation and tag:
// the line keeps them and as much of the text as the buffer holds.
TEST_F(PrinterTest, TextsLongerThanTheFormatBufferAreCutAfterTheirTag) {
  const std::string text(3 * VIo::Printer::kFormatBufferSize, 'x');
  struct Case {
    const char* name;
    bool assertion;
    int indents;
    std::string head;
  };
  const Case cases[] = {
      {"warning", false, 0, "[vfx.w0] "},
      {"indented warning", false, 3, "      [vfx.w0] "},
      {"assertion", true, 0, "[vfx.assert] "},
      {"indented assertion", true, 1, "  [vfx.assert] "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VIo::Printer printer(4 * VIo::Printer::kFormatBufferSize, VIo::Printer::kMinLines);
    for (int i = 0; i < c.indents; ++i) printer.Indent();
    if (c.assertion)
      VIo::Assert(&printer, "%s", text.c_str());
    else
      VIo::WarningLevel(&printer, 0, "%s", text.c_str());
    std::string line = Line(printer, 0, 0);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    ASSERT_EQ(line.substr(0, c.head.size()), c.head);
    EXPECT_EQ(line.size(), static_cast<std::size_t>(VIo::Printer::kFormatBufferSize - 1));
    EXPECT_EQ(line.find_first_not_of('x', c.head.size()), std::string::npos);
  }
}

// A line of level l enters rings min(l, 4) to 4.
TEST_F(PrinterTest, LevelsChooseTheirRings) {
  struct Case {
    int level;
    int firstRing;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {9, 4}, {100, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    VIo::Printer printer(64, 32);
    VIo::WarningLevel(&printer, c.level, "m");
    for (int ring = 0; ring < VIo::Printer::kRingCount; ++ring)
      EXPECT_EQ(printer.GetLineCount(ring), ring >= c.firstRing ? 1 : 0) << "ring " << ring;
    EXPECT_EQ(Line(printer, 7, 0), "[vfx.w" + std::to_string(c.level) + "] m\n");  // rings above 4 read 4
  }
}

TEST_F(PrinterTest, RingsOverwriteTheirOldestLine) {
  VIo::Printer printer(128, 512);
  const int capacities[] = {32, 64, 96, 128, 192};
  for (int ring = 0; ring < 5; ++ring) EXPECT_EQ(printer.GetRingCapacity(ring), capacities[ring]);
  for (int i = 0; i < 33; ++i) VIo::WarningLevel(&printer, 0, "line %d", i);
  EXPECT_EQ(printer.GetLineCount(0), 32);
  EXPECT_EQ(Line(printer, 0, 0), "[vfx.w0] line 1\n");
  EXPECT_EQ(Line(printer, 0, 31), "[vfx.w0] line 32\n");
  EXPECT_EQ(Line(printer, 0, 32), "<none>");
  for (int ring = 1; ring < 5; ++ring) {
    EXPECT_EQ(printer.GetLineCount(ring), 33);
    EXPECT_EQ(Line(printer, ring, 0), "[vfx.w0] line 0\n");
  }
}

TEST_F(PrinterTest, ThresholdsAndTheirStack) {
  VIo::Printer printer(64, 16);
  VIo::WarningLevel(&printer, 101, "dropped");
  EXPECT_EQ(printer.GetLineCount(4), 0);
  printer.SetThreshold(250);
  EXPECT_EQ(printer.GetThreshold(), 100);
  printer.SetThreshold(3);
  VIo::WarningLevel(&printer, 4, "above");
  VIo::Warning(&printer, "level 100");
  EXPECT_EQ(printer.GetLineCount(4), 0);
  VIo::WarningLevel(&printer, 3, "kept");
  EXPECT_EQ(printer.GetLineCount(4), 1);

  for (int i = 0; i < 15; ++i) EXPECT_TRUE(printer.PushThreshold()) << i;
  EXPECT_FALSE(printer.PushThreshold());
  EXPECT_EQ(printer.GetThreshold(), 100);
  for (int i = 0; i < 20; ++i) printer.PopThreshold();
  EXPECT_EQ(printer.GetDepth(), 0);
  EXPECT_EQ(printer.GetThreshold(), 3);
}

TEST_F(PrinterTest, FormatsIndentationAndSwitches) {
  VIo::Printer printer(128, 64);
  printer.Indent();
  printer.Indent();
  VIo::Assert(&printer, "bad %d", 5);
  EXPECT_EQ(Line(printer, 0, 0), "    [vfx.assert] bad 5\n");
  for (int i = 0; i < 20; ++i) printer.Indent();
  EXPECT_EQ(printer.GetIndent(), 15);
  for (int i = 0; i < 20; ++i) printer.Unindent();
  EXPECT_EQ(printer.GetIndent(), 0);

  // Disabled: warnings are skipped, assertions are not; not recording: no lines.
  printer.SetEnabled(false);
  VIo::WarningLevel(&printer, 0, "skipped");
  VIo::Assert(&printer, "still");
  EXPECT_EQ(printer.GetLineCount(0), 2);
  EXPECT_EQ(Line(printer, 0, 1), "[vfx.assert] still\n");
  printer.SetEnabled(true);
  printer.SetRecording(false);
  VIo::WarningLevel(&printer, 0, "not kept");
  EXPECT_EQ(printer.GetLineCount(0), 2);
  VIo::Print(&printer, "plain %s", "print");  // to the debugger output only
  VIo::PrintLine(&printer, "plain");
  printer.PrintAll(0);
}

TEST_F(PrinterTest, SetLimitRefusesAndRebuilds) {
  VIo::Printer printer(128, 64);
  VIo::WarningLevel(&printer, 0, "kept");
  EXPECT_FALSE(printer.SetLimit(128, 15));
  EXPECT_FALSE(printer.SetLimit(0, 64));
  EXPECT_EQ(Line(printer, 0, 0), "[vfx.w0] kept\n");

  ASSERT_TRUE(printer.SetLimit(128, 17));
  const int capacities[] = {1, 2, 3, 4, 6};  // 16 lines laid out, one unused
  for (int ring = 0; ring < 5; ++ring) EXPECT_EQ(printer.GetRingCapacity(ring), capacities[ring]);
  EXPECT_EQ(printer.GetLineCount(0), 0);
}

// When the new buffers cannot be had the printer keeps its rings and lines.
TEST_F(PrinterTest, FailedAllocationKeepsTheOldRings) {
  VIo::Printer printer(128, 32);
  VIo::WarningLevel(&printer, 0, "before");
  gFailAllocations = true;
  EXPECT_FALSE(printer.SetLimit(256, 64));
  gFailAllocations = false;
  EXPECT_EQ(printer.GetLineSize(), 128);
  EXPECT_EQ(printer.GetRingCapacity(4), 12);
  EXPECT_EQ(Line(printer, 0, 0), "[vfx.w0] before\n");
  VIo::WarningLevel(&printer, 0, "after");
  EXPECT_EQ(Line(printer, 0, 1), "[vfx.w0] after\n");
}

TEST_F(PrinterTest, LogFileSinkWritesNothing) {
  VIo::Printer printer(128, 16);
  EXPECT_FALSE(printer.OpenLogFile("logs", "vfx.log", 50));
  EXPECT_TRUE(printer.HasSink());
  VIo::WarningLevel(&printer, 10, "to the sink");
  printer.CloseLogFile();
  EXPECT_FALSE(printer.HasSink());
  const std::string longName(600, 'n');
  EXPECT_FALSE(printer.OpenLogFile("d", longName.c_str(), 0));
}

TEST_F(PrinterTest, ProcessPrinterAndSlashes) {
  VIo::Printer* printer = VIo::GetPrinter();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(VIo::GetPrinter(), printer);
  EXPECT_EQ(printer->GetLineSize(), 128);
  EXPECT_EQ(printer->GetRingCapacity(4), 192);
  VIo::ReleasePrinterBuffers();
  EXPECT_EQ(printer->GetLine(0, 0), nullptr);
  EXPECT_TRUE(printer->SetLimit(128, 512));

  char path[] = "a\\b\\c/d";
  EXPECT_STREQ(VIo::ToForwardSlashes(path), "a/b/c/d");
}

}  // namespace
