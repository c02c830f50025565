#pragma once

#include <cstdint>

#include "src/Vfx/Vek/Debug/DebugText.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

// The stored lines of the effects log, by level.
class ILogLines {
 public:
  virtual ~ILogLines() = default;
  virtual std::int32_t GetLineCount(std::int32_t level) const = 0;
  virtual const char* GetLine(std::int32_t level, std::int32_t index) const = 0;
  // Prints every stored line of every level up to the given one.
  virtual void PrintAll(std::int32_t level) const = 0;
};

// A paged view of the log's lines of one level, 16 to a page.
class DebugPageList {
 public:
  static constexpr std::int32_t kPerPage = 16;
  static constexpr std::uint8_t kInitialKind = 4;
  static constexpr std::int32_t kAllLevels = 100;

  explicit DebugPageList(const ILogLines* source) : source_(source) {}

  void Refresh();
  void SetKind(std::uint8_t kind);
  void NextPage();
  void PreviousPage();
  void SetPage(std::int32_t page);
  // Header and the page's lines; answers the y after the last line.
  std::int32_t Print(ITextOutput* output, std::int32_t x, std::int32_t y) const;
  void PrintAll() const;

  std::int32_t page() const { return page_; }
  std::int32_t pageCount() const { return pageCount_; }
  std::int32_t itemCount() const { return itemCount_; }
  std::uint8_t kind() const { return kind_; }

 private:
  const ILogLines* source_;
  std::int32_t page_ = 0;
  std::int32_t pageCount_ = 1;
  std::int32_t itemCount_ = 0;
  std::uint8_t kind_ = kInitialKind;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
