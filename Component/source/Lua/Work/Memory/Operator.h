#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Lua/Work/Memory/ContainerInterface.h"
#include "Component/source/Lua/Work/Memory/WorkArea.h"
#include "Component/source/Lua/Work/Memory/WorkOperatorInterface.h"
#include "yorb/Misc/NonCopyable.h"

namespace Component::Lua::GameEngine {
class WorkHolder;
}  // namespace Component::Lua::GameEngine

namespace Component::Lua::GameEngine::Work::Memory {

class Operator;

// What an operator asks of the manager of the work holders bound to it when
// it is released.
class WorkBindingManager {
 public:
  virtual ~WorkBindingManager() = default;
  // Destroys the holder made for this operator.
  virtual void DropByOperator(Operator* op) = 0;
  // Lets the holder let go of the operator.
  virtual void Unbind(WorkHolder* holder) = 0;
};

// A work holder bound to an operator; either pointer may be cleared.
struct WorkBinding {
  WorkHolder* holder = nullptr;
  WorkBindingManager* manager = nullptr;
  std::uint8_t byOperator = 0;
};

// The one way to a control's work areas: one container per area (save,
// temporary and, for synchronised work, sync), the change listener, the
// sync listener and the holders bound to it.
class Operator : public WorkOperatorInterface, private Yorb::Misc::NonCopyable {
 public:
  static constexpr std::size_t kAreasReserved = 3;
  static constexpr std::size_t kBindingsReserved = 32;

  // save and temp must be given; sync may be null.
  Operator(std::unique_ptr<ContainerInterface> save, std::unique_ptr<ContainerInterface> temp,
           std::unique_ptr<ContainerInterface> sync);
  ~Operator() override;

  void Release() override;
  std::int32_t ChangeListenerCall1(std::int32_t a, std::int32_t b) override;
  std::uint32_t GetSaveData(std::uint8_t* buffer, std::uint32_t size) override;
  std::int32_t ChangeListenerCall2(std::int32_t a, std::int32_t b) override;
  std::int32_t ChangeListenerCall3(std::int32_t a, const std::uint8_t* keyText, std::uint32_t keyLength,
                                   std::int32_t c, std::int32_t d) override;
  bool SaveEquals(WorkOperatorInterface* other) override;
  void CopySaveFrom(WorkOperatorInterface* other) override;
  void CopySaveOut(std::vector<std::uint8_t>& out) override;
  void CopySaveIn(const std::vector<std::uint8_t>& in) override;
  void CopySyncIn(const std::vector<std::uint8_t>& in) override;

  void Resize(const WorkArea* area, std::uint32_t size);
  void Read(const WorkArea* area, void* dest, std::uint32_t offset, std::uint16_t size);
  bool Write(const WorkArea* area, std::uint32_t offset, const void* src, std::uint16_t size);
  bool GetBit(const WorkArea* area, std::uint32_t offset, std::uint8_t bit);
  bool SetBit(const WorkArea* area, std::uint32_t offset, std::uint8_t bit, bool value);
  void CopyOut(const WorkArea* area, std::vector<std::uint8_t>& out);
  void CopyIn(const WorkArea* area, const std::vector<std::uint8_t>& in);
  void SetSharedWorkType(const WorkArea* area, std::int16_t type);
  void NotifyExternalChange(const WorkArea* area, std::uint32_t offset, const ChangeExtent* extent,
                            std::uint8_t value, const std::uint32_t* pathHash, const void* tag,
                            const std::int16_t* sharedType);

  bool HasSync() const;
  bool HasSaveData();
  void SetSharedWork(SharedWorkInterface* provider);
  // Keeps the first listener: a second one is destroyed and the installed one answered.
  ChangeListenerInterface* SetChangeListener(std::unique_ptr<ChangeListenerInterface> listener);
  void SetSyncListener(std::unique_ptr<SyncWriterSetListenerInterface> listener);
  void PostSyncWriter(std::uint32_t offset, std::unique_ptr<SyncWriterBase> writer, const std::uint8_t* key,
                      const std::int16_t* sharedType);
  bool GetSyncListenerMode();
  void AddBinding(std::unique_ptr<WorkBinding> binding);
  void ForgetControl(WorkHolder* holder);

  // The container of an area; null for a missing sync area or after Release.
  ContainerInterface* GetContainer(WorkArea area) const;
  const std::vector<std::unique_ptr<WorkBinding>>& GetBindings() const { return bindings_; }

 private:
  ContainerInterface& ContainerOf(const WorkArea* area) const;
  ContainerInterface* SaveContainerOf(WorkOperatorInterface* other) const;

  std::vector<std::unique_ptr<ContainerInterface>> containers_;
  std::unique_ptr<ChangeListenerInterface> changeListener_;
  std::vector<std::unique_ptr<WorkBinding>> bindings_;
};

// Save and temporary areas of single-thread containers.
std::unique_ptr<Operator> CreateWorkOperator();
// The same with a sync area; a listener given is installed.
std::unique_ptr<Operator> CreateSyncWorkOperator(
    std::unique_ptr<SyncWriterSetListenerInterface> listener = nullptr);
// Save and temporary areas that report their changes.
std::unique_ptr<Operator> CreateMultiThreadWorkOperator();

}  // namespace Component::Lua::GameEngine::Work::Memory
