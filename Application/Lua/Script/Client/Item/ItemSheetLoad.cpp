#include "Application/Lua/Script/Client/Item/ItemSheetLoad.h"

#include <cctype>

#include "Application/Lua/Script/Client/Item/ItemManager.h"

namespace Application::Lua::Script::Client::Item {
namespace {

bool IsSegmentCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

ItemKind KindOf(std::string_view text) {
  if (text == "Normal") return ItemKind::kNormal;
  if (text == "Important") return ItemKind::kImportant;
  if (text == "Money") return ItemKind::kMoney;
  return ItemKind::kNone;
}

}  // namespace

std::optional<ItemClassPath> ParseItemClassPath(std::string_view path) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find('/', start);
    const std::string_view segment = path.substr(start, end == std::string_view::npos ? end : end - start);
    if (segment.empty()) return std::nullopt;
    for (char c : segment)
      if (!IsSegmentCharacter(c)) return std::nullopt;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  ItemClassPath parsed;
  parsed.className = std::string(path.substr(path.rfind('/') + 1));
  parsed.kind = KindOf(path.substr(0, path.find('/')));
  parsed.scriptPath = std::string(kItemScriptRoot) + std::string(path);
  return parsed;
}

const std::optional<ItemClassPath>& ItemClassPathCache::Parse(const std::string& path) {
  const auto found = parsed_.find(path);
  if (found != parsed_.end()) return found->second;
  return parsed_.emplace(path, ParseItemClassPath(path)).first->second;
}

ItemSheetLoadRequest::ItemSheetLoadRequest(ItemManager& manager, const ItemRecord& record,
                                           std::int32_t package, std::uint32_t slot)
    : manager_(&manager), builder_(manager.GetContext(), record), package_(package), slot_(slot) {}

void ItemSheetLoadRequest::Reuse(ItemManager& manager, const ItemRecord& record, std::int32_t package,
                                 std::uint32_t slot) {
  manager_ = &manager;
  builder_.Reset(record);
  package_ = package;
  slot_ = slot;
}

void ItemSheetLoadRequest::Complete() {
  const ItemContext& context = manager_->GetContext();
  ItemPackage* working = manager_->FindWorkingPackage(package_);
  if (working == nullptr) return;
  std::unique_ptr<Item> built = builder_.Build();
  if (!built) {
    if (context.host != nullptr) context.host->Report("item class of no known kind; its slot stays empty");
    Fail();
    return;
  }
  Item& item = *built;
  if (package_ == kPartnerPackage) {
    if (context.host == nullptr || !context.host->HasControl(working->GetOwnerIndex())) return;
    working->PlaceItem(slot_, std::move(built));
    UpdateTradePartner(context, *working);
  } else {
    working->PlaceItem(slot_, std::move(built));
  }
  const ItemPackage* committed = manager_->FindPackage(package_);
  const Item* previous = committed != nullptr ? committed->GetItem(slot_) : nullptr;
  manager_->InitPlacedItem(item, previous);
}

void ItemSheetLoadRequest::Fail() {
  if (ItemPackage* working = manager_->FindWorkingPackage(package_)) working->Clear(slot_);
}

void ItemSheetLoader::SetRequest(std::unique_ptr<ItemSheetLoadRequestInterface> request) {
  request_ = std::move(request);
  rowFound_ = scriptRequested_ = scriptLoaded_ = scriptFailed_ = done_ = failed_ = false;
}

bool ItemSheetLoader::Update() {
  if (done_) return true;
  if (!rowFound_ && !LookUpRow()) return done_;
  if (scriptFailed_) {
    FailRequest("the item class script failed to load; its slot stays empty");
    return true;
  }
  if (!scriptLoaded_) return false;
  request_->Complete();
  request_.reset();
  done_ = true;
  return true;
}

bool ItemSheetLoader::LookUpRow() {
  ItemBuilder* item = request_ ? request_->GetItem() : nullptr;
  if (item == nullptr || context_.sheet == nullptr) {
    FailRequest("item without a sheet to load it from");
    return false;
  }
  ItemSheetRow row;
  switch (context_.sheet->Find(item->GetFields().catalogId, row)) {
    case ItemSheetRows::Lookup::kNotReady:
    case ItemSheetRows::Lookup::kNotLoaded:
      return false;
    case ItemSheetRows::Lookup::kNoRange:
      FailRequest("catalog id in no range of the item sheet; its slot stays empty");
      return false;
    case ItemSheetRows::Lookup::kFound:
      break;
  }
  const std::optional<ItemClassPath> parsed =
      classPaths_ == nullptr ? ParseItemClassPath(row.classPath) : std::nullopt;
  const std::optional<ItemClassPath>& path =
      classPaths_ != nullptr ? classPaths_->Parse(row.classPath) : parsed;
  if (!path) {
    FailRequest("item class path with characters other than letters, digits and '_'; its slot stays empty");
    return false;
  }
  rowFound_ = true;
  ItemClassInfo info;
  info.className = path->className;
  info.kind = path->kind;
  info.maxStack = row.maxStack;
  info.rare = row.rare;
  item->SetClassInfo(std::move(info));
  scriptRequested_ = true;
  if (context_.host != nullptr)
    context_.host->ExecuteScript(path->scriptPath, this);
  else
    scriptFailed_ = true;
  return true;
}

void ItemSheetLoader::FailRequest(std::string_view why) {
  if (context_.host != nullptr) context_.host->Report(why);
  if (request_) request_->Fail();
  request_.reset();
  failed_ = true;
  done_ = true;
}

void ItemSheetLoader::Release(ItemSheetLoader* loader) {
  if (loader == nullptr) return;
  if (loader->IsSettled())
    delete loader;
  else
    loader->orphaned_ = true;
}

void ItemSheetLoader::Execute(const Yorb::Misc::Utf8String&) {
  scriptLoaded_ = true;
  if (orphaned_) delete this;
}

void ItemSheetLoader::OnLoadFailed(const Yorb::Misc::Utf8String&) {
  scriptFailed_ = true;
  if (orphaned_) delete this;
}

ItemSheetLoadQueue::~ItemSheetLoadQueue() {
  Clear();
}

void ItemSheetLoadQueue::Append(std::unique_ptr<ItemSheetLoadRequestInterface> request) {
  if (request) requests_.push_back(std::move(request));
}

bool ItemSheetLoadQueue::BoundIdsSettled() {
  for (auto id = boundIds_.begin(); id != boundIds_.end();) {
    if (context_.boundSheets != nullptr && context_.boundSheets->IsLoading(*id)) return false;
    id = boundIds_.erase(id);
  }
  return true;
}

bool ItemSheetLoadQueue::IsFree() {
  for (std::size_t i = 0; i < active_; ++i)
    if (!loaders_[i]->IsDone()) return false;
  return BoundIdsSettled();
}

void ItemSheetLoadQueue::Step(LoadFinishedListenerInterface& listener) {
  if (IsFree()) {
    if (requests_.empty()) return;
    active_ = 0;
    while (!requests_.empty() && active_ < kLoadersPerWave && !requests_.front()->IsTerminator()) {
      if (loaders_[active_] == nullptr) loaders_[active_] = new ItemSheetLoader(context_, &classPaths_);
      loaders_[active_]->SetRequest(std::move(requests_.front()));
      requests_.pop_front();
      ++active_;
    }
  }
  for (std::size_t i = 0; i < active_; ++i) loaders_[i]->Update();
  if (IsFree() && !requests_.empty() && requests_.front()->IsTerminator()) {
    requests_.pop_front();
    listener.OnLoadFinished();
  }
}

void ItemSheetLoadQueue::Clear() {
  boundIds_.clear();
  for (ItemSheetLoader*& loader : loaders_) {
    ItemSheetLoader::Release(loader);
    loader = nullptr;
  }
  active_ = 0;
  requests_.clear();
}

}  // namespace Application::Lua::Script::Client::Item
