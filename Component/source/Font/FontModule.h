#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

#include "Component/source/Font/BitmapFont.h"
#include "Component/source/Font/FontData.h"
#include "Component/source/Font/FontSource.h"
#include "Component/source/Font/ResourceFontSource.h"
#include "yorb/Thread/ReadWriteLock.h"

namespace Component::Font {

class FontModuleInterface {
 public:
  virtual ~FontModuleInterface() = default;
  virtual BitmapFont* GetFont(std::int32_t size, std::int32_t face) = 0;
  virtual FontDrawInterface* GetFontDraw(std::int32_t size, std::int32_t face) = 0;
  virtual void SetMode(std::int32_t mode) = 0;
  virtual void FlushFontData() = 0;
  virtual bool TakeLoadedFlag() = 0;
};

// Hands out bitmap fonts by face and pixel size: one font data per face of a
// table of file ids, read on the first tick after it is first needed, and a
// cache of fonts shared by reference count and freed on the main thread's
// tick once nobody holds them. Fonts may be asked for from any thread.
class FontModule : public FontModuleInterface {
 public:
  static constexpr std::uint32_t MakeFontKey(std::int32_t face, std::int32_t size) {
    return static_cast<std::uint32_t>(face) * 65536u + static_cast<std::uint32_t>(size);
  }

  FontModule(FontSource* source, const std::uint32_t* faceTable, std::int32_t faceCount, bool noTextures,
             FontTextureMaker* textureMaker = nullptr);
  // Font files through the resource module.
  FontModule(Resource::ResourceModuleInterface* resources, const std::uint32_t* faceTable,
             std::int32_t faceCount, bool noTextures, FontTextureMaker* textureMaker = nullptr);
  ~FontModule() override;
  FontModule(const FontModule&) = delete;
  FontModule& operator=(const FontModule&) = delete;

  BitmapFont* GetFont(std::int32_t size, std::int32_t face) override;
  FontDrawInterface* GetFontDraw(std::int32_t size, std::int32_t face) override;
  // 0 Japanese, 1 the other languages; written into every font, and the
  // word-break rule (hyphenation) follows it.
  void SetMode(std::int32_t mode) override;
  void FlushFontData() override;
  bool TakeLoadedFlag() override { return FontData::TakeParsedFlag(); }

  // Main-thread tick: frees at most one unreferenced font, advances the
  // loading of every font data and frees unreferenced font data.
  void Update();
  // One more reference; null for a face outside the table or without a file.
  FontData* GetFontData(std::int32_t face);
  bool IsReady() const { return true; }
  void Finalize() {}

  std::size_t GetCachedFontCount();

 private:
  BitmapFont* FindFont(std::int32_t size, std::int32_t face);
  BitmapFont* CreateFont(std::int32_t size, std::int32_t face);

  std::unique_ptr<ResourceFontSource> ownSource_;
  FontSource* source_;
  std::uint8_t mode_ = 0;
  bool noTextures_;
  FontTextureMaker* textureMaker_;
  const std::uint32_t* faceTable_;
  std::int32_t faceCount_;
  std::unique_ptr<std::atomic<FontData*>[]> fontData_;
  std::map<std::uint32_t, BitmapFont*> fonts_;
  Yorb::Thread::ReadWriteLock lock_;
};

}  // namespace Component::Font
