#pragma once

// Skin files: named recipes for drawing a control's face (whole images, cell
// tables of one, three or nine slices, colour gradients, stacks of other
// skins, animations that show other skins in turn). Each thread that uses
// the toolkit keeps its own counted cache of loaded files; nothing here is
// shared between threads.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Component/source/Tovi/ThreadRegistries.h"
#include "Component/source/Tovi/Utility/SkinNameIndex.h"

namespace Tovi::Utility {

enum class SkinKind : std::int32_t {
  kCell = 0,
  kMerged = 1,
  kAnimation = 2,
  kImage = 3,
  kGradient = 4,
};

enum class SkinDrawMode : std::int32_t {
  kStretch = 0,
  kTiling = 1,
  kConstantSize = 2,
};

// A cell's rectangle in pixels of its image.
struct SkinCell {
  SkinDrawMode drawMode = SkinDrawMode::kStretch;
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

struct SkinCellTable {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  // Non-zero keeps the renderer from smoothing the image at odd scales.
  std::int32_t visualFilter = 0;
  // rows x columns, row by row; from its skin's memory (see Skin).
  std::pmr::vector<SkinCell> cells;
  // Position in the file's image list.
  std::int32_t image = 0;
};

// Corner colours held as the bytes red, green, blue, alpha (red lowest).
struct SkinGradient {
  std::uint32_t topLeft = 0;
  std::uint32_t topRight = 0;
  std::uint32_t bottomLeft = 0;
  std::uint32_t bottomRight = 0;
  std::int32_t pattern = 0;
};

class Skin;

enum class AnimationOperationKind : std::int32_t {
  kShow = 0,
  kLabel = 1,
  kGoto = 2,
  kScroll = 3,
};

struct AnimationOperation {
  AnimationOperationKind kind = AnimationOperationKind::kShow;
  // Goto: how many times it jumps back; 0 jumps back for ever.
  std::int32_t repeatCount = 0;
  // Label: its own position; goto: the position it jumps to.
  std::int32_t target = 0;
  // Show: the skin shown (a skin of the same file, not owned); none shows
  // nothing.
  const Skin* skin = nullptr;
  // Show and scroll: milliseconds; 0 lasts for ever.
  std::int32_t time = 0;
  // Scroll: pixels per second.
  float speedX = 0.0f;
  float speedY = 0.0f;
};

// Margins as left, top, right, bottom.
using SkinMargins = std::array<float, 4>;

struct SkinReference {
  const Skin* skin = nullptr;
  bool isMinimumSize = true;
};

// One skin of any kind.
class Skin {
 public:
  // A skin's lists take their memory from its file's block list (the skin
  // map passes it on, see SkinResources): a file's skins would otherwise
  // cost a heap block or two each, which was a good part of loading and
  // releasing it. A skin made without one uses the heap.
  using allocator_type = std::pmr::polymorphic_allocator<>;

  Skin(SkinKind kind, std::int32_t id, const allocator_type& allocator = {})
      : kind_(kind), references_(allocator), operations_(allocator), id_(id) {}
  Skin(const Skin&) = delete;
  Skin& operator=(const Skin&) = delete;

  allocator_type get_allocator() const { return operations_.get_allocator(); }

  SkinKind GetKind() const { return kind_; }
  std::int32_t GetId() const { return id_; }
  const SkinMargins& GetHitMargin() const { return hitMargin_; }
  const SkinMargins& GetBorderThickness() const { return borderThickness_; }
  // Left, top, left + right, top + bottom.
  const SkinMargins& GetSkinMargin() const { return skinMargin_; }
  // Cell and image skins: the cell table; null for other kinds.
  const SkinCellTable* GetCellTable() const;
  // Gradient skins: the gradient; null for other kinds.
  const SkinGradient* GetGradient() const;
  // Merged skins: the referenced skins in drawing order.
  const std::pmr::vector<SkinReference>& GetReferences() const { return references_; }
  // Animation skins: the operations in file order.
  const std::pmr::vector<AnimationOperation>& GetOperations() const { return operations_; }

 private:
  friend class SkinFileReader;

  SkinKind kind_;
  SkinMargins hitMargin_{};
  SkinMargins borderThickness_{};
  SkinMargins skinMargin_{};
  // The skin's parts: a cell table (cell and image skins) or a gradient.
  std::optional<SkinCellTable> cellTable_;
  std::optional<SkinGradient> gradient_;
  std::pmr::vector<SkinReference> references_;
  std::pmr::vector<AnimationOperation> operations_;
  std::int32_t id_;
};

class SkinResourcesCache;

// One loaded skin file.
class SkinResources {
 public:
  // Skins live in their map entries: references to them stay valid. The
  // entries come from the file's own block list (see skinMemory_).
  using SkinMap = std::map<std::string, Skin, std::less<>,
                           std::pmr::polymorphic_allocator<std::pair<const std::string, Skin>>>;

  explicit SkinResources(std::string name) : name_(std::move(name)) {}
  SkinResources(const SkinResources&) = delete;
  SkinResources& operator=(const SkinResources&) = delete;

  // Reads the file `name_` through the toolkit's file reader. A file that
  // cannot be read or has no "SkinResources" element leaves the object
  // empty and says so in the debug output.
  void Load();
  // Reads the skins from text (`length` bytes); `Load` reads the file and
  // hands it here.
  void LoadFromText(const char* text, std::uint32_t length);

  // The skin entered under exactly that name; null when absent.
  const Skin* FindSkin(std::string_view name) const;

  const std::string& GetName() const { return name_; }
  // Image paths in the toolkit's form ('\' separators, ".win32.gtex").
  const std::vector<std::string>& GetImages() const { return images_; }
  const SkinMap& GetSkins() const { return skins_; }
  std::int32_t GetReferenceCount() const { return referenceCount_; }

 private:
  friend class SkinFileReader;
  friend class SkinResourcesCache;

  std::vector<std::string> images_;
  std::string name_;
  std::int32_t referenceCount_ = 0;
  // The map's entries and their skins' lists, cut from a few growing blocks
  // and freed with the file at once: a file holds hundreds of skins, and a
  // heap block each cost as much as reading them. Declared before the map,
  // so it outlives it.
  std::pmr::monotonic_buffer_resource skinMemory_;
  SkinMap skins_{&skinMemory_};
  std::int32_t nextId_ = 1;
  // The skins by name again, for look-ups: views of the map's keys.
  SkinNameIndex index_;
};

// The image path a skin file names, in the form the image list keeps: '\'
// separators, and the text from the last '.' on (also one inside a folder
// name) replaced by ".win32.gtex", which a path without '.' gains.
std::string MakeSkinImagePath(std::string_view path);

// The calling thread's counted skin files by path.
class SkinResourcesCache final : public ThreadResourceCache {
 public:
  SkinResourcesCache() = default;
  SkinResourcesCache(const SkinResourcesCache&) = delete;
  SkinResourcesCache& operator=(const SkinResourcesCache&) = delete;
  ~SkinResourcesCache() override;

  // The calling thread's cache; null when it has none.
  static SkinResourcesCache* Get();

  SkinResources& Acquire(std::string_view path);
  // Like Acquire, but a file not cached yet is read from `text` instead of
  // from disk.
  SkinResources& AcquireFromText(std::string_view path, std::string_view text);
  void Release(std::string_view name);
  const SkinResources* Find(std::string_view name) const;
  std::size_t GetCount() const { return files_.size(); }

 private:
  std::map<std::string, std::unique_ptr<SkinResources>, std::less<>> files_;
};

// Makes the calling thread's empty cache (and its toolkit registries) when
// it has none.
void CreateSkinResourcesCache();
// Deletes every cached file of the calling thread whatever its count, then
// the cache.
void DestroySkinResourcesCache();
// The file under `path`, loaded on its first acquisition on this thread,
// with one more acquisition counted. A thread without a cache gets one.
SkinResources& AcquireSkinResources(std::string_view path);
// AcquireSkinResources with the file's text given: a file not cached yet
// is read from `text` (tests, fuzzing and measurements read from memory).
SkinResources& AcquireSkinResourcesFromText(std::string_view path, std::string_view text);
// One acquisition less; the last one deletes the file. Nothing for a name
// that is not cached.
void ReleaseSkinResources(std::string_view name);

}  // namespace Tovi::Utility
