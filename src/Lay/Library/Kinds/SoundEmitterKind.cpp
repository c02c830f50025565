#include "src/Lay/Library/Kinds/SoundEmitterKind.h"

#include <cstring>

#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutSetupListener.h"
#include "src/Lay/Library/Kinds/ResourceRequest.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

void SEBaseObject::BindResources(const LayoutBindContext& context) {
  if (context.setupListener == nullptr) return;
  const Kinds::RequestPair pair{Kinds::ResourceType::kSoundBank, GetSoundResourceId()};
  Kinds::ResourceRequest request(context, *this, &pair, 1);
  SetSoundResource(request.Result(0));
}

bool SEBaseObject::ResolveResources(ILayoutResourceBindInfo* bindInfo, bool notify) {
  if (bindInfo == nullptr || !bindInfo->IsReady()) return false;
  ResourceNode* node = bindInfo->GetResourceNode(0);
  if (node == nullptr) return false;
  SetSoundResource(node);
  if (notify) NotifyListenersUpdated();
  return true;
}

bool SEBaseObject::ReleaseResources(Common::TDynamicPointerArray<ResourceNode>& nodes) {
  nodes.Append(bank_.Get());
  SetSoundResource(nullptr);
  NotifyListeners3();
  return true;
}

ResourceNode* SEBaseObject::FindResource(const std::uint32_t& typeCode, const char* name16) {
  return Kinds::NodeMatches(bank_.Get(), typeCode, name16) ? bank_.Get() : nullptr;
}

bool SEBaseObject::GetBlendZoneNames(const char*& first, const char*& second) const {
  // The zone's two names start past the marker byte and one spare byte.
  constexpr std::uint32_t kNamesOffset = 2;
  std::uint32_t text = 0;
  if (!ReadField(GetImage(), GetResourceBin(), SoundEmitterRecord::kParameters, text) || text == 0)
    return false;
  if (!GetImage().Contains(text, kNamesOffset)) return false;
  if (GetImage().Base()[text] != 0) return false;
  first = TextAt(GetImage(), text + kNamesOffset);
  if (first == nullptr) return false;
  second = TextAt(GetImage(), text + kNamesOffset + static_cast<std::uint32_t>(std::strlen(first)) + 1);
  return second != nullptr;
}

std::uint64_t SEBaseObject::GetSoundBankHandle() const {
  Kinds::IKindSoundManager* sound = Kinds::SoundManager();
  if (sound == nullptr) return 0;
  return bank_.Get() != nullptr ? sound->GetBankHandle(bank_.Get()) : sound->GetDefaultBankHandle();
}

bool SEBaseObject::PlaySound(const Kinds::SoundCreateRecord& record, std::int32_t& outId) {
  Kinds::IKindSoundManager* sound = Kinds::SoundManager();
  if (sound == nullptr) return false;
  const std::uint8_t type = GetSoundType();
  // Types 8 to 10 take their bank elsewhere; the others need this emitter's.
  const bool ownBank = type < 8 || type > 10;
  const std::uint64_t bank = ownBank ? GetSoundBankHandle() : 0;
  std::uint32_t parameterOffset = 0;
  const std::uint8_t* parameters = nullptr;
  if (ReadField(GetImage(), GetResourceBin(), SoundEmitterRecord::kParameters, parameterOffset) &&
      parameterOffset != 0)
    parameters = GetImage().Bytes(parameterOffset, 0);
  const std::int32_t id = sound->CreateSound(type, record, bank, parameters);
  if (id < 0) return false;
  outId = id;
  return true;
}

bool SEBaseObject::BuildInstance(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) {
  auto* property = Kinds::PropertyOf<SEInstanceObjectProperty>(instance);
  if (property == nullptr) return false;
  if (property->GetPageId() >= 0) return true;
  property->SetParentTransform(parentTransform != nullptr ? *parentTransform : Kinds::IdentityMatrix());
  ILayoutManager* manager = instance->GetLayoutManager();
  if (manager == nullptr) return false;
  const auto page = static_cast<std::int32_t>(manager->GetLayoutId());
  if (Kinds::IKindSoundManager* sound = Kinds::SoundManager())
    if (!sound->HasPage(page)) sound->AddPage(page);
  property->SetPageId(page);
  manager->SetSoundPageId(page);
  if (instance->IsVisible() && StartsWhenBuilt()) property->CreateSoundObject(0);
  return true;
}

void SEBaseObject::DumpDebugInfo(Common::DebugLines& lines) {
  LayoutBaseObjectCore::DumpDebugInfo(lines);
  Common::AppendLine(lines, "SE Type: %u", static_cast<unsigned>(GetSoundType()));
  const char* id = GetSoundResourceId();
  Common::AppendLine(lines, "SE ResrcID: %s", id != nullptr ? id : "");
}

SEInstanceObjectProperty::~SEInstanceObjectProperty() {
  BaseInstanceReleased();
  StopSound(0);
  page_ = -1;
}

SEBaseObject* SEInstanceObjectProperty::Definition() const {
  return dynamic_cast<SEBaseObject*>(Base());
}

std::uint8_t SEInstanceObjectProperty::GetHeaderByte17() const {
  const SEBaseObject* base = Definition();
  return base != nullptr ? base->GetHeaderByte17() : 0;
}

void SEInstanceObjectProperty::OnParentTransformChanged(const Math::Matrix& parent, ILayoutInstanceObject*) {
  SetParentTransform(parent);
  Kinds::IKindSoundManager* sound = Kinds::SoundManager();
  if (sound == nullptr || !sound->IsSoundAlive(page_, sound_)) return;
  sound->SetSoundPosition(page_, sound_, Kinds::TranslationRow(Kinds::InstanceWorld(GetOwner(), &parent)));
}

void SEInstanceObjectProperty::OnBaseObjectUpdated(ILayoutBaseObject*&) {
  BaseInstanceBound();
  const ILayoutInstanceObject* owner = GetOwner();
  const SEBaseObject* base = Definition();
  if (owner != nullptr && base != nullptr && owner->IsVisible() && base->StartsWhenBuilt())
    CreateSoundObject(0);
}

void SEInstanceObjectProperty::Release() {
  BaseInstanceReleased();
  if (IsPlaying()) StopSound(0);
  page_ = -1;
}

bool SEInstanceObjectProperty::BuildIfNeeded() {
  if (IsPlaying()) return false;
  BaseBuild(Parent());
  return true;
}

bool SEInstanceObjectProperty::CreateSoundObject(std::uint32_t argument) {
  StopSound(0);
  SEBaseObject* base = Definition();
  if (base == nullptr) return false;
  const Math::Matrix parent = Parent();
  Kinds::SoundCreateRecord record;
  record.pageId = page_;
  record.world = Kinds::InstanceWorld(GetOwner(), &parent);
  record.argument = argument;
  std::int32_t id = -1;
  if (base->PlaySound(record, id)) sound_ = id;
  return sound_ >= 0;
}

bool SEInstanceObjectProperty::StopSound(std::uint32_t fadeTicks) {
  if (page_ < 0 || sound_ < 0) return false;
  if (Kinds::IKindSoundManager* sound = Kinds::SoundManager())
    sound->StopSound(page_, sound_, fadeTicks / SoundEmitterRecord::kEngineTicksPerMillisecond);
  sound_ = -1;
  return true;
}

std::int32_t SEInstanceObjectProperty::SetSoundLevel(float value) {
  if (page_ < 0) return page_;
  if (sound_ < 0) return sound_;
  Kinds::IKindSoundManager* sound = Kinds::SoundManager();
  // The level is set at once: a fade of 0 ticks is 0 milliseconds.
  constexpr std::int32_t kNoFadeMilliseconds = 0;
  return sound != nullptr && sound->SetSoundLevel(page_, sound_, value, kNoFadeMilliseconds) ? 1 : 0;
}

void SEInstanceObjectProperty::DumpDebugInfo(Common::DebugLines& lines) {
  Common::AppendLine(lines, "Sound PageID: %d", page_);
  Common::AppendLine(lines, "Sound ObjectID: %d", sound_);
  lines.emplace_back("Parent Transform:");
  Kinds::AppendMatrixColumns(lines, Parent());
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
