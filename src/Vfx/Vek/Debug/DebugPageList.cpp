#include "src/Vfx/Vek/Debug/DebugPageList.h"

#include <algorithm>
#include <cstdio>

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

void DebugPageList::Refresh() {
  itemCount_ = source_ != nullptr ? std::max(0, source_->GetLineCount(kind_)) : 0;
  pageCount_ = std::max(1, (itemCount_ + kPerPage - 1) / kPerPage);
  if (page_ > pageCount_ - 1) page_ = pageCount_ - 1;
}

void DebugPageList::SetKind(std::uint8_t kind) {
  kind_ = kind;
  Refresh();
}

void DebugPageList::NextPage() {
  page_ = page_ + 1 >= pageCount_ ? 0 : page_ + 1;
}

void DebugPageList::PreviousPage() {
  page_ = page_ <= 0 ? pageCount_ - 1 : page_ - 1;
}

void DebugPageList::SetPage(std::int32_t page) {
  page_ = std::clamp(page, 0, pageCount_ - 1);
}

std::int32_t DebugPageList::Print(ITextOutput* output, std::int32_t x, std::int32_t y) const {
  char header[64];
  std::snprintf(header, sizeof header, "page(%03d/%03d), restraint(%d)", page_, pageCount_, kind_);
  DrawShadowedText(output, x, y, header);
  y += kDebugLineHeight;
  const std::int32_t first = page_ * kPerPage;
  for (std::int32_t i = first; i < first + kPerPage && i < itemCount_; ++i) {
    const char* line = source_ != nullptr ? source_->GetLine(kind_, i) : nullptr;
    DrawShadowedText(output, x + kDebugLineHeight, y, line != nullptr ? line : "");
    y += kDebugLineHeight;
  }
  return y;
}

void DebugPageList::PrintAll() const {
  if (source_ != nullptr) source_->PrintAll(kAllLevels);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
