#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tovi {

class StyleSet;

// A skin set as the thread's cache keeps it: the skin readers derive their
// sets from it; the cache only owns and deletes them.
class CachedSkinSet {
 public:
  CachedSkinSet() = default;
  CachedSkinSet(const CachedSkinSet&) = delete;
  CachedSkinSet& operator=(const CachedSkinSet&) = delete;
  virtual ~CachedSkinSet() = default;
};

// A per-thread cache of loaded resource files that the libraries above the
// core keep in the thread's registries (the style-file and skin-file
// caches); the registries only own and delete it.
class ThreadResourceCache {
 public:
  ThreadResourceCache() = default;
  ThreadResourceCache(const ThreadResourceCache&) = delete;
  ThreadResourceCache& operator=(const ThreadResourceCache&) = delete;
  virtual ~ThreadResourceCache() = default;
};

// The three caches a thread that uses the toolkit keeps beside its
// context, each keyed by file name text: loaded file data (counted: every
// user of a file's bytes holds one use), widget style sets and skin sets.
// They live in a slot of their own rather than in the thread's context, so
// a worker may keep them while it installs and takes out contexts of its
// own.
class ThreadRegistries {
 public:
  // The bytes of one loaded file and the uses taken of them.
  struct FileData {
    std::vector<std::uint8_t> bytes;
    std::uint32_t uses = 0;
  };

  ThreadRegistries() = default;
  ThreadRegistries(const ThreadRegistries&) = delete;
  ThreadRegistries& operator=(const ThreadRegistries&) = delete;
  // The style-file cache goes before the skin-file cache it releases into.
  ~ThreadRegistries();

  // The calling thread's caches, or null before InitializeThreadRegistries
  // and after FinalizeThreadRegistries.
  static ThreadRegistries* Get();

  // --- Loaded file data ---
  // Enters the bytes under the name with one use; a name already cached
  // keeps its bytes and gains a use. Answers the cached bytes.
  const std::vector<std::uint8_t>& AddFileData(std::string_view name, std::vector<std::uint8_t> bytes);
  // The cached bytes with one more use, or null when the name is not cached.
  const std::vector<std::uint8_t>* AcquireFileData(std::string_view name);
  // Drops one use; the bytes go with the last one. An unknown name changes
  // nothing.
  void ReleaseFileData(std::string_view name);
  std::uint32_t GetFileDataUses(std::string_view name) const;

  // --- Widget style sets and skin sets ---
  // A name already cached keeps its set: the new one is dropped. Answers
  // the cached set.
  // A null set is not entered.
  const StyleSet* AddStyleSet(std::string_view name, std::shared_ptr<const StyleSet> set);
  const StyleSet* FindStyleSet(std::string_view name) const;
  // A null set is not entered (null answered unless the name is cached).
  CachedSkinSet* AddSkinSet(std::string_view name, std::unique_ptr<CachedSkinSet> set);
  CachedSkinSet* FindSkinSet(std::string_view name) const;

  // --- Style-file and skin-file caches (null until made) ---
  ThreadResourceCache* GetStyleResourcesCache() const { return styleResourcesCache_.get(); }
  ThreadResourceCache* GetSkinResourcesCache() const { return skinResourcesCache_.get(); }
  // Replacing a cache deletes the former one.
  void SetStyleResourcesCache(std::unique_ptr<ThreadResourceCache> cache);
  void SetSkinResourcesCache(std::unique_ptr<ThreadResourceCache> cache);

  // --- Caches of the libraries above, by a key of their own (the address
  // of a tag object); they go before the style-file cache, so they may
  // release style files. ---
  ThreadResourceCache* FindCache(const void* key) const;
  // A key already present keeps its cache; answers the kept one.
  ThreadResourceCache* AddCache(const void* key, std::unique_ptr<ThreadResourceCache> cache);
  void RemoveCache(const void* key);

  std::size_t GetFileDataCount() const { return files_.size(); }
  std::size_t GetStyleSetCount() const { return styleSets_.size(); }
  std::size_t GetSkinSetCount() const { return skinSets_.size(); }

 private:
  friend void InitializeThreadRegistries();
  friend void FinalizeThreadRegistries();

  std::map<std::string, FileData, std::less<>> files_;
  std::map<std::string, std::shared_ptr<const StyleSet>, std::less<>> styleSets_;
  std::map<std::string, std::unique_ptr<CachedSkinSet>, std::less<>> skinSets_;
  std::unique_ptr<ThreadResourceCache> skinResourcesCache_;
  std::unique_ptr<ThreadResourceCache> styleResourcesCache_;
  std::map<const void*, std::unique_ptr<ThreadResourceCache>> caches_;
};

// Creates the calling thread's caches unless it has them (empty when made).
// The scene thread, the application's element container and the markup
// loader's worker call it at their start.
void InitializeThreadRegistries();
// Deletes every cached object and the caches of the calling thread (the
// style files first, then the skin files); a thread without caches is left
// as it is.
void FinalizeThreadRegistries();

}  // namespace Tovi
