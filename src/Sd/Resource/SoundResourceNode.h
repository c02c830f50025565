#pragma once

#include <cstdint>

#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Sd/Base/SoundSpaceBuffer.h"

namespace YORB::Ulka::Engine::Sd::Resource {

inline constexpr std::uint32_t kTypeSoundBank = Dw::SceneGraph::Resource::MakeTypeCode("sscf");

// A sound bank loaded as a resource: the bank handle it holds.
class SoundResourceNode : public Dw::SceneGraph::Resource::ResourceNode {
 public:
  static const Dw::SceneGraph::NodeType kType;
  explicit SoundResourceNode(const char* name);
  const Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  // 0 when the bytes were not a sound bank.
  virtual std::int32_t GetBankHandle() const = 0;
};

// Copies the bank into sound memory and registers it; its destruction stops
// the bank's sounds and waits, a bounded time, until the bank can go.
class DefaultSoundResourceNode : public SoundResourceNode {
 public:
  static constexpr const char* kCopyName = "YORB.Ulka.Engine.Sd.Node";
  static constexpr std::uint32_t kCopyAlignment = 16;
  static constexpr std::int32_t kWaitStepMs = 16;
  // The release waits at most this long for the bank's sounds to end, then
  // releases it with force and says so.
  static constexpr std::int32_t kReleaseWaitMs = 5000;

  DefaultSoundResourceNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size);
  ~DefaultSoundResourceNode() override;
  DefaultSoundResourceNode(const DefaultSoundResourceNode&) = delete;
  DefaultSoundResourceNode& operator=(const DefaultSoundResourceNode&) = delete;

  std::int32_t GetBankHandle() const override { return bank_; }
  const std::uint8_t* GetCopy() const { return copy_.Get(); }
  // The release passes the last destruction waited (tests).
  static std::int32_t GetLastReleasePasses();

 private:
  SoundSpaceBuffer copy_;
  std::int32_t bank_ = 0;
};

class SoundResourceNodeFactory : public Dw::SceneGraph::Resource::ReferencedResourceNodeFactory {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Sd.SoundSystem";
  bool Create(Dw::SceneGraph::Resource::ResourceNode** out, std::uint32_t type, const char* name,
              const void* data, std::uint32_t size,
              Dw::SceneGraph::Resource::ResourceAllocationContext* context) override;
  std::uint32_t GetNodeSize() const override { return sizeof(DefaultSoundResourceNode); }
};

// Registers the factory for 'sscf' with the resource scene graph (once).
void RegisterSoundResourceNodeFactory();

}  // namespace YORB::Ulka::Engine::Sd::Resource
