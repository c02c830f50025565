#include "Application/Scene/Actor/Chara/Visual/CharaCutVisual.h"

#include <cstring>
#include <utility>

#include "Application/Scene/Actor/Chara/Visual/CharaVisualPaths.h"
#include "yorb/Crypt/Md5.h"
#include "yorb/Misc/NumberText.h"

namespace Application::Scene::Actor::Chara::Visual {

namespace {

using Visual::Paths::Format;
using Visual::Paths::kDataExtension;
using Visual::Paths::kNoRow;
using Visual::Paths::kSoundExtension;

constexpr const char* kCutRoot = "/client/cut/";
constexpr int kNameComponents = 2;

}  // namespace

CharaCutVisual::CharaCutVisual(std::unique_ptr<CharaVisualHost> host, CharaCutVisualOwner* owner,
                               CharaCutDataSet dataSet)
    : host_(std::move(host)), owner_(owner), dataSet_(std::move(dataSet)) {
  host_->SetListener(this);
}

CharaCutVisual::~CharaCutVisual() {
  host_->SetListener(nullptr);
}

std::vector<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode*> CharaCutVisual::GetLoadedNodes()
    const {
  std::vector<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode*> nodes;
  const auto slots = static_cast<std::int32_t>(kFirstMotionSlot + dataSet_.motions.size());
  for (std::int32_t slot = 0; slot < slots; ++slot)
    if (auto* node = host_->GetNode(slot)) nodes.push_back(node);
  return nodes;
}

void CharaCutVisual::Unload() {
  host_->ReleaseFrom(0);
  Reset();
}

bool CharaCutVisual::Request(std::int32_t slot, const std::string& base) {
  std::string path;
  if (!host_->ResolvePath(base, kDataExtension, path)) return false;
  host_->SetResource(slot, path, CharaVisualHost::kActorResource);
  return true;
}

void CharaCutVisual::SetAppearance() {
  const std::string base = std::string(kCutRoot) + dataSet_.dataSet + "/DataSet/" + dataSet_.list + "_" +
                           owner_->GetCutModelCode();
  Request(kSlotModel, base);
  Request(kSlotModelAction, base + owner_->GetCutActionName());
  phase_ = 1;
  host_->StartLoad(kResourcesOnly, phase_);
}

void CharaCutVisual::OnAllReady(const CharaRowSet* const* /*sets*/, std::int32_t /*sheetCount*/,
                                std::int32_t phase) {
  if (phase == 1) {
    const std::string folder = std::string(kCutRoot) + "mot/" + owner_->GetCutModelCode() + "/";
    for (std::size_t i = 0; i < dataSet_.motions.size(); ++i)
      Request(kFirstMotionSlot + static_cast<std::int32_t>(i), folder + dataSet_.motions[i]);
    phase_ = 2;
    host_->StartLoad(kResourcesOnly, phase_);
  } else if (phase == 2) {
    owner_->OnCutDataReady();
  }
}

std::size_t CharaCutVisual::MakeCutResourceName(const char* path, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  const std::string name = MakeCutResourceName(std::string(path != nullptr ? path : ""));
  const std::size_t written = name.size() < size - 1 ? name.size() : size - 1;
  std::memcpy(buffer, name.data(), written);
  buffer[written] = '\0';
  return written;
}

std::string CharaCutVisual::MakeCutResourceName(const std::string& path) {
  std::size_t start = 0;
  int seen = 0;
  for (std::size_t i = path.size(); i > 0; --i) {
    if (path[i - 1] == '/' && ++seen == kNameComponents) {
      start = i;
      break;
    }
  }
  const std::string text = path.substr(start);
  Yorb::Crypt::Md5Context context;
  Yorb::Crypt::Md5::Init(&context);
  // The terminating NUL is part of the digest.
  Yorb::Crypt::Md5::Update(&context, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
  std::uint8_t digest[Yorb::Crypt::Md5::kDigestSize];
  Yorb::Crypt::Md5::Final(&context, digest);
  return Yorb::Misc::Base64UrlEncode(digest, sizeof digest);
}

}  // namespace Application::Scene::Actor::Chara::Visual
