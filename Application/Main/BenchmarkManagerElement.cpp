#include "Application/Main/BenchmarkManagerElement.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Application/Main/CharacterPreset.h"
#include "Application/Misc/LauncherGuard.h"
#include "platform/Kernel/Debug.h"
#include "platform/Shell/Profile.h"

namespace Application::Main {

namespace {

constexpr std::uint32_t kFlagBit0 = 1u << 0;
constexpr std::uint32_t kFlagBit1 = 1u << 1;
constexpr std::uint32_t kFlagBit2 = 1u << 2;

}  // namespace

BenchmarkManagerElement::BenchmarkManagerElement(BenchmarkElementHost& host, std::uint32_t id,
                                                 const std::string& settingsPath, std::function<int()> random)
    : host_(host), id_(id), random_(std::move(random)) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  if (!random_) random_ = [] { return std::rand(); };
  // Black at once.
  host_.FadeScreen(0.0f, 0.0f, 0.0f, 1.0f, 0);
  const std::string path = settingsPath.empty() ? Misc::GetModuleFolderA() + kSettingsFile : settingsPath;
  preset_ = Platform::GetPrivateProfileIntA(kSettingsSection, "CHARACTER", 0, path.c_str());
  // Taken as unsigned: 9 and more, and every negative value, select preset 0.
  if (preset_ > CharacterPreset::kRandom) preset_ = 0;
  loop_ = Platform::GetPrivateProfileIntA(kSettingsSection, "LOOP", 0, path.c_str()) != 0;
  host_.CreateActor(id_, kActorKind);
  buildPending_ = true;
}

BenchmarkManagerElement::~BenchmarkManagerElement() = default;

void BenchmarkManagerElement::Send(std::int32_t code, std::int32_t payload) {
  host_.SendEvent(id_, code, &payload, kPayloadSize);
}

void BenchmarkManagerElement::BuildCharacter() {
  std::uint32_t k = preset_;
  if (preset_ >= CharacterPreset::kRandom) k = static_cast<std::uint32_t>(random_()) & 7u;
  builtPreset_ = k;
  if (character_ == nullptr) character_ = host_.CreateCharacterElement(kCharacterKind, kCharacterId);
  // A refused character element leaves nothing to build; the wait for it is
  // bounded in Update.
  if (character_ == nullptr) return;
  const PresetWords words = PackPreset(CharacterPreset::Get(k));
  character_->SetAppearanceWord(0, words.word0);
  character_->SetAppearanceWord(2, words.word2);
  character_->SetAppearanceWord(3, words.word3);
  character_->SetAppearanceWord(4, words.word4);
  character_->SetAppearanceWord(5, words.word5);
  for (int g = 0; g < CharacterPreset::kGearCount; ++g) {
    character_->SetAppearanceWord(CharacterPreset::kFirstGearWord + g, words.gear[g]);
  }
  host_.SetActiveCharacter(kCharacterId);
  character_->SetStateValue(0);
  std::uint32_t flags = character_->GetAppearanceWord(CharacterPreset::kFlagsWord);
  flags = (flags | kFlagBit1) & ~kFlagBit2;
  character_->SetAppearanceWord(CharacterPreset::kFlagsWord, flags);
  const std::uint8_t zero = 0;
  character_->SendCharacterEvent(kCharacterEvent55, &zero, sizeof zero);
  const std::uint32_t resolution = static_cast<std::uint32_t>(host_.GetCharacterTextureResolution()) & 1u;
  flags = character_->GetAppearanceWord(CharacterPreset::kFlagsWord);
  character_->SetAppearanceWord(CharacterPreset::kFlagsWord, (flags & ~kFlagBit0) | resolution);
  character_->Activate();
  character_->ClearReady();
}

void BenchmarkManagerElement::Update() {
  if (buildPending_) {
    BuildCharacter();
    buildPending_ = false;
    characterWait_ = 0;
    return;
  }
  if (startSent_) return;
  bool ready = character_ != nullptr && character_->IsReady();
  if (!ready) {
    // A character whose data never arrives would hold the run before its
    // start for good.
    if (++characterWait_ <= kCharacterWaitLimit) return;
    if (!characterWaitReported_) {
      const char* message = "Benchmark: the character did not load; starting without waiting for it.\n";
      Platform::OutputDebugStringA(message);
      std::fputs(message, stderr);
      characterWaitReported_ = true;
    }
  }
  std::int32_t payload = 0;
  if (preset_ >= CharacterPreset::kRandom) payload |= kStartRandomPresetBit;
  if (loop_) payload |= kStartLoopBit;
  Send(kStart, payload);
  startSent_ = true;
  characterWait_ = 0;
}

void BenchmarkManagerElement::OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) {
  std::int32_t value = 0;
  if (payload != nullptr && size >= sizeof value) std::memcpy(&value, payload, sizeof value);
  switch (code) {
    case kRestart:
      startSent_ = false;
      if (preset_ >= CharacterPreset::kRandom) buildPending_ = true;
      break;
    case kShowResults:
      host_.PlayMusic(static_cast<std::uint32_t>(value), 1.0f, 0);
      break;
    case kFadeOut:
      host_.StopMusic(value);
      break;
    case kFinished:
      finished_ = true;
      host_.RequestExit();
      break;
    default:
      break;
  }
}

void BenchmarkManagerElement::ForwardBenchmarkInput(const BenchmarkMouseState& mouse,
                                                    const BenchmarkKeyboardState& keyboard) {
  const bool escape =
      keyboard.keys != nullptr && keyboard.keyCount > kEscapeKey && (keyboard.keys[kEscapeKey] & 1u) != 0;
  if (!startSent_) {
    // Escape ends the run also while it waits for its character.
    if (escape && !finished_) {
      Send(kAbort, 0);
      abortSent_ = true;
    }
    return;
  }
  if (escape) {
    Send(kAbort, 0);
    abortSent_ = true;
  } else if (keyboard.keyPressed == 1) {
    Send(kKeyPressed, 0);
  } else if ((mouse.pressed & (kMouseLeft | kMouseRight)) != 0) {
    Send(kClicked, 0);
  }
}

bool BenchmarkManagerElement::RequestBenchmarkEnd() {
  if (!endRequested_) {
    endRequested_ = true;
    Send(kEndRequest, 0);
  }
  return finished_;
}

}  // namespace Application::Main
