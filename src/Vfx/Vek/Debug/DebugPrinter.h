#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

// The process-wide record of effects debug switches and text pages that the
// engine's debug menus toggle and effect code reads. Scene thread only.
class Printer {
 public:
  static constexpr int kPageCount = 3;
  static constexpr int kPageLines = 512;
  static constexpr int kLineSize = 128;
  static constexpr int kVisibleLines = 40;
  static constexpr int kFormatBufferSize = 1024;
  enum Page : std::int32_t { kPerformance = 0, kScene = 1, kDrawInfo = 2 };
  using LineSink = std::function<void(std::int32_t flag, const char* text)>;

  // The instance's memory category and alignment.
  static constexpr std::int32_t kMemoryCategory = 72;
  static constexpr std::uint32_t kAlignment = 16;
  struct Deleter {
    void operator()(Printer* printer) const;
  };
  using Owned = std::unique_ptr<Printer, Deleter>;

  // Made on first use; null when it cannot be allocated.
  static Printer* Instance();
  // A printer in its memory category; null when the block cannot be had.
  static Owned Create();

  Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Stores one line on the page: nothing unless pages are enabled or when the
  // page is full; the text is cut to leave room for the indentation.
  void PrintToPage(std::int32_t page, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void PrintScene(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Hands the visible window (40 lines from `scroll`) of the current page to
  // the line sink.
  void ShowPage() const;
  void ClearPage(std::int32_t page);

  const char* PageName(std::int32_t page) const;
  std::int32_t LineCount(std::int32_t page) const;
  const char* Line(std::int32_t page, std::int32_t index) const;

  std::int32_t currentPage = 0;
  std::int32_t indent = 0;
  std::int32_t scroll = 0;
  std::uint8_t showEffectBounds = 0;
  std::uint8_t forceEffectBounds = 0;
  std::uint8_t showUnitBounds = 0;
  std::uint8_t showControlBounds = 0;
  std::uint8_t showModelBounds = 0;
  std::uint8_t pagesEnabled = 0;
  LineSink lineSink;

 private:
  struct TextPage {
    const char* name;
    char lines[kPageLines][kLineSize];
    std::int32_t count;
  };
  void Store(std::int32_t page, const char* text);

  TextPage pages_[kPageCount];
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
