#include "Application/Main/Bootup/BootupProgramServices.h"

#include <cstdio>

#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Element/CameraElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Network/NetworkModule.h"
#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Excel/ExcelSheet.h"

namespace Application::Main::Bootup {

using Yorb::Misc::Utf8String;

// ---- Lobby

bool NetworkModuleLobby::Connect(Callback& callback) {
  return module_.ConnectLobby(0, 0, &callback);
}
bool NetworkModuleLobby::IsConnected() const {
  return module_.IsLobbyConnected();
}
bool NetworkModuleLobby::LobbyLogin(const Utf8String& loginText, const Utf8String& version,
                                    Callback& callback) {
  return module_.StartLobbyLogin(loginText, version, &callback);
}
bool NetworkModuleLobby::ServiceLogin(std::uint8_t number, std::uint32_t accountId, Callback& callback) {
  return module_.StartServiceLogin(accountId, number, &callback);
}
bool NetworkModuleLobby::ReserveName(const Utf8String& name, std::uint16_t /*value*/, Callback& callback) {
  return module_.ReserveCharacterName(name, &callback);
}
bool NetworkModuleLobby::MakeCharacter(std::uint8_t slot, std::uint32_t nameResult,
                                       const Network::GameAttributeManager::Data::Player& player,
                                       Callback& callback) {
  return module_.MakeCharacter(slot, nameResult, player, &callback);
}
bool NetworkModuleLobby::DeleteCharacter(std::uint8_t slot, std::uint32_t characterId, const Utf8String& name,
                                         Callback& callback) {
  return module_.DeleteCharacterName(slot, characterId, name, &callback);
}
bool NetworkModuleLobby::GameLogin(std::uint16_t number, std::uint32_t id, Callback& callback) {
  return module_.StartGameLogin(number, id, &callback);
}

// ---- Login program

HandOffLoginProgram::HandOffLoginProgram(const Yorb::Login::OwnerWindowRecord* owner) : login_(owner, 0, 0) {
  login_.SetCallbacks(&HandOffLoginProgram::OnMessage, &HandOffLoginProgram::OnFailure, this);
}

HandOffLoginProgram::~HandOffLoginProgram() {
  if (listenedOn_ != nullptr && listenedOn_->GetLoginMessageReceiver() == this)
    listenedOn_->SetLoginMessageReceiver(nullptr);
}

void HandOffLoginProgram::ListenOn(Element::TalmereElementContainer& container) {
  if (listenedOn_ != nullptr && listenedOn_ != &container && listenedOn_->GetLoginMessageReceiver() == this)
    listenedOn_->SetLoginMessageReceiver(nullptr);
  listenedOn_ = &container;
  container.SetLoginMessageReceiver(this);
}

bool HandOffLoginProgram::HasResult() const {
  const char* text = Yorb::Login::YorbIdAuthentication::GetLoginIdText();
  return text != nullptr && text[0] != '\0';
}

Utf8String HandOffLoginProgram::GetResultText() const {
  const char* text = Yorb::Login::YorbIdAuthentication::GetLoginIdText();
  return Utf8String(text != nullptr ? text : "");
}

bool HandOffLoginProgram::Start(BootupManager& owner, std::int32_t language, const Utf8String* host) {
  owner_ = &owner;
  login_.SetLanguage(language);
  if (host != nullptr) login_.SetServer(*host);
  return login_.Launch();
}

void HandOffLoginProgram::Close() {
  Yorb::Login::YorbIdAuthentication::CloseLoginWindow();
}

void HandOffLoginProgram::Deliver(std::uint32_t sender, const Yorb::Login::CopyDataRecord& record) {
  login_.OnCopyData(sender, &record);
}

void HandOffLoginProgram::OnMessage(void* self, std::uint32_t messageId, const void* /*payload*/) {
  auto* program = static_cast<HandOffLoginProgram*>(self);
  if (program->owner_ != nullptr) program->owner_->OnLoginMessage(messageId);
}

void HandOffLoginProgram::OnFailure(void* self, std::int32_t code, std::int32_t /*reserved*/) {
  auto* program = static_cast<HandOffLoginProgram*>(self);
  if (program->owner_ != nullptr) program->owner_->OnLoginFailure(code);
}

// ---- Sheets

BootSheets::State ExcelBootSheets::Acquire(const char* name) {
  if (sheets_ == nullptr) return State::kFailed;
  Component::Excel::ExcelSheet* sheet = sheets_->GetSheet(Utf8String(name));
  if (sheet == nullptr) return State::kFailed;
  if (sheet->HasFailed()) return State::kFailed;
  return sheet->IsLoading() ? State::kLoading : State::kReady;
}

bool ExcelBootSheets::ReadRow(const char* name, std::int32_t key, std::vector<Utf8String>& cells) {
  if (sheets_ == nullptr || key < 0) return false;
  Component::Excel::ExcelSheet* sheet = sheets_->GetSheet(Utf8String(name));
  if (sheet == nullptr) return false;
  Component::Excel::ExcelHandle* handle = sheet->GetEntry(static_cast<std::uint32_t>(key));
  if (handle == nullptr) return false;
  const Component::Excel::ExcelEntry* entry = handle->GetValue();
  const bool loaded = entry != nullptr && entry->IsLoaded();
  if (loaded) {
    cells.clear();
    for (std::uint32_t column = 1; column < sheet->GetColumnCount(); ++column) {
      const Utf8String& text = entry->GetText(column);
      if (!text.IsEmpty()) {
        cells.push_back(text);
      } else {
        char number[16];
        std::snprintf(number, sizeof number, "%d", entry->GetInt(column));
        cells.emplace_back(number);
      }
    }
  }
  handle->Release();
  return loaded;
}

// ---- Camera

namespace {

Element::CameraElement* CameraOf(Element::TalmereElementContainer& container) {
  return dynamic_cast<Element::CameraElement*>(container.GetCameraElement());
}

YORB::Ulka::Engine::Math::Vector VectorOf(const CameraPoint& point) {
  YORB::Ulka::Engine::Math::Vector vector;
  vector.x = point.x;
  vector.y = point.y;
  vector.z = point.z;
  vector.w = point.w;
  return vector;
}

}  // namespace

void CameraElementCamera::Reset() {
  if (auto* camera = CameraOf(container_)) camera->ResetPosition();
}

void CameraElementCamera::SelectPreset(std::int32_t preset) {
  auto* camera = CameraOf(container_);
  if (camera == nullptr) return;
  if (preset == 0)
    camera->SelectCharaSelectContext();
  else
    camera->SelectCharaCreateContext();
}

void CameraElementCamera::Place(const CameraPoint& position, const CameraPoint& lookAt, float /*blendIn*/,
                                float /*blendOut*/, bool /*immediate*/) {
  auto* camera = CameraOf(container_);
  if (camera == nullptr) return;
  camera->SetPosition(VectorOf(position));
  camera->SetLookAt(VectorOf(lookAt));
}

void CameraElementCamera::SetTarget(std::uint32_t elementId) {
  if (auto* camera = CameraOf(container_)) camera->SetFollowActor(elementId);
}

void CameraElementCamera::SetMode(std::int32_t mode) {
  auto* camera = CameraOf(container_);
  if (camera == nullptr) return;
  if (mode == 0) camera->SelectThirdPersonContext();
}

}  // namespace Application::Main::Bootup
