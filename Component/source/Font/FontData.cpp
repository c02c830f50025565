#include "Component/source/Font/FontData.h"

#include "src/Dw/Device/Texture.h"

namespace Component::Font {

namespace {

Yorb::Thread::AtomicInt32 g_parsedCount{0};

constexpr std::uint32_t kTexturePool = 2;
constexpr std::int32_t kAsciiLimit = 256;

class DeviceMaker : public FontTextureMaker {
 public:
  Draw::TextureObject* CreateTexture(const std::uint8_t* image, std::uint32_t size) override {
    return YORB::Ulka::Engine::Dw::RenderInterface::BaseTexture::CreateFromMemory(image, kTexturePool, size);
  }
  void DestroyTexture(Draw::TextureObject* texture) override { delete texture; }
};

}  // namespace

FontTextureMaker& DeviceTextureMaker() {
  static DeviceMaker maker;
  return maker;
}

FontData::FontData(std::uint32_t fileId, bool noTextures, FontTextureMaker* textureMaker)
    : fileId_(fileId), noTextures_(noTextures), textureMaker_(textureMaker) {}

FontData::~FontData() {
  ReleaseTextures();
}

bool FontData::TakeParsedFlag() {
  return g_parsedCount.Exchange(0) != 0;
}

void FontData::Update(FontSource* source) {
  if (source == nullptr) return;
  if (state_.CompareExchange(kRequested, kNotRequested) == kNotRequested) {
    requestHeld_ = source->RequestFile(fileId_, this);
    return;
  }
  if (state_.Load() == kReady && requestHeld_) {
    source->ReleaseFile(fileId_, this);
    requestHeld_ = false;
  }
}

void FontData::ReleaseRequest(FontSource* source) {
  if (source != nullptr && requestHeld_) source->ReleaseFile(fileId_, this);
  requestHeld_ = false;
}

bool FontData::OnReadDone(bool success, const std::uint8_t* data, std::uint32_t size) {
  if (!success || state_.Load() != kRequested) return success;
  FontFile parsed;
  if (!parsed.Parse(data, size)) {
    malformed_ = true;
    return success;
  }
  images_.clear();
  for (const FontTextureImage& image : parsed.GetTextureImages()) {
    images_.emplace_back(data + image.offset, data + image.offset + image.size);
  }
  file_ = std::move(parsed);
  state_.Exchange(kParsed);
  g_parsedCount.Increment();
  return success;
}

bool FontData::Prepare(bool createTextures) {
  const std::int32_t state = state_.Load();
  if (state == kNotRequested || state == kRequested) return false;
  if (createTextures && !noTextures_ && state_.CompareExchange(kCreatingTextures, kParsed) == kParsed) {
    FontTextureMaker& maker = textureMaker_ != nullptr ? *textureMaker_ : DeviceTextureMaker();
    {
      Yorb::Thread::MutexLock lock(textureLock_);
      for (const std::vector<std::uint8_t>& image : images_) {
        textures_.push_back(maker.CreateTexture(image.data(), static_cast<std::uint32_t>(image.size())));
      }
    }
    images_.clear();
    images_.shrink_to_fit();
    state_.Exchange(kReady);
  }
  return state_.Load() == kReady;
}

int FontData::GetGlyph(std::uint32_t code, int flags, GlyphRecord* out) {
  if (!Prepare(false)) return -1;
  GlyphRecord g;
  if (!file_.FindGlyph(code, &g)) return -1;
  if (file_.GetVersion() >= 1 && (flags & kStyleEdge) != 0) {
    g.advance += g.edgeAdvance;
  }
  if ((flags & kStyleFixedPitch) != 0) {
    const std::int32_t b = file_.GetDesignSize();
    g.x = 0;
    // Three fifths of any design size fit the range; the product may not.
    g.advance = (code & 0xFFFF) >= static_cast<std::uint32_t>(kAsciiLimit)
                    ? b
                    : static_cast<std::int32_t>(std::int64_t{b} * 3 / 5);
  }
  *out = g;
  return 0;
}

Draw::TextureObject* FontData::GetTexture(int index) const {
  Yorb::Thread::MutexLock lock(textureLock_);
  if (index < 0 || static_cast<std::size_t>(index) >= textures_.size()) return nullptr;
  return textures_[static_cast<std::size_t>(index)];
}

void FontData::ReleaseTextures() {
  FontTextureMaker& maker = textureMaker_ != nullptr ? *textureMaker_ : DeviceTextureMaker();
  Yorb::Thread::MutexLock lock(textureLock_);
  for (Draw::TextureObject* t : textures_) {
    if (t != nullptr) maker.DestroyTexture(t);
  }
  textures_.clear();
}

}  // namespace Component::Font
