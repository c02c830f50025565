#include "src/Vfx/Vek/Debug/VeffbinPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "src/Vfx/Vek/Debug/ResourceIdText.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug::Player {
namespace {

std::string WithSlashes(const char* text) {
  std::string out = text != nullptr ? text : "";
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

}  // namespace

VeffbinPlayer::VeffbinPlayer(std::uint8_t category, std::uint32_t mapCapacity, const IFileSystem* files,
                             IEntryNodeFactory* factory)
    : files_(files != nullptr ? files : &hostFiles_),
      factory_(factory),
      mapCapacity_(mapCapacity),
      category_(category) {}

VeffbinPlayer::~VeffbinPlayer() {
  // The effect may outlive the player: it must not call back into it.
  if (playingEffect_ != nullptr) playingEffect_->RemoveListener(this);
  if (current_ != nullptr) current_->Unload();
  catalogue_.reset();
  entries_.clear();
}

bool VeffbinPlayer::SetUp(const char* rootDirectory, const char* packageDirectory, const char* pathMarker,
                          const char* dataDirectory, const char* fifthText) {
  if ((flags_ & kSetUp) != 0) return catalogue_ != nullptr;
  flags_ |= kSetUp;
  rootDirectory_ = WithSlashes(rootDirectory);
  packageDirectory_ = WithSlashes(packageDirectory);
  pathMarker_ = WithSlashes(pathMarker);
  dataDirectory_ = WithSlashes(dataDirectory);
  fifthText_ = WithSlashes(fifthText);
  std::string path = rootDirectory_ + "/" + packageDirectory_;
  if (path.size() > kMaxRootPath) path.resize(kMaxRootPath);
  catalogue_ = std::make_unique<PackageFolder>(category_, nullptr, this, std::move(path));
  return true;
}

void VeffbinPlayer::Rewind() {
  walker_.Begin(catalogue_.get());
  if (catalogue_ != nullptr && catalogue_->packageCount() == 0) walker_.Next();
}

bool VeffbinPlayer::Play(std::int32_t index) {
  if ((flags_ & kSetUp) == 0 || catalogue_ == nullptr) return false;
  requestedIndex_ = index;
  if ((flags_ & kPlaying) != 0 && playingEffect_ != nullptr) {
    playingEffect_->Kill(false);
    state_ = kRestart;
    return true;
  }
  flags_ |= kPlaying;
  Rewind();
  walker_.SkipTo(index);
  state_ = kLoad;
  if (walkEnd_) walkEnd_();
  return true;
}

void VeffbinPlayer::Update(std::int32_t ticks) {
  if ((flags_ & kPlaying) == 0) return;
  switch (state_) {
    case kLoad: {
      current_ = walker_.CurrentItem();
      if (current_ == nullptr) {
        flags_ &= static_cast<std::uint8_t>(~kPlaying);
        return;
      }
      current_->Load();
      state_ = kStart;
      [[fallthrough]];
    }
    case kStart: {
      elapsed_ = 0;
      flags_ &= static_cast<std::uint8_t>(~kKilled);
      IPlayableResource* resource = current_ != nullptr ? current_->LastEntryResource() : nullptr;
      IPlayerEffect* effect = resource != nullptr
                                  ? resource->CreateEffect(static_cast<IVfxObject::IEffectResolver*>(this))
                                  : nullptr;
      if (effect != nullptr) {
        playingEffect_ = effect;
        effect->AddListener(this);
        effect->Hook44(0);
        effect->RequestEnd(1);
        effect->Play();
        state_ = kRun;
      } else {
        state_ = kAdvance;
      }
      break;
    }
    case kRun:
      if (playingEffect_ != nullptr) {
        elapsed_ += ticks;
        if (elapsed_ > playTime_ && (flags_ & kKilled) == 0) {
          flags_ |= kKilled;
          playingEffect_->Kill(false);
        }
      }
      break;
    case kAdvance:
      if (current_ != nullptr) current_->Unload();
      current_ = nullptr;
      if (!walker_.Next()) {
        flags_ &= static_cast<std::uint8_t>(~kPlaying);
        if (walkEnd_) walkEnd_();
      }
      state_ = kLoad;
      break;
    case kRestart:
      if (current_ != nullptr) current_->Unload();
      current_ = nullptr;
      Rewind();
      walker_.SkipTo(requestedIndex_);
      state_ = kLoad;
      break;
    default:
      break;
  }
}

void VeffbinPlayer::OnEffectEnded(IPlayerEffect* effect) {
  if (effect != nullptr && effect == playingEffect_) effect->Kill(false);
}

void VeffbinPlayer::OnEffectReleased(IPlayerEffect* effect) {
  if (effect == nullptr || effect != playingEffect_) return;
  playingEffect_ = nullptr;
  if (state_ != kRestart) state_ = kAdvance;
}

IEntryNode* VeffbinPlayer::FindResource(const std::uint32_t* tag, const Common::ResourceId* id) const {
  if (tag == nullptr || id == nullptr) return nullptr;
  // The id is text: bytes after its first zero do not count.
  const auto found = entries_.find(Key{*tag, CopyResourceIdText(*id)});
  return found != entries_.end() ? found->second->node() : nullptr;
}

PackageEntry* VeffbinPlayer::FindPackedResource(std::uint32_t kind, const Common::ResourceId& id) {
  const auto found = entries_.find(Key{kind, id});
  return found != entries_.end() ? found->second.get() : nullptr;
}

PackageEntry* VeffbinPlayer::CreateEntry(const std::string& path, std::uint32_t kind,
                                         const Common::ResourceId& id, bool addReference) {
  if (PackageEntry* existing = FindPackedResource(kind, id)) {
    if (addReference) existing->AddReference();
    return existing;
  }
  if (entries_.size() >= mapCapacity_) return nullptr;
  auto entry = std::make_unique<PackageEntry>(category_, this, path, kind, id);
  entry->Load();
  if (addReference) entry->AddReference();
  PackageEntry* raw = entry.get();
  entries_.emplace(Key{kind, id}, std::move(entry));
  return raw;
}

void VeffbinPlayer::ReleaseEntry(PackageEntry* entry) {
  if (entry == nullptr) return;
  const auto found = entries_.find(Key{entry->kind(), entry->id()});
  if (found != entries_.end() && found->second.get() == entry) entries_.erase(found);
}

std::int32_t VeffbinPlayer::DrawState(ITextOutput* output, std::int32_t x, std::int32_t y) const {
  char line[1024];
  std::snprintf(line, sizeof line, "directory(%s)", catalogue_ != nullptr ? catalogue_->path().c_str() : "");
  DrawShadowedText(output, x, y, line);
  const std::uint32_t total =
      catalogue_ != nullptr ? catalogue_->packageTotal() + catalogue_->packageCount() : 0;
  if ((flags_ & kPlaying) != 0) {
    const Package* package = walker_.CurrentItem();
    const PackageEntry* entry = package != nullptr ? package->LastEntry() : nullptr;
    if (entry == nullptr) return y + kDebugLineHeight;
    std::snprintf(line, sizeof line, "play(%d/%u), %s", walker_.visited(), total,
                  FormatResourceId(entry->id()).c_str());
  } else {
    std::snprintf(line, sizeof line, "stop(%u)", total);
  }
  DrawShadowedText(output, x + kDebugLineHeight, y + kDebugLineHeight, line);
  return y + 2 * kDebugLineHeight;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug::Player
