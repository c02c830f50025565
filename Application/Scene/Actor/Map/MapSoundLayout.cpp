#include "Application/Scene/Actor/Map/MapSoundLayout.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "Application/Scene/Actor/Map/MapPorts.h"
#include "Application/Scene/Actor/Map/RegionInfoListener.h"
#include "Application/Scene/Actor/Map/ResourceLoader.h"
#include "src/Sd/Base/FacadeLock.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Layout/LayoutText.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/SoundSystem.h"

namespace Application::Scene::Actor::Map::Resource {

namespace {

namespace SdLayout = YORB::Ulka::Engine::Sd::Layout;
namespace Sd = YORB::Ulka::Engine::Sd;

constexpr std::int32_t kNoTool = 0;
constexpr bool kForce = true;

// The values of every line of the text whose key is key.
template <typename Each>
void ForEachValue(std::string_view text, std::string_view key, Each each) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (SdLayout::LayoutLineReader::IsSkipped(line)) continue;
    std::string_view rest;
    if (SdLayout::SplitKey(line, rest) != key) continue;
    SdLayout::KeyValues values(rest);
    std::int32_t value = 0;
    if (values.NextInt(value)) each(value);
  }
}

SdLayout::LayoutManager* SoundLayout() {
  return dynamic_cast<SdLayout::LayoutManager*>(Sd::GetSoundLayoutManager());
}

}  // namespace

MapSoundLayout::MapSoundLayout(ResourceLoader& loader, std::uint32_t layoutKey, IMapLoadLog* log)
    : loader_(loader), log_(log), textKey_(SoundLayoutKeyOf(layoutKey)) {}

MapSoundLayout::~MapSoundLayout() {
  Unload();
}

std::vector<std::uint32_t> MapSoundLayout::NamedBanks(std::string_view text) {
  std::vector<std::uint32_t> banks;
  ForEachValue(text, "BankID", [&banks](std::int32_t id) {
    const auto key = static_cast<std::uint32_t>(id);
    if (id > 0 && std::find(banks.begin(), banks.end(), key) == banks.end()) banks.push_back(key);
  });
  return banks;
}

std::vector<std::int32_t> MapSoundLayout::NamedPages(std::string_view text) {
  std::vector<std::int32_t> pages;
  ForEachValue(text, "PageID", [&pages](std::int32_t id) {
    if (std::find(pages.begin(), pages.end(), id) == pages.end()) pages.push_back(id);
  });
  return pages;
}

std::int32_t MapSoundLayout::GetBankHandle(std::uint32_t fileKey) const {
  for (const Bank& bank : banks_)
    if (bank.fileKey == fileKey) return bank.handle;
  return 0;
}

void MapSoundLayout::Fail(const std::string& reason) {
  state_ = State::kFailed;
  if (log_ != nullptr) log_->Report("sound layout " + FileKeyText(textKey_) + ": " + reason);
}

bool MapSoundLayout::ReadFile(std::uint32_t fileKey, std::vector<std::uint8_t>& bytes, bool& missing) {
  missing = false;
  ResourceLoaderInterface* request = loader_.Find(fileKey);
  if (request == nullptr) {
    loader_.Request(fileKey, nullptr, false);
    return false;
  }
  std::int32_t status = 0;
  if (!loader_.IsLoaded(fileKey, &status, false)) {
    if (ResourceLoader::IsLoadPending(status)) return false;
    loader_.Release(fileKey, false, true);
    missing = true;
    return true;
  }
  request->started = true;
  IMapFileSource& files = loader_.Files();
  const std::uint8_t* data = files.GetData(request->handle);
  const std::uint32_t size = files.GetSize(request->handle);
  if (data != nullptr) bytes.assign(data, data + size);
  request->started = false;
  loader_.Release(fileKey, false, true);
  missing = data == nullptr;
  return true;
}

MapSoundLayout::State MapSoundLayout::Poll() {
  if (state_ == State::kReadingText) {
    if (SoundLayout() == nullptr) {
      state_ = State::kNone;
      return state_;
    }
    std::vector<std::uint8_t> bytes;
    bool missing = false;
    if (!ReadFile(textKey_, bytes, missing)) return state_;
    // A layout without a sound layout places no emitters.
    if (missing || bytes.empty()) {
      state_ = State::kNone;
      return state_;
    }
    text_.assign(bytes.begin(), bytes.end());
    for (std::uint32_t key : NamedBanks(text_)) {
      Bank bank;
      bank.fileKey = key;
      banks_.push_back(std::move(bank));
    }
    state_ = State::kReadingBanks;
  }
  if (state_ == State::kReadingBanks) {
    bool all = true;
    for (Bank& bank : banks_) {
      if (bank.done) continue;
      std::vector<std::uint8_t> bytes;
      bool missing = false;
      if (!ReadFile(bank.fileKey, bytes, missing)) {
        all = false;
        continue;
      }
      bank.done = true;
      if (missing || bytes.empty()) {
        Fail("bank " + FileKeyText(bank.fileKey) + " could not be read");
        return state_;
      }
      // The driver reads the image in place for as long as the bank is
      // registered: the copy lives with this object.
      bank.image = std::make_unique<std::uint8_t[]>(bytes.size());
      std::memcpy(bank.image.get(), bytes.data(), bytes.size());
      bank.size = bytes.size();
      bank.handle = Sd::RegisterSoundBankOfSize(bank.image.get(), bank.size, kNoTool);
      if (bank.handle == 0) {
        Fail("bank " + FileKeyText(bank.fileKey) + " is refused by the sound driver");
        return state_;
      }
    }
    if (!all) return state_;
    ReadIntoLayout();
  }
  return state_;
}

void MapSoundLayout::ReadIntoLayout() {
  SdLayout::LayoutManager* layout = SoundLayout();
  if (layout == nullptr) {
    state_ = State::kNone;
    return;
  }
  std::unordered_map<std::int32_t, std::int32_t> handles;
  for (const Bank& bank : banks_) handles[static_cast<std::int32_t>(bank.fileKey)] = bank.handle;
  pages_ = NamedPages(text_);
  bool read = false;
  {
    // The translator is the layout's for this read only.
    std::lock_guard<YORB::Ulka::Engine::Memory::CriticalSection> facade(Sd::GetFacadeLock());
    layout->SetBankIdTranslator([&handles](std::int32_t id) {
      const auto found = handles.find(id);
      return found != handles.end() ? found->second : id;
    });
    read = layout->ReadText(text_);
    layout->SetBankIdTranslator({});
  }
  if (!read) {
    Fail("the sound layout text is refused");
    return;
  }
  state_ = State::kPlaying;
}

void MapSoundLayout::Unload() {
  // Reads still under way are given back to the loader.
  if (state_ == State::kReadingText && loader_.Find(textKey_) != nullptr)
    loader_.Release(textKey_, false, true);
  for (const Bank& bank : banks_)
    if (!bank.done && loader_.Find(bank.fileKey) != nullptr) loader_.Release(bank.fileKey, false, true);
  if (SdLayout::LayoutManager* layout = SoundLayout()) {
    std::lock_guard<YORB::Ulka::Engine::Memory::CriticalSection> facade(Sd::GetFacadeLock());
    for (std::int32_t page : pages_) layout->RemovePageUnlessZero(page);
  }
  pages_.clear();
  for (Bank& bank : banks_) {
    if (bank.handle != 0) Sd::ReleaseSoundBank(bank.handle, kForce);
    bank.handle = 0;
  }
  banks_.clear();
}

}  // namespace Application::Scene::Actor::Map::Resource
