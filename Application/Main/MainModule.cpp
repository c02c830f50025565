#include "Application/Main/MainModule.h"

#include "Application/Main/BenchmarkPath.h"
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

void MainModule::EnableBenchmarkPath() {
  if (benchmark_ != nullptr) return;
  benchmark_ = std::make_unique<BenchmarkPath>(*this, scene_, config_);
  benchmark_->InstallWorld();
}

bool MainModule::Start() {
  if (scene_ != nullptr) scene_->SetMainModule(this);
  // The element container's system windows and start-up elements are
  // created here once the container exists.
  if (benchmark_ != nullptr) benchmark_->Start();
  started_ = true;
  return true;
}

void MainModule::Finalize() {
  if (benchmark_ != nullptr) benchmark_->Stop();
  if (scene_ != nullptr) scene_->SetMainModule(nullptr);
  started_ = false;
}

void MainModule::SetInput() {
  if (benchmark_ != nullptr) benchmark_->ForwardInput();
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
    } else if (benchmark_ != nullptr && benchmark_->Deliver(packet->GetType(), packet->GetId(),
                                                            packet->GetPayload(), packet->GetSize())) {
    } else if (receiver_ != nullptr) {
      receiver_->OnMainPacket(packet->GetType(), packet->GetId(), packet->GetPayload(), packet->GetSize());
    }
    ++delivered_;
    queue_.Release(index);
  }
  if (benchmark_ != nullptr) benchmark_->Update();
  return !exitRequested_;
}

bool MainModule::IsFinished() {
  // Without the benchmark element there is nothing to wait for; with it the
  // end is asked for (once) and the answer is whether the run has finished.
  return benchmark_ == nullptr || benchmark_->RequestEnd();
}

bool MainModule::RequestEnd() {
  return benchmark_ != nullptr && benchmark_->RequestEnd();
}

}  // namespace Application::Main
