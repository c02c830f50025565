#pragma once

// Loading what a new item needs before it can be placed: its row in the
// item data sheet and the class script that the row names. A manager's
// requests go through a queue in waves of at most eight loaders; the
// batch's terminator tells the manager that its loads are done.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Application/Lua/Script/Client/Item/Item.h"
#include "Component/source/Lua/ExecuteScriptListener.h"
#include "yorb/Misc/RecyclingPool.h"

namespace Application::Lua::Script::Client::Item {

class ItemManager;
class ItemPackage;

// The script folder of item classes.
inline constexpr char kItemScriptRoot[] = "/Item/";

// A class path of the sheet: the class name after the last "/", the kind
// from the text before the first "/".
struct ItemClassPath {
  std::string className;
  ItemKind kind = ItemKind::kNone;
  std::string scriptPath;
};
// None unless every "/"-separated segment is non-empty and made only of
// letters, digits and "_": the sheet text becomes a script path.
std::optional<ItemClassPath> ParseItemClassPath(std::string_view path);

// Class paths parsed before, by sheet text (a sheet names few classes).
class ItemClassPathCache {
 public:
  const std::optional<ItemClassPath>& Parse(const std::string& path);

 private:
  std::unordered_map<std::string, std::optional<ItemClassPath>> parsed_;
};

class ItemSheetLoadRequestInterface {
 public:
  ItemSheetLoadRequestInterface() = default;
  virtual ~ItemSheetLoadRequestInterface() = default;
  ItemSheetLoadRequestInterface(const ItemSheetLoadRequestInterface&) = delete;
  ItemSheetLoadRequestInterface& operator=(const ItemSheetLoadRequestInterface&) = delete;

  virtual bool IsTerminator() const { return false; }
  virtual ItemBuilder* GetItem() = 0;
  virtual void Complete() = 0;
  // The item cannot be made: the request gives up its slot.
  virtual void Fail() {}
};

// Stands after a batch's item requests.
class ItemSheetLoadRequestTerminator final : public ItemSheetLoadRequestInterface {
 public:
  bool IsTerminator() const override { return true; }
  ItemBuilder* GetItem() override { return nullptr; }
  void Complete() override {}
};

// One item of a batch: built and placed in the working package once loaded.
// The packages are looked up by id when it completes: the partner's offer
// can leave the manager while its items load. A manager makes one per item
// record, so they come from its pool (see `Yorb::Misc::RecyclingPool`): a
// reused request holds only its new record's values.
class ItemSheetLoadRequest final : public ItemSheetLoadRequestInterface {
 public:
  using Pool = Yorb::Misc::RecyclingPool<ItemSheetLoadRequest>;

  // The builder lives in the request: no allocation of its own.
  ItemSheetLoadRequest(ItemManager& manager, const ItemRecord& record, std::int32_t package,
                       std::uint32_t slot);
  static void operator delete(ItemSheetLoadRequest* self, std::destroying_delete_t) { Pool::Dispose(self); }

  ItemBuilder* GetItem() override { return &builder_; }
  void Complete() override;
  // The working slot is left empty.
  void Fail() override;

  // For the pool: as if made anew with these values; nothing to let go.
  void Reuse(ItemManager& manager, const ItemRecord& record, std::int32_t package, std::uint32_t slot);
  void Recycle() {}

 private:
  friend Pool;

  ItemManager* manager_;
  ItemBuilder builder_;
  std::int32_t package_;
  std::uint32_t slot_;
  Pool::Link recycling_;
};

// A client item's builder, owned elsewhere; completing does nothing.
class ItemSheetLoadRequestSimple final : public ItemSheetLoadRequestInterface {
 public:
  explicit ItemSheetLoadRequestSimple(ItemBuilder& builder) : builder_(builder) {}
  ItemBuilder* GetItem() override { return &builder_; }
  void Complete() override {}

 private:
  ItemBuilder& builder_;
};

// Finds one request's row, has its class script run, then completes it. A
// loader whose owner let it go while the script engine still owes it an
// answer deletes itself when the answer comes.
class ItemSheetLoader final : public Component::Lua::GameEngine::ExecuteScriptListenerInterface {
 public:
  // `classPaths` (may be null) keeps parsed class paths across loads.
  explicit ItemSheetLoader(const ItemContext& context, ItemClassPathCache* classPaths = nullptr)
      : context_(context), classPaths_(classPaths) {}
  ~ItemSheetLoader() override = default;

  void SetRequest(std::unique_ptr<ItemSheetLoadRequestInterface> request);
  // True when done: completed, or failed (no range holds the catalog id, an
  // unusable class path, or the class script failed).
  bool Update();
  bool IsDone() const { return done_; }
  bool HasFailed() const { return failed_; }
  // Nothing more will come from the script engine for it.
  bool IsSettled() const { return !scriptRequested_ || scriptLoaded_ || scriptFailed_; }
  // Lets the loader go: deleted now when settled, else when the engine answers.
  static void Release(ItemSheetLoader* loader);

  void Execute(const Yorb::Misc::Utf8String& moduleName) override;
  void OnLoadFailed(const Yorb::Misc::Utf8String& moduleName) override;

 private:
  bool LookUpRow();
  void FailRequest(std::string_view why);

  const ItemContext& context_;
  ItemClassPathCache* classPaths_;
  std::unique_ptr<ItemSheetLoadRequestInterface> request_;
  bool rowFound_ = true;
  bool scriptRequested_ = false;
  bool scriptLoaded_ = true;
  bool scriptFailed_ = false;
  bool done_ = true;
  bool orphaned_ = false;
  bool failed_ = false;
};

class LoadFinishedListenerInterface {
 public:
  virtual ~LoadFinishedListenerInterface() = default;
  virtual void OnLoadFinished() = 0;
};

class ItemSheetLoadQueue {
 public:
  static constexpr std::size_t kLoadersPerWave = 8;

  explicit ItemSheetLoadQueue(const ItemContext& context) : context_(context) {}
  ~ItemSheetLoadQueue();
  ItemSheetLoadQueue(const ItemSheetLoadQueue&) = delete;
  ItemSheetLoadQueue& operator=(const ItemSheetLoadQueue&) = delete;

  void Append(std::unique_ptr<ItemSheetLoadRequestInterface> request);
  void Step(LoadFinishedListenerInterface& listener);
  void Clear();
  // A catalog id whose bound sheets must finish loading before the next wave.
  void AddBoundId(std::uint32_t catalogId) { boundIds_.insert(catalogId); }
  std::size_t GetQueuedCount() const { return requests_.size(); }
  std::size_t GetActiveCount() const { return active_; }

 private:
  bool IsFree();
  bool BoundIdsSettled();

  const ItemContext& context_;
  std::size_t active_ = 0;
  std::deque<std::unique_ptr<ItemSheetLoadRequestInterface>> requests_;
  std::array<ItemSheetLoader*, kLoadersPerWave> loaders_{};
  std::set<std::uint32_t> boundIds_;
  ItemClassPathCache classPaths_;
};

}  // namespace Application::Lua::Script::Client::Item
