#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Vfx/IVfxObject/ILinkHandle.h"
#include "src/Vfx/Vek/ExResource/ResourceImage.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Data {
class Effect;
class BaseLeaf;
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Data

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

class ExBaseResource;
class ExResourceManager;

// Where a resource finds the resources its data names.
class IResourceProvider {
 public:
  virtual ExBaseResource* Find(std::uint32_t tag, const ResourceId& id) = 0;

 protected:
  ~IResourceProvider() = default;
};

// Told when resources start or stop referring to the observed resource (only
// while the manager notifies referrer changes): a resource node keeps itself
// alive for as long as others refer to its resource.
class IResourceObserver {
 public:
  virtual void OnReferrerAdded(ExBaseResource& resource, ExBaseResource& referrer) = 0;
  virtual void OnReferrerRemoved(ExBaseResource& resource, ExBaseResource& referrer) = 0;

 protected:
  ~IResourceObserver() = default;
};

// What owns a resource (its resource node): asked by the manager's
// ReleaseAll to delete it. The owner may go with it (referrer holds given
// back), so nothing of the owner is touched afterwards.
class IResourceOwner {
 public:
  virtual void ReleaseResource(ExBaseResource& resource) = 0;

 protected:
  ~IResourceOwner() = default;
};

// One entry of a kind's result table.
struct ResultEntry {
  std::uint8_t level;
  const char* message;
};

// The effects engine's object for one loaded effect image: it reads the
// image through a link handle (its owner's, or one over a copy it made and
// owns), reads its type and id, lists and links the resources its data
// names, and builds the runtime objects of its kind when processed. It
// observes its handle: a moved image is read where it now lies.
//
// A link handle a resource attaches to carries the image's byte count as
// its value, so nothing is read past the block.
class ExBaseResource : public IVfxObject::ILinkHandleObserver {
 public:
  static constexpr std::uint16_t kBuilt = 0x0001;
  static constexpr std::uint16_t kAccepted = 0x0002;
  // A shared stand-in (the dummy model and texture): kept out of the
  // manager's lists.
  static constexpr std::uint16_t kFallback = 0x0004;
  // Unlinking from its referrers: their removals wait until all were told.
  static constexpr std::uint16_t kUnlinking = 0x0008;
  // The link handle is the resource's own (over a copy it made); it goes
  // with the resource or with the next handle.
  static constexpr std::uint16_t kOwnsHandle = 0x0010;
  static constexpr std::uint16_t kQueued = 0x0020;
  static constexpr std::uint16_t kReferencesPrepared = 0x0040;
  static constexpr std::uint16_t kNoItems = 0x0080;
  static constexpr std::uint16_t kChanged = 0x0100;
  static constexpr std::uint8_t kNormalLevel = 100;

  struct Reference {
    ResourceId id;
    std::uint32_t tag = 0;
    ExBaseResource* resolved = nullptr;
  };

  ~ExBaseResource() override;
  ExBaseResource(const ExBaseResource&) = delete;
  ExBaseResource& operator=(const ExBaseResource&) = delete;

  std::uint32_t GetType() const { return type_; }
  Kind GetKind() const { return KindOfTag(kindTag_); }
  std::uint32_t GetKindTag() const { return kindTag_; }
  const ResourceId& GetResourceId() const { return id_; }
  std::uint16_t GetFlags() const { return flags_; }
  bool IsBuilt() const { return (flags_ & kBuilt) != 0; }
  bool IsIdle() const { return (flags_ & kQueued) == 0; }
  // Every kind is ready once made (the manager's AreAllReady asks it).
  virtual bool IsReady() const { return true; }
  ImageError GetImageError() const { return imageError_; }
  const ResourceImage& Image() const { return image_; }
  std::size_t GetDataSize() const { return image_.Image().Size(); }
  virtual std::int32_t GetMemorySize() const { return memoryBytes_; }

  // Result codes: a new code replaces the current one only when the current
  // one's level is not below the new one's (smaller levels are more serious).
  std::uint16_t GetResult() const { return result_; }
  virtual std::uint8_t GetResultLevel(std::uint16_t code) const;
  void SetResult(std::uint16_t code);
  void ClearResult() { result_ = 0; }
  bool HasError() const { return result_ != 0; }
  // The report line of a code.
  virtual std::string FormatResult(std::uint16_t code) const;
  // Formats the current code (the debug output) and answers its level.
  std::uint8_t ReportResult() const;
  std::uint8_t ReportResultAgain() const { return ReportResult(); }

  // Processing: queued with the manager (built at once when it builds
  // immediately), or now. ProcessStep answers true when the resource is
  // done (built or failed with a code), false when it ran out of time.
  void RequestProcess();
  void ProcessNow();
  virtual bool ProcessStep(ExResourceManager* manager);

  // The reference table and the links.
  const std::vector<Reference>& References() const { return references_; }
  // The resolved resource of (tag, id): from the table when resolved, else
  // through the provider (linked on success); null when none.
  ExBaseResource* FindReference(std::uint32_t tag, const ResourceId& id);
  // The same for a model or texture this data names, the shared dummy
  // model or texture when none is found (null while the dummy is not made).
  ExBaseResource* FindModelOrDummy(const ResourceId& id);
  ExBaseResource* FindTextureOrDummy(const ResourceId& id);
  bool IsFallback() const { return (flags_ & kFallback) != 0; }
  void ResolveReferences();
  bool Names(std::uint32_t tag, const ResourceId& id) const;
  const std::vector<ExBaseResource*>& Referrers() const { return usedBy_; }
  const std::vector<ExBaseResource*>& Uses() const { return uses_; }
  std::size_t GetReferrerCount() const { return usedBy_.size(); }
  // The three link lists in the manager's link pool (0 when the pool was
  // missing or full at construction): what this resource uses, what uses
  // it, and referrers whose removal waits while it unlinks itself. They
  // hold the same resources, in the same order, as Uses(), Referrers() and
  // the waiting removals; a link the full pool cannot take is kept in the
  // lists above only.
  enum class LinkList : std::uint8_t { Uses = 0, UsedBy = 1, Deferred = 2 };
  std::uint32_t GetLinkList(LinkList which) const { return linkLists_[static_cast<std::size_t>(which)]; }
  // Whether `target` is this resource or one it uses, directly or through
  // what those use. A reference that would close a cycle stays unresolved:
  // referred nodes hold themselves, so a cycle would never be let go.
  bool DependsOn(const ExBaseResource& target) const;
  void Unlink(ExBaseResource* target);
  // The distinct resources exactly `levels` referrer steps up from this one
  // (1: the referrers, 2: their referrers, ...), in order of discovery;
  // entries from `start` on, at most `capacity` of them, go to `out`, and
  // their number is answered (0 for levels below 1 or nothing left). A
  // level keeps at most kPosterityLevelRoom resources.
  static constexpr std::size_t kPosterityLevelRoom = 4096;
  std::int32_t GetPosterityResourceReferenceList_(std::int32_t levels, ExBaseResource** out,
                                                  std::int32_t capacity, std::int32_t start) const;

  // Observers of referrer changes, the newest first. A new observer hears of
  // every referrer already there (while the manager notifies).
  void AddObserver(IResourceObserver* observer);
  void RemoveObserver(IResourceObserver* observer);

  // Drops what was built and builds again now (leaf kinds; nothing for the
  // others).
  virtual void Rebuild() {}

  // Events from the resources this one names.
  virtual void OnReferenceArrived(ExBaseResource& resource);
  virtual void OnReferenceChanged(ExBaseResource& resource);
  virtual void OnReferenceLost(ExBaseResource& resource);

  // The link handle the image is read through (null when none: refused
  // before attaching, or its handle went).
  IVfxObject::ILinkHandle* GetLinkHandle() const { return handle_; }
  bool OwnsLinkHandle() const { return (flags_ & kOwnsHandle) != 0; }
  // Whether the resource holds its handle (a hold is taken while the
  // effects manager does not allow image moves, and given back when the
  // resource lets the handle go).
  bool HoldsLinkHandle() const { return holding_; }
  // A copy of `size` bytes of `image` in a block of the given alignment
  // (at least 16) and a handle over it that frees the block with itself;
  // the handle's value is the byte count. Null when either cannot be had.
  static std::unique_ptr<IVfxObject::ILinkHandle> CloneResourceData_Static_(const void* image,
                                                                            std::size_t size,
                                                                            std::uint32_t alignment);
  // The resource reads other data through `handle` (its owner keeps it): the
  // old handle is left (deleted when it was the resource's own), what was
  // built of the old data is released (referrers told) and the new data is
  // read and built as ReplaceData does. False when `handle` is null (nothing
  // changes) or its data is refused (the kind's code is set).
  bool ReplaceLinkHandle(IVfxObject::ILinkHandle* handle);
  // The same, and `leaf` becomes the leaf the data belongs to (a model or
  // texture made for one leaf; null: none).
  bool ReplaceLinkHandleWithLeaf(IVfxObject::ILinkHandle* handle, const Data::BaseLeaf* leaf);
  // The leaf given with the last ReplaceLinkHandleWithLeaf (null otherwise).
  const Data::BaseLeaf* GetOwnerLeaf() const { return ownerLeaf_; }
  // When the handle is over an image copy (the resource's own or its
  // node's), the copy moves to a new block and the handle is relocated by
  // the distance, which re-opens the view as any move of the handle's block
  // does. False (nothing moves) for other handles, while a hold pins the
  // block, or when no block can be had.
  bool MoveImage();
  // Sets the changed bit and the kind's bit in the manager's changed kinds.
  void MarkChanged();
  // Applies a change (clears the changed bit).
  virtual void ApplyChange() { flags_ &= ~kChanged; }
  // Swaps the data for a copy of other bytes of the same tag; the runtime
  // objects are released (and their referrers told) and built again.
  bool ReplaceData(const void* bytes, std::size_t size);
  // Alignment of the copies ReplaceData and the copying constructors make.
  static constexpr std::uint32_t kCopyAlignment = 16;

  IResourceProvider* GetProvider() const { return provider_; }
  void ForgetProvider() { provider_ = nullptr; }
  // Null: whoever made it keeps it (the manager's ReleaseAll leaves it).
  IResourceOwner* GetOwner() const { return owner_; }
  void SetOwner(IResourceOwner* owner) { owner_ = owner; }
  ExResourceManager& GetManager() const { return manager_; }

 protected:
  ExBaseResource(ExResourceManager& manager, IResourceProvider* provider, std::uint32_t kindTag);
  // Reads the image through `handle` (the caller keeps it): joins its
  // observers, holds it unless image moves are allowed, turns a big-endian
  // image to this machine's order in place and opens it; false (with
  // imageError_) when refused.
  bool Attach(IVfxObject::ILinkHandle* handle);
  // The same over a copy of the bytes that the resource owns.
  bool AttachCopy(const void* bytes, std::size_t size, std::uint32_t alignment = kCopyAlignment);
  // Attaches (by handle, or over a copy), reads the root and registers with
  // the manager; `refusedCode` is set when the data is refused. The kinds'
  // Create functions run it.
  void AttachAndRead(IVfxObject::ILinkHandle* handle, std::uint16_t refusedCode);
  void AttachCopyAndRead(const void* bytes, std::size_t size, std::uint16_t refusedCode);
  // Kind hooks: read the root (false refuses the data with the kind's code),
  // release the runtime objects.
  virtual bool ReadRoot() = 0;
  void SetId(const ResourceId& id) { id_ = id; }
  virtual void Unload();
  void SetBuilt(bool built);
  // The kind's result table (codes 1..n); empty for the base form.
  virtual const ResultEntry* ResultTable(std::size_t& count) const;
  virtual const char* ReportName() const { return "ExBaseResource"; }
  void AddReference(std::uint32_t tag, const ResourceId& id);
  void ClearReferences();
  // Reads a reference array of 24-byte entries (slot, count) at root offsets.
  bool ReadReferenceArray(std::uint32_t slotAt, std::uint32_t countAt);
  void NotifyReferrersChanged();
  // Every referrer drops what it built on this resource and unlinks; their
  // removals from the referrer list wait until every referrer was told
  // (PurgeDeferredReferrers). Each kind's destructor runs it first, while
  // the kind is still whole.
  void UnlinkFromReferrers();
  void PurgeDeferredReferrers();
  // After ReplaceData built the new data (the effect kind rebuilds its
  // referrers and theirs).
  virtual void OnDataReplaced() {}
  // Keeps `object` (a leaf or leaf instance over `data`) until no effect
  // uses the data any more: effects refer to their leaf and data.
  void Retire(const std::shared_ptr<Data::Effect>& data, std::shared_ptr<void> object);
  void SweepRetired();

  std::uint16_t flags_ = 0;
  std::int32_t memoryBytes_ = 0;
  ResourceImage image_;

 private:
  // The link handle's observer operations.
  IVfxObject::ILinkHandleObserver* GetNextObserver(IVfxObject::ILinkHandle* handle) override;
  void SetNextObserver(IVfxObject::ILinkHandle* handle, IVfxObject::ILinkHandleObserver* observer) override;
  // The handle goes: the view closes (nothing reads the block any more).
  void OnHandleDestroying(IVfxObject::ILinkHandle* handle) override;
  void OnHandleDetached(IVfxObject::ILinkHandle*) override {}
  // The block moved: the view is re-opened where it now lies; a model is
  // marked changed until the manager's model pass applies it.
  void OnImageMoved(IVfxObject::ILinkHandle* handle, std::intptr_t displacement) override;
  // Leaves the handle's observers, gives back the hold, deletes an owned
  // handle and closes the view.
  void ReleaseLinkHandle();
  bool Reattach(IVfxObject::ILinkHandle* handle, bool owned);
  bool AllowsImageMoves() const;

  void AddReferrer(ExBaseResource* r);
  void RemoveReferrer(ExBaseResource* r);
  // Mirror a link added to or removed from one of the lists in the pool.
  void PoolAdd(LinkList list, const ExBaseResource* r);
  void PoolRemove(LinkList list, const ExBaseResource* r);

  ExResourceManager& manager_;
  IResourceProvider* provider_;
  IResourceOwner* owner_ = nullptr;
  std::uint32_t kindTag_;
  std::uint32_t type_ = 0;
  ResourceId id_{};
  IVfxObject::ILinkHandle* handle_ = nullptr;
  IVfxObject::ILinkHandleObserver* nextHandleObserver_ = nullptr;
  const Data::BaseLeaf* ownerLeaf_ = nullptr;
  bool holding_ = false;
  ImageError imageError_ = ImageError::None;
  std::uint16_t result_ = 0;
  std::vector<Reference> references_;
  std::vector<ExBaseResource*> uses_;
  std::vector<ExBaseResource*> usedBy_;
  std::vector<ExBaseResource*> deferred_;
  std::array<std::uint32_t, 3> linkLists_{};
  std::vector<IResourceObserver*> observers_;
  friend class ExResourceManager;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
