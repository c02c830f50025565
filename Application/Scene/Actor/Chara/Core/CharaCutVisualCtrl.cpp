#include "Application/Scene/Actor/Chara/Core/CharaCutVisualCtrl.h"

#include <limits>
#include <utility>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Visual/CharaCutList.h"
#include "Application/Scene/Actor/Chara/Visual/CharaVisualEvent.h"
#include "yorb/File/DataPath.h"
#include "yorb/File/FileSystem.h"
#include "yorb/File/LocalFile.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

constexpr const char* kListExtension = ".lst";
// A list names motions of one cut; anything larger is not a list.
constexpr std::uint32_t kMaxListSize = 1u << 20;

class ActorCutServices : public CharaCutVisualServices {
 public:
  explicit ActorCutServices(CharaActor* actor) : actor_(actor) {}
  bool ResolvePath(const std::string& base, const char* extension, std::string& out) override {
    Yorb::Misc::Utf8String resolved;
    if (!Yorb::File::ResolvePlatformFilePath(resolved, Yorb::Misc::Utf8String(base.c_str()),
                                             Yorb::Misc::Utf8String(extension)))
      return false;
    out = resolved.GetBuffer();
    return true;
  }
  bool ReadDataFile(const std::string& path, std::vector<std::uint8_t>& out) override {
    Yorb::Misc::Utf8String full = Yorb::File::GetDataRoot();
    full.AppendCString(path.c_str());
    Yorb::File::LocalFile file;
    if (!file.Open(full, "rb")) return false;
    const std::uint32_t size = file.GetSize();
    if (size > kMaxListSize) return false;
    out.resize(size);
    return size == 0 || file.Read(out.data(), size) == size;
  }
  std::unique_ptr<Chara::Visual::CharaVisualHost> CreateHost(std::int32_t slotCount) override {
    auto event = std::make_unique<Chara::Visual::CharaVisualEvent>(
        actor_, slotCount, nullptr, std::vector<Chara::Visual::CharaVisualEvent::SheetSpec>{});
    event->SetCutResourceNames(true);
    return event;
  }

 private:
  CharaActor* actor_;
};

class ActorCutOwner : public Chara::Visual::CharaCutVisualOwner {
 public:
  explicit ActorCutOwner(CharaActor* actor) : actor_(actor) {}
  std::string GetCutModelCode() const override { return actor_->GetVisual().GetModelCode(); }
  std::string GetCutActionName() const override { return actor_->GetVisual().GetActionName1(); }
  void OnCutDataReady() override { actor_->SetSwitch4(true); }
  void OnCutResourceGoing(const ResourceNode* node) override { actor_->DropModelMotionsFrom(node); }

 private:
  CharaActor* actor_;
};

}  // namespace

CharaCutVisualCtrl::CharaCutVisualCtrl(CharaActor* owner, TalmereResourceContext* resources)
    : actor_(owner),
      resources_(resources),
      ownedServices_(std::make_unique<ActorCutServices>(owner)),
      ownedOwner_(std::make_unique<ActorCutOwner>(owner)),
      services_(ownedServices_.get()),
      owner_(ownedOwner_.get()) {}

CharaCutVisualCtrl::CharaCutVisualCtrl(CharaCutVisualServices* services,
                                       Chara::Visual::CharaCutVisualOwner* owner)
    : services_(services), owner_(owner) {}

CharaCutVisualCtrl::~CharaCutVisualCtrl() {
  ReleaseVisual();
}

void CharaCutVisualCtrl::ReleaseVisual() {
  if (visual_ == nullptr) return;
  // The graph takes a package's nodes with it when the visual lets it go,
  // even a motion the character still plays (a cut's last motion plays on
  // into the next cut): the character stops playing from them first.
  if (owner_ != nullptr)
    for (const ResourceNode* node : visual_->GetLoadedNodes()) owner_->OnCutResourceGoing(node);
  visual_.reset();
}

bool CharaCutVisualCtrl::LoadCutDataSet(const char* dataSet, const char* list) {
  TraceCharaCall(actor_, "CutVisual.Load");
  ReleaseVisual();
  detached_ = false;
  Chara::Visual::CharaCutDataSet descriptor;
  descriptor.dataSet = dataSet != nullptr ? dataSet : "";
  descriptor.list = list != nullptr ? list : "";
  // The names become path components below the cut root: a name that could
  // leave its folder is refused.
  if (descriptor.dataSet.empty() || !Chara::Visual::IsSafeCutName(descriptor.dataSet) ||
      !Chara::Visual::IsSafeCutName(descriptor.list))
    return false;
  std::string path;
  if (services_->ResolvePath("/client/cut/" + descriptor.dataSet + "/dataset/" + descriptor.list,
                             kListExtension, path)) {
    std::vector<std::uint8_t> bytes;
    if (services_->ReadDataFile(path, bytes)) {
      for (std::string& name : Chara::Visual::DecodeCutList(bytes)) {
        // A motion name that could leave the motion folder names no motion.
        if (Chara::Visual::IsSafeCutName(name)) descriptor.motions.push_back(std::move(name));
      }
    }
  }
  const auto slots =
      static_cast<std::int32_t>(descriptor.motions.size() + Chara::Visual::CharaCutVisual::kFirstMotionSlot);
  visual_ = std::make_unique<Chara::Visual::CharaCutVisual>(services_->CreateHost(slots), owner_,
                                                            std::move(descriptor));
  visual_->SetAppearance();
  return true;
}

void CharaCutVisualCtrl::Reset() {
  TraceCharaCall(actor_, "CutVisual.Reset");
  detached_ = true;
}

}  // namespace Application::Scene::Actor::Chara::Core
