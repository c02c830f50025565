#include "Component/source/Font/FontModule.h"

namespace Component::Font {

FontModule::FontModule(FontSource* source, const std::uint32_t* faceTable, std::int32_t faceCount,
                       bool noTextures, FontTextureMaker* textureMaker)
    : source_(source),
      noTextures_(noTextures),
      textureMaker_(textureMaker),
      faceTable_(faceTable),
      faceCount_(faceTable != nullptr && faceCount > 0 ? faceCount : 0),
      fontData_(new std::atomic<FontData*>[static_cast<std::size_t>(faceCount_ > 0 ? faceCount_ : 1)]) {
  for (std::int32_t i = 0; i < faceCount_; ++i) fontData_[i].store(nullptr);
}

FontModule::~FontModule() {
  for (auto& entry : fonts_) delete entry.second;
  fonts_.clear();
  for (std::int32_t i = 0; i < faceCount_; ++i) {
    FontData* data = fontData_[i].exchange(nullptr);
    if (data != nullptr) data->ReleaseRequest(source_);
    delete data;
  }
}

FontModule::FontModule(Resource::ResourceModuleInterface* resources, const std::uint32_t* faceTable,
                       std::int32_t faceCount, bool noTextures, FontTextureMaker* textureMaker)
    : FontModule(static_cast<FontSource*>(nullptr), faceTable, faceCount, noTextures, textureMaker) {
  ownSource_ = std::make_unique<ResourceFontSource>(resources);
  source_ = ownSource_.get();
}

FontData* FontModule::GetFontData(std::int32_t face) {
  if (face < 0 || face >= faceCount_ || faceTable_[face] == 0) return nullptr;
  for (;;) {
    {
      // The count is raised under the read lock: Update deletes unreferenced
      // data only under the write lock, after testing the count again.
      Yorb::Thread::ReadLock lock(lock_);
      FontData* data = fontData_[face].load();
      if (data != nullptr) {
        data->AddReference();
        return data;
      }
    }
    FontData* created = new FontData(faceTable_[face], noTextures_, textureMaker_);
    FontData* expected = nullptr;
    // The new object's count of 1 is the caller's reference.
    if (fontData_[face].compare_exchange_strong(expected, created)) return created;
    delete created;
  }
}

BitmapFont* FontModule::FindFont(std::int32_t size, std::int32_t face) {
  Yorb::Thread::ReadLock lock(lock_);
  const auto it = fonts_.find(MakeFontKey(face, size));
  if (it == fonts_.end()) return nullptr;
  it->second->AddReference();
  return it->second;
}

BitmapFont* FontModule::CreateFont(std::int32_t size, std::int32_t face) {
  FontData* data = GetFontData(face);
  if (data == nullptr) return nullptr;
  auto* font = new BitmapFont(data, size);
  font->SetMode(mode_);
  font->SetHyphenation(mode_ != 0);
  Yorb::Thread::WriteLock lock(lock_);
  const auto [it, inserted] = fonts_.emplace(MakeFontKey(face, size), font);
  if (inserted) return font;
  delete font;
  it->second->AddReference();
  return it->second;
}

BitmapFont* FontModule::GetFont(std::int32_t size, std::int32_t face) {
  BitmapFont* font = FindFont(size, face);
  return font != nullptr ? font : CreateFont(size, face);
}

FontDrawInterface* FontModule::GetFontDraw(std::int32_t size, std::int32_t face) {
  BitmapFont* font = GetFont(size, face);
  return font != nullptr ? static_cast<FontDrawInterface*>(font) : nullptr;
}

void FontModule::SetMode(std::int32_t mode) {
  Yorb::Thread::WriteLock lock(lock_);
  mode_ = static_cast<std::uint8_t>(mode);
  for (auto& entry : fonts_) {
    entry.second->SetMode(mode_);
    entry.second->SetHyphenation(mode_ != 0);
  }
}

void FontModule::FlushFontData() {
  Yorb::Thread::ReadLock lock(lock_);
  for (std::int32_t i = 0; i < faceCount_; ++i) {
    if (FontData* data = fontData_[i].load()) data->FlushDeferred();
  }
}

void FontModule::Update() {
  {
    Yorb::Thread::WriteLock lock(lock_);
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
      if (it->second->GetReferenceCount() <= 0) {
        delete it->second;
        fonts_.erase(it);
        break;
      }
    }
  }
  for (std::int32_t i = 0; i < faceCount_; ++i) {
    FontData* data = fontData_[i].load();
    if (data == nullptr) continue;
    data->Update(source_);
    if (data->GetReferenceCount() > 0) continue;
    Yorb::Thread::WriteLock lock(lock_);
    FontData* expected = data;
    if (data->GetReferenceCount() <= 0 && fontData_[i].compare_exchange_strong(expected, nullptr)) {
      data->ReleaseRequest(source_);
      delete data;
    }
  }
}

std::size_t FontModule::GetCachedFontCount() {
  Yorb::Thread::ReadLock lock(lock_);
  return fonts_.size();
}

}  // namespace Component::Font
