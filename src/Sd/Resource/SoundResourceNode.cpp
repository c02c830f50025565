#include "src/Sd/Resource/SoundResourceNode.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/Kernel/Debug.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Sd/Driver/Controllers.h"
#include "src/Sd/SoundSystem.h"

namespace SceneGraph = YORB::Ulka::Engine::Dw::SceneGraph;

namespace YORB::Ulka::Engine::Sd::Resource {

const SceneGraph::NodeType SoundResourceNode::kType{&SceneGraph::Resource::ResourceNode::kType};

namespace {

std::atomic<std::int32_t> gLastReleasePasses{0};

}  // namespace

SoundResourceNode::SoundResourceNode(const char* name) : ResourceNode(name) {
  SetType(kTypeSoundBank);
}

DefaultSoundResourceNode::DefaultSoundResourceNode(const char* name, std::uint32_t type, const void* data,
                                                   std::uint32_t size)
    : SoundResourceNode(name) {
  SetType(type);
  if (!data || size == 0) return;
  // A copy that cannot be had registers nothing.
  if (!copy_.Allocate(size, kCopyAlignment)) {
    Platform::OutputDebugStringA("Sound: no memory for a sound bank's copy; bank not registered\n");
    return;
  }
  std::memcpy(copy_.Get(), data, size);
  bank_ = RegisterSoundBankOfSize(copy_.Get(), size, 0);
}

DefaultSoundResourceNode::~DefaultSoundResourceNode() {
  if (bank_ != 0) {
    GetBankController(bank_).StopAll(0);
    std::int32_t passes = 0;
    const std::int32_t limit = kReleaseWaitMs / kWaitStepMs;
    while (!ReleaseSoundBank(bank_, false)) {
      if (++passes > limit) {
        Platform::OutputDebugStringA("Sound: a sound bank stayed in use; released with force\n");
        ReleaseSoundBank(bank_, true);
        break;
      }
      // The timer step lets stopped tracks finish even while no timer runs.
      ProcessSoundTimer();
      UpdateSoundSystem(-1);
      std::this_thread::sleep_for(std::chrono::milliseconds(kWaitStepMs));
    }
    gLastReleasePasses = passes;
    bank_ = 0;
  }
  copy_.Free();
}

std::int32_t DefaultSoundResourceNode::GetLastReleasePasses() {
  return gLastReleasePasses.load();
}

bool SoundResourceNodeFactory::Create(SceneGraph::Resource::ResourceNode** out, std::uint32_t type,
                                      const char* name, const void* data, std::uint32_t size,
                                      SceneGraph::Resource::ResourceAllocationContext* context) {
  *out = MakeNode<DefaultSoundResourceNode>(context, kCategory, name, type, data, size);
  return *out != nullptr;
}

void RegisterSoundResourceNodeFactory() {
  // Into the resource manager of now: a manager made again later (a second
  // start in one process) gets its own factory; registering again replaces
  // the factory registered before.
  if (auto* factory = new (SoundResourceNodeFactory::kCategory) SoundResourceNodeFactory())
    SceneGraph::Resource::ResourceFactory::RegisterNodeFactory(kTypeSoundBank, factory);
}

}  // namespace YORB::Ulka::Engine::Sd::Resource
