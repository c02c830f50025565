#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "src/Vfx/IVfxObject/IEffectResolver.h"
#include "src/Vfx/Vek/Debug/CatalogueFileSystem.h"
#include "src/Vfx/Vek/Debug/DebugText.h"
#include "src/Vfx/Vek/Debug/DefinitionWalker.h"
#include "src/Vfx/Vek/Debug/PackageCatalogue.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug::Player {

// Plays the effect of every package of a catalogue in turn, each for a fixed
// time, resolving the effects' references from the package entries loaded.
class VeffbinPlayer final : public IVfxObject::IEffectResolver,
                            public IPackageHost,
                            public IPlayerEffectListener {
 public:
  // What the resolver's fourth query answers.
  static constexpr std::int32_t kResolverQuery4 = 128;
  static constexpr std::int32_t kPlayTime = 10000000;  // engine ticks
  static constexpr std::uint8_t kSetUp = 0x01;
  static constexpr std::uint8_t kPlaying = 0x02;
  static constexpr std::uint8_t kKilled = 0x04;
  static constexpr std::size_t kMaxRootPath = 511;
  enum State : std::uint8_t { kLoad = 0, kStart = 1, kRun = 2, kAdvance = 3, kRestart = 4 };

  // Files come from the given service (the host's file system when null);
  // entry nodes from the factory (none: entries load no node).
  VeffbinPlayer(std::uint8_t category, std::uint32_t mapCapacity, const IFileSystem* files = nullptr,
                IEntryNodeFactory* factory = nullptr);
  ~VeffbinPlayer() override;
  VeffbinPlayer(const VeffbinPlayer&) = delete;
  VeffbinPlayer& operator=(const VeffbinPlayer&) = delete;

  // Once only; backslashes become slashes. Builds the catalogue on
  // "<root>/<packageDirectory>".
  bool SetUp(const char* rootDirectory, const char* packageDirectory, const char* pathMarker,
             const char* dataDirectory, const char* fifthText);
  void Rewind();
  bool Play(std::int32_t index);
  bool PlayFromStart() { return Play(0); }
  void Update(std::int32_t ticks);
  std::int32_t DrawState(ITextOutput* output, std::int32_t x, std::int32_t y) const;
  // Called when a walk ends (the effects log's file is closed then).
  void SetWalkEndHandler(std::function<void()> handler) { walkEnd_ = std::move(handler); }

  // The reference-resource face: the node of the entry (tag, id); the
  // player holds no resources of its own to count or list.
  IEntryNode* FindResource(const std::uint32_t* tag, const Common::ResourceId* id) const;
  std::int32_t GetResourceCount() const { return 1; }
  IEntryNode* GetResource(std::int32_t /*index*/) const { return nullptr; }
  std::int32_t ListResources() const { return 0; }

  // IEffectResolver: the effects it makes attach to nothing and live in its
  // memory category.
  std::uint32_t ResolveAttachment(const std::uint8_t* /*idBytes*/, std::int32_t /*value*/) override {
    return 0;
  }
  std::int32_t GetEffectMemoryCategory() const override { return category_; }
  // A marker value, not an address.
  void* ResolverQuery3() const override { return reinterpret_cast<void*>(std::uintptr_t{1}); }
  std::int32_t ResolverQuery4() const override { return kResolverQuery4; }
  bool ResolverQuery5() const override { return true; }

  // IPackageHost
  const IFileSystem* GetFileSystem() const override { return files_; }
  const std::string& GetRootDirectory() const override { return rootDirectory_; }
  const std::string& GetDataDirectory() const override { return dataDirectory_; }
  const std::string& GetPathMarker() const override { return pathMarker_; }
  IEntryNodeFactory* GetNodeFactory() const override { return factory_; }
  PackageEntry* FindPackedResource(std::uint32_t kind, const Common::ResourceId& id) override;
  PackageEntry* CreateEntry(const std::string& path, std::uint32_t kind, const Common::ResourceId& id,
                            bool addReference) override;
  void ReleaseEntry(PackageEntry* entry) override;

  // IPlayerEffectListener
  void OnEffectStarted(IPlayerEffect*) override {}
  void OnEffectLoopEnd(IPlayerEffect*) override {}
  void OnEffectEnded(IPlayerEffect* effect) override;
  void OnEffectReleased(IPlayerEffect* effect) override;

  const PackageFolder* catalogue() const { return catalogue_.get(); }
  std::uint8_t flags() const { return flags_; }
  std::uint8_t state() const { return state_; }
  std::int32_t elapsed() const { return elapsed_; }
  std::int32_t playTime() const { return playTime_; }
  IPlayerEffect* playingEffect() const { return playingEffect_; }
  std::size_t entryCount() const { return entries_.size(); }
  std::uint8_t category() const { return category_; }
  const DefinitionWalker<PackageFolder>& walker() const { return walker_; }

 private:
  struct Key {
    std::uint32_t kind;
    Common::ResourceId id;
    bool operator<(const Key& other) const {
      if (kind != other.kind) return kind < other.kind;
      return Common::CompareResourceIds(id, other.id) < 0;
    }
  };

  HostFileSystem hostFiles_;
  const IFileSystem* files_;
  IEntryNodeFactory* factory_;
  std::uint32_t mapCapacity_;
  std::map<Key, std::unique_ptr<PackageEntry>> entries_;
  // After the map: the catalogue releases its entries into it on teardown.
  std::unique_ptr<PackageFolder> catalogue_;
  std::string rootDirectory_, packageDirectory_, pathMarker_, dataDirectory_, fifthText_;
  DefinitionWalker<PackageFolder> walker_;
  Package* current_ = nullptr;
  IPlayerEffect* playingEffect_ = nullptr;
  std::int32_t requestedIndex_ = 0;
  std::int32_t playTime_ = kPlayTime;
  std::int32_t elapsed_ = 0;
  std::uint8_t flags_ = 0;
  std::uint8_t state_ = kLoad;
  std::uint8_t category_;
  std::function<void()> walkEnd_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug::Player
