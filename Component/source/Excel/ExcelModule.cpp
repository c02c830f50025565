#include "Component/source/Excel/ExcelModule.h"

#include <algorithm>

#include "Component/source/Excel/ExcelLanguageEvent.h"
#include "Component/source/Excel/ExcelText.h"
#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceModuleInterface.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "yorb/Crypt/ShuffleString.h"

namespace Component::Excel {

namespace {

constexpr bool kPriorityQueue = true;
constexpr bool kNormalQueue = false;
constexpr std::int32_t kListArgument = 0;

struct LanguageCode {
  const char* code;
  std::int32_t language;
};

constexpr LanguageCode kLanguageCodes[] = {
    {"ja", ExcelModuleInterface::kJapanese},
    {"en", ExcelModuleInterface::kEnglish},
    {"de", ExcelModuleInterface::kGerman},
    {"fr", ExcelModuleInterface::kFrench},
};

}  // namespace

ExcelModule::ExcelModule(Resource::ResourceModuleInterface* resources, Yorb::Data::CacheClock clock)
    : resources_(resources), clock_(clock) {}

ExcelModule::~ExcelModule() {
  if (!sheets_.empty()) UnloadAll();
  // A list still on its way must not call back into a module that is gone.
  for (Resource::Resource* resource : lists_) resource->Release(this, kListArgument, false, true);
  lists_.clear();
}

std::int32_t ExcelModule::LanguageFromCode(const Yorb::Misc::Utf8String& code) {
  for (const LanguageCode& entry : kLanguageCodes) {
    if (code.Equals(entry.code)) return entry.language;
  }
  return kNoLanguage;
}

void ExcelModule::RequestList(bool byPath, const Yorb::Misc::Utf8String& path, std::uint32_t fileId) {
  Resource::Resource* resource =
      byPath ? resources_->ReadByPath(path, 0, 0, kNormalQueue, this, kListArgument)
             : resources_->ReadById(fileId, 0, 0, kPriorityQueue, this, kListArgument);
  if (resource == nullptr) return;
  lists_.push_back(resource);
  ++pending_;
}

void ExcelModule::Forget(Resource::Resource* resource) {
  auto it = std::find(lists_.begin(), lists_.end(), resource);
  if (it != lists_.end()) lists_.erase(it);
}

bool ExcelModule::LoadById(std::uint32_t fileId, std::int32_t mode, const std::int32_t* language) {
  listId_ = fileId;
  mode_ = mode;
  if (language != nullptr) language_ = *language;
  RequestList(false, Yorb::Misc::Utf8String(), fileId);
  return true;
}

bool ExcelModule::LoadByPath(const Yorb::Misc::Utf8String& path, std::int32_t mode, const std::int32_t* language) {
  listPath_ = std::make_unique<Yorb::Misc::Utf8String>(path);
  mode_ = mode;
  if (language != nullptr) language_ = *language;
  RequestList(true, *listPath_, 0);
  return true;
}

bool ExcelModule::AddSheetListByPath(const Yorb::Misc::Utf8String& path) {
  RequestList(true, path, 0);
  return true;
}

bool ExcelModule::AddSheetListById(std::uint32_t fileId) {
  RequestList(false, Yorb::Misc::Utf8String(), fileId);
  return true;
}

bool ExcelModule::OnRead(bool success, Resource::Resource* resource, std::int32_t argument) {
  if (!success) {
    // Failed lists are marked dead by the resource module; our reference
    // goes with them.
    Forget(resource);
    resource->Release(this, argument, false, false);
    --pending_;
    return false;
  }
  std::uint8_t* buffer = resource->LockDataForWrite();
  if (buffer != nullptr) {
    const auto size = static_cast<std::uint32_t>(std::max(resource->GetSize(), 0));
    // Scrambled lists end with the shuffle marker; plain XML is read as is.
    std::int32_t length = Yorb::Crypt::ShuffleString().Decode(buffer, size, buffer, size);
    if (length < 0) length = static_cast<std::int32_t>(size);
    Xml::DOMParser parser;
    parser.Parse(reinterpret_cast<const char*>(buffer), length);
    const Xml::DOM_NodeList elements = parser.GetDocument()->GetElementsByName(Yorb::Misc::Utf8String("sheet"));
    for (const Xml::DOM_Node* element : elements) AddSheetEntry(element);
    // The text stays unscrambled in the buffer; a later sharer of this
    // request must not see it as a list to decode again.
    resource->UnlockDataForWrite(true);
  }
  Forget(resource);
  resource->Release(this, argument, false, false);
  --pending_;
  return true;
}

void ExcelModule::AddSheetEntry(const Xml::DOM_Node* element) {
  const Yorb::Misc::Utf8String& include = element->GetAttribute("infofile");
  if (!include.IsEmpty()) {
    if (listPath_) {
      RequestList(true, include, 0);
    } else {
      RequestList(false, Yorb::Misc::Utf8String(), static_cast<std::uint32_t>(ReadNumber(include)));
    }
    return;
  }
  const Yorb::Misc::Utf8String& side = element->GetAttribute("mode");
  if (mode_ == kClientMode && side.Equals("server")) return;
  if (mode_ == kServerMode && side.Equals("client")) return;
  const Yorb::Misc::Utf8String& lang = element->GetAttribute("lang");
  if (!lang.IsEmpty() && LanguageFromCode(lang) != language_) return;

  const Yorb::Misc::Utf8String& param = element->GetAttribute("param");
  const Yorb::Misc::Utf8String& name = element->GetAttribute("name");
  // A later definition of the same name replaces the earlier sheet.
  sheets_.erase(name);
  sheets_.emplace(name, std::make_unique<ExcelSheet>(resources_, element, name, param, clock_));
}

ExcelSheet* ExcelModule::FindSheet(const Yorb::Misc::Utf8String& name) const {
  auto it = sheets_.find(name);
  return it != sheets_.end() ? it->second.get() : nullptr;
}

ExcelSheet* ExcelModule::GetSheet(const Yorb::Misc::Utf8String& name) {
  ExcelSheet* sheet = FindSheet(name);
  return sheet != nullptr && !sheet->GetEnabledRanges().empty() ? sheet : nullptr;
}

bool ExcelModule::RemoveSheet(const Yorb::Misc::Utf8String& name) { return sheets_.erase(name) != 0; }

bool ExcelModule::SetLanguage(const std::int32_t* language) {
  if (language == nullptr || *language == language_) return true;
  const std::int32_t requested = *language;
  language_ = requested;
  for (ExcelLanguageEvent* listener : std::deque<ExcelLanguageEvent*>(languageListeners_)) {
    listener->OnLanguageChanged(&language_, language);
  }
  UnloadAll();
  if (listPath_) {
    const Yorb::Misc::Utf8String path = *listPath_;
    LoadByPath(path, mode_, &language_);
  } else {
    RequestList(false, Yorb::Misc::Utf8String(), listId_);
  }
  return true;
}

bool ExcelModule::AddLanguageEvent(ExcelLanguageEvent* listener) {
  if (std::find(languageListeners_.begin(), languageListeners_.end(), listener) != languageListeners_.end()) {
    return false;
  }
  languageListeners_.push_back(listener);
  return true;
}

bool ExcelModule::RemoveLanguageEvent(ExcelLanguageEvent* listener) {
  auto it = std::find(languageListeners_.begin(), languageListeners_.end(), listener);
  if (it == languageListeners_.end()) return false;
  languageListeners_.erase(it);
  return true;
}

bool ExcelModule::IsLoading() {
  if (pending_ != 0) return true;
  for (const auto& [name, sheet] : sheets_) {
    if (sheet->GetEnabledRanges().empty() && !sheet->HasFailed()) return true;
  }
  return false;
}

bool ExcelModule::HasSheet(const Yorb::Misc::Utf8String& name, bool whenMissing) {
  return FindSheet(name) != nullptr || whenMissing;
}

void ExcelModule::Update() {
  for (auto& [name, sheet] : sheets_) sheet->Update();
}

void ExcelModule::UnloadAll() { sheets_.clear(); }

}  // namespace Component::Excel
