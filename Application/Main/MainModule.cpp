#include "Application/Main/MainModule.h"

#include "Application/Scene/SceneModule.h"

namespace Application::Main {

MainModule::MainModule(Misc::SystemConfig& config, Component::Resource::ResourceModule* resources,
                       Component::Excel::ExcelModule* sheets, Scene::SceneModule* scene, IPadVibration* pad,
                       const Misc::WindowRecord& window)
    : config_(config),
      resources_(resources),
      sheets_(sheets),
      scene_(scene),
      pad_(pad),
      window_(window),
      queue_(kQueueCapacity, "main packet") {}

MainModule::~MainModule() {
  if (started_) Finalize();
}

bool MainModule::Start() {
  if (scene_ != nullptr) scene_->SetMainModule(this);
  // The element container's system windows and start-up elements are
  // created here once the container exists.
  started_ = true;
  return true;
}

void MainModule::Finalize() {
  if (scene_ != nullptr) scene_->SetMainModule(nullptr);
  started_ = false;
}

void MainModule::SetInput() {
  // The benchmark element takes the mouse and keyboard snapshots once it
  // exists; without it there is nobody to give them to.
}

void MainModule::VibrationMotors(std::uint8_t strength, std::uint8_t* first, std::uint8_t* second) {
  if (strength <= kFirstMotorLimit) {
    *first = strength;
    *second = 0;
    return;
  }
  *first = kFirstMotorFull;
  const std::uint32_t value = (static_cast<std::uint32_t>(strength) - kFirstMotorLimit) * 10 / 6;
  *second = static_cast<std::uint8_t>(value > 0xFF ? 0xFF : value);
}

bool MainModule::Update() {
  std::int32_t index = 0;
  while (MainPacket* packet = queue_.TryPop(index)) {
    if (packet->GetType() == MainPacket::kTypeVibration) {
      const auto pad = static_cast<std::int8_t>(packet->GetPayload()[0]);
      std::uint8_t first = 0;
      std::uint8_t second = 0;
      VibrationMotors(packet->GetPayload()[1], &first, &second);
      if (pad_ != nullptr) pad_->Vibrate(pad, first, second);
    } else if (receiver_ != nullptr) {
      receiver_->OnMainPacket(packet->GetType(), packet->GetId(), packet->GetPayload(), packet->GetSize());
    }
    ++delivered_;
    queue_.Release(index);
  }
  return !exitRequested_;
}

bool MainModule::IsFinished() {
  // Without the benchmark element there is nothing to wait for.
  return true;
}

bool MainModule::RequestEnd() {
  return false;
}

}  // namespace Application::Main
