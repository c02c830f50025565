#include "Component/source/Tovi/Media/FontFamily.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "Component/source/Tovi/Media/FontInterface.h"
#include "Component/source/Tovi/Media/LineRecord.h"
#include "Component/source/Tovi/MutexContainer.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ToviInterface.h"

namespace Tovi::Media {

namespace {

struct FontStoreEntry {
  FontFamilyStore* store = nullptr;
  std::int32_t useCount = 0;
};

using FontStoreList = MutexContainer<std::vector<FontStoreEntry>>;

// Built on first use and never destroyed: families that outlive static
// destruction (in other statics) still find it.
FontStoreList& StoreList() {
  static auto* list = new FontStoreList();
  return *list;
}

// Set by the shutdown purge and never cleared: stores are gone from then on,
// so families neither reach their old store nor make new ones.
std::atomic<bool> gFontStoresClosed{false};

bool FontStoresClosed() {
  return gFontStoresClosed.load(std::memory_order_acquire);
}

float CountedWidth(const Yorb::Misc::Utf8String& text, std::int32_t count) {
  const std::int32_t length = text.GetLength();
  const std::int32_t measured = count < 0 || count > length ? length : count;
  return static_cast<float>(measured) * 8.0f;
}

}  // namespace

// --- FontFamily ---

FontFamily::FontFamily() {
  static_cast<void>(StoreList());
}

FontFamily::FontFamily(std::uint8_t family, std::uint8_t size) : family_(family), size_(size) {
  static_cast<void>(StoreList());
}

FontFamily::FontFamily(const FontFamily& other) : family_(other.family_), size_(other.size_) {
  static_cast<void>(StoreList());
}

FontFamily& FontFamily::operator=(const FontFamily& other) {
  if (family_ != other.family_ || size_ != other.size_) {
    Release();
    family_ = other.family_;
    size_ = other.size_;
    Attach();
  }
  return *this;
}

FontFamily::~FontFamily() {
  Release();
}

void FontFamily::Attach() const {
  if (store_ != nullptr || FontStoresClosed()) {
    return;
  }
  FontStoreList& list = StoreList();
  const std::lock_guard lock(list.GetMutex());
  for (FontStoreEntry& entry : list) {
    if (entry.store->GetFamilyAttribute() == family_ && entry.store->GetSizeAttribute() == size_) {
      ++entry.useCount;
      store_ = entry.store;
      return;
    }
  }
  auto* store = new FontFamilyStore(*this);
  list.push_back(FontStoreEntry{store, 1});
  store_ = store;
}

void FontFamily::Release() const {
  if (store_ == nullptr) {
    return;
  }
  if (FontStoresClosed()) {
    store_ = nullptr;
    return;
  }
  FontStoreList& list = StoreList();
  const std::lock_guard lock(list.GetMutex());
  for (FontStoreEntry& entry : list) {
    if (entry.store == store_) {
      if (entry.useCount > 0) {
        --entry.useCount;
      }
      break;
    }
  }
  store_ = nullptr;
}

FontInterface* FontFamily::GetHostFont() const {
  Attach();
  if (store_ == nullptr || FontStoresClosed()) {
    return nullptr;
  }
  return store_->GetHostFont();
}

Size FontFamily::Layout(const Yorb::Misc::Utf8String& text, std::int32_t& characterLimit,
                        const std::vector<float>& widths, float maxHeight, const TextFormat& format,
                        FontAttribute* initialAttribute, std::vector<LineRecord>& lines) const {
  Size size;
  if (FontInterface* font = GetHostFont()) {
    font->Layout(size, text, characterLimit, widths, maxHeight, format, initialAttribute, lines);
  }
  return size;
}

Size FontFamily::LayoutWithoutClosingLine(const Yorb::Misc::Utf8String& text, std::int32_t& characterLimit,
                                          const std::vector<float>& widths, float maxHeight,
                                          const TextFormat& format, FontAttribute* initialAttribute,
                                          std::vector<LineRecord>& lines) const {
  Size size;
  if (FontInterface* font = GetHostFont()) {
    font->LayoutWithoutClosingLine(size, text, characterLimit, widths, maxHeight, format, initialAttribute,
                                   lines);
  }
  return size;
}

float FontFamily::MeasureWidth(const Yorb::Misc::Utf8String& text, const TextFormat& format,
                               std::int32_t count, const FormattedText* run) const {
  if (FontInterface* font = GetHostFont()) {
    return font->MeasureWidth(text, count, format, run);
  }
  return CountedWidth(text, count);
}

float FontFamily::GetLineHeight(const TextFormat& format) const {
  if (FontInterface* font = GetHostFont()) {
    return font->GetLineHeight(format);
  }
  return 16.0f;
}

std::int32_t FontFamily::HitTestCharacter(const Yorb::Misc::Utf8String& text, float x,
                                          const TextFormat& format) const {
  if (FontInterface* font = GetHostFont()) {
    return font->HitTestCharacter(text, x, format);
  }
  return 0;
}

const void* FontFamily::GetNativeFont() const {
  if (FontInterface* font = GetHostFont()) {
    return font->GetNativeFont();
  }
  return FontStoresClosed() ? nullptr : store_;
}

// --- FontFamilyStore ---

FontFamilyStore::FontFamilyStore(const FontFamily& family)
    : family_(family.GetFamilyAttribute()), size_(family.GetSizeAttribute()) {
  CreateHostFont();
}

FontFamilyStore::~FontFamilyStore() {
  ReleaseHostFont();
}

void FontFamilyStore::CreateHostFont() {
  if (font_ != nullptr) {
    return;
  }
  if (ToviInterface* host = ToviInterface::GetInstance()) {
    font_ = host->CreateFont(family_, static_cast<float>(size_));
  }
}

void FontFamilyStore::ReleaseHostFont() {
  FontInterface* const font = std::exchange(font_, nullptr);
  if (font == nullptr) {
    return;
  }
  if (ToviInterface* host = ToviInterface::GetInstance()) {
    host->ReleaseFont(font);
  }
}

void FontFamilyStore::RecreateHostFont() {
  ReleaseHostFont();
  CreateHostFont();
}

// --- the process's store list ---

void RecreateAllFonts() {
  if (FontStoresClosed()) {
    return;
  }
  FontStoreList& list = StoreList();
  const std::lock_guard lock(list.GetMutex());
  for (FontStoreEntry& entry : list) {
    entry.store->RecreateHostFont();
  }
}

void PurgeFontStores(bool all) {
  FontStoreList& list = StoreList();
  const std::lock_guard lock(list.GetMutex());
  if (FontStoresClosed()) {
    return;
  }
  if (all) {
    gFontStoresClosed.store(true, std::memory_order_release);
    std::vector<FontStoreEntry> entries;
    entries.swap(list);
    for (FontStoreEntry& entry : entries) {
      entry.useCount = 0;
      delete entry.store;
    }
    return;
  }
  std::vector<FontStoreEntry> unused;
  std::erase_if(list, [&unused](const FontStoreEntry& entry) {
    if (entry.useCount != 0) {
      return false;
    }
    unused.push_back(entry);
    return true;
  });
  for (FontStoreEntry& entry : unused) {
    delete entry.store;
  }
}

std::size_t GetFontStoreCount() {
  FontStoreList& list = StoreList();
  const std::lock_guard lock(list.GetMutex());
  return list.size();
}

std::int32_t GetFontStoreUseCount(const FontFamilyStore* store) {
  FontStoreList& list = StoreList();
  const std::lock_guard lock(list.GetMutex());
  for (const FontStoreEntry& entry : list) {
    if (entry.store == store) {
      return entry.useCount;
    }
  }
  return -1;
}

void InstallFramePassFonts() {
  InstallThreadContext().GetFramePassHooks().releaseUnusedFonts = [] { PurgeFontStores(false); };
}

}  // namespace Tovi::Media
