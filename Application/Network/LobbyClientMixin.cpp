#include "Application/Network/LobbyClientMixin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Application/Network/ChannelProtocol.h"
#include "Application/Network/LobbyOperations.h"
#include "Component/source/GAM/ByteForm.h"
#include "Component/source/Network/ChannelClock.h"

namespace Application::Network::LobbyClient {

namespace {

void LobbyTrace(const char* text) {
  std::puts(text);
  std::fflush(stdout);
}

std::int64_t LobbySecondsNow() {
  return Component::Network::IpcChannel::ChannelClock::CalendarSeconds();
}

template <class T>
T LoadAt(const std::uint8_t* payload, std::size_t offset) {
  T value;
  std::memcpy(&value, payload + offset, sizeof(T));
  return value;
}
template <class T>
void StoreAt(std::uint8_t* payload, std::size_t offset, T value) {
  std::memcpy(payload + offset, &value, sizeof(T));
}

// Request and reply sizes (message header included) and reply layouts.
constexpr std::uint16_t kLobbyLoginSize = 128;
constexpr std::uint16_t kServiceLoginSize = 32;
constexpr std::uint16_t kCharaSize = 264;
constexpr std::uint16_t kGameLoginSize = 40;
constexpr std::uint32_t kListHeader = 16;
constexpr std::uint32_t kNoticeTextOffset = 20;
constexpr std::uint32_t kGameReplyLength = 152;

// How many entries of `entrySize` bytes from offset 16 a reply really holds:
// the count at offset 9, cut to the list's places and to the reply's length.
std::uint32_t EntriesHeld(const std::uint8_t* payload, std::uint32_t length, std::uint32_t entrySize,
                          std::uint32_t places) {
  const std::uint32_t declared = payload[9];
  const std::uint32_t fit = length < kListEntriesOffset ? 0 : (length - kListEntriesOffset) / entrySize;
  const std::uint32_t held = std::min({declared, places, fit});
  if (held != declared) std::printf("Count:%u cut to %u\n", declared, held);
  return held;
}

Yorb::Misc::Utf8String FieldText(const std::uint8_t* field, std::size_t size) {
  return Yorb::Misc::Utf8String(reinterpret_cast<const char*>(field),
                                static_cast<int>(TextFieldLength(field, size)));
}

}  // namespace

// ---- operations ----

LobbyOperation::~LobbyOperation() {
  LobbyTrace("Remove LobbyOperation");
}

bool LobbyOperation::OnNotice(const std::uint8_t* payload, std::uint32_t length) {
  if (length < kNoticeTextOffset || LoadAt<std::uint32_t>(payload, 0) != requestId) return false;
  LobbyErrorInfo error;
  error.value1 = LoadAt<std::int32_t>(payload, 8);
  error.value2 = LoadAt<std::int32_t>(payload, 12);
  error.kind = kLobbyErrorNotice;
  error.code = LoadAt<std::uint16_t>(payload, 16);
  error.message = FieldText(payload + kNoticeTextOffset, length - kNoticeTextOffset);
  if (callback_ != nullptr) callback_->onError(&error);
  state = kOperationFinished;
  return true;
}

bool LobbyOperation::RefuseReply(std::uint16_t opcode) {
  std::printf("Unexpected reply %u for request %u\n", opcode, requestId);
  std::fflush(stdout);
  LobbyErrorInfo error{0, 0, kLobbyErrorTimeOut, Yorb::Misc::Utf8String("UNEXPECTED REPLY"),
                       kLobbyUnexpectedReplyCode};
  state = kOperationFinished;
  if (callback_ != nullptr) callback_->onError(&error);
  return false;
}

bool LobbyLoginOperation::Send(std::uint16_t& expectedReply) {
  const auto* parameter = dynamic_cast<const LoginTextParam*>(mixin_.GetLoginParam());
  if (parameter == nullptr) return false;
  const Yorb::Misc::Utf8String& text = parameter->GetValue();
  const Yorb::Misc::Utf8String& name = mixin_.GetLoginName();
  const bool sent = mixin_.SendMessage(kLobbyLoginRequest, kLobbyLoginSize, [&](std::uint8_t* payload) {
    StoreAt<std::uint32_t>(payload, 0, requestId);
    CopyTextField(payload + 12, 64, text.GetBuffer(), text.GetByteLength());
    CopyTextField(payload + 76, 32, name.GetBuffer(), name.GetByteLength());
  });
  if (!sent) return false;
  mixin_.GetConnection()->SetState(kLobbyRequestOutstanding);
  // The login parameter is a credential: traced by its length only.
  std::printf("LOGINPARAM: %s\nSend Session : %s\nSend Packet : %u\n", MaskedText(text).GetBuffer(),
              MaskedText(text).GetBuffer(), requestId);
  std::fflush(stdout);
  expectedReply = kLobbyLoginReply;
  return true;
}

bool LobbyLoginOperation::OnReply(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t length) {
  if (opcode != kLobbyLoginReply || length < kListHeader) return RefuseReply(opcode);
  std::printf("SEQ:%u\nCount:%u\n", requestId, payload[9]);
  mixin_.OnLobbyLoginReply(payload, length);
  mixin_.onSuccessfulLobbyLogin(GetCallback());
  return false;
}

bool ServiceLoginOperation::Send(std::uint16_t& expectedReply) {
  const auto& service = mixin_.GetServiceParameter();
  if (!mixin_.SendMessage(kServiceLoginRequest, kServiceLoginSize, [&](std::uint8_t* payload) {
        StoreAt<std::uint32_t>(payload, 0, requestId);
        payload[8] = service[4];
        payload[9] = 1;
        std::memcpy(payload + 12, service.data(), 4);
      })) {
    return false;
  }
  expectedReply = kServiceLoginReply;
  return true;
}

bool ServiceLoginOperation::OnReply(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t length) {
  if (opcode != kServiceLoginReply || length < kListHeader) return RefuseReply(opcode);
  std::printf("SEQ:%u\nCount:%u\n", requestId, payload[9]);
  if (mixin_.OnServiceLoginReply(payload, length)) return true;
  mixin_.onSuccessfulServiceLogin(GetCallback());
  return false;
}

bool CharaMakeOperation::Send(std::uint16_t& expectedReply) {
  const auto* parameter = dynamic_cast<const CharacterOperationParam*>(mixin_.GetCharaParam());
  if (parameter == nullptr) return false;
  const NormalPlayerCharacterParam_& record = parameter->Get();
  Yorb::Misc::Utf8String data;
  if (record.kind == kCharaMake) data = record.player.ToBase64String();
  if (record.kind == kCharaReserveName) data = record.world;
  // A text cut to the field would arrive undecodable: the request is refused.
  if (data.GetByteLength() > kCharaDataField) {
    std::printf("Character data of %u bytes does not fit %u\n", data.GetByteLength(), kCharaDataField);
    std::fflush(stdout);
    return false;
  }
  if (!mixin_.SendMessage(kCharaRequest, kCharaSize, [&](std::uint8_t* payload) {
        StoreAt<std::uint32_t>(payload, 0, requestId);
        StoreAt<std::uint32_t>(payload, 8, record.secondNumber);
        StoreAt<std::uint32_t>(payload, 12, record.fifth);
        payload[16] = static_cast<std::uint8_t>(record.firstNumber);
        payload[17] = static_cast<std::uint8_t>(record.kind);
        CopyTextField(payload + 20, 32, record.name.GetBuffer(), record.name.GetByteLength());
        payload[51] = 0;
        CopyTextField(payload + 52, kCharaDataField, data.GetBuffer(), data.GetByteLength());
      })) {
    return false;
  }
  std::printf("CharaData: %u bytes\n", data.GetByteLength());
  std::fflush(stdout);
  expectedReply = kCharaReply;
  return true;
}

bool CharaMakeOperation::OnReply(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t length) {
  if (opcode != kCharaReply || length < kListHeader) return RefuseReply(opcode);
  const std::int32_t kind = LoadAt<std::uint16_t>(payload, 10);
  if (kind != kCharaReserveName && kind != kCharaMake && kind != kCharaDeleteName) return false;
  std::printf("SEQ:%u\nCount:%u\n", requestId, payload[9]);
  mixin_.OnCharaReply(kind, payload, length);
  mixin_.onSuccessfulCharaMake(kind, GetCallback());
  return false;
}

bool GameLoginOperation::Send(std::uint16_t& expectedReply) {
  const auto* parameter = dynamic_cast<const CharacterGameLoginParam*>(mixin_.GetGameLoginParam());
  if (parameter == nullptr) return false;
  const GameLoginRecord& record = parameter->Get();
  if (!mixin_.SendMessage(kGameLoginRequest, kGameLoginSize, [&](std::uint8_t* payload) {
        StoreAt<std::uint32_t>(payload, 0, requestId);
        StoreAt<std::uint32_t>(payload, 8, record.characterId);
        payload[16] = static_cast<std::uint8_t>(record.characterIndex);
      })) {
    return false;
  }
  expectedReply = kGameLoginReply;
  return true;
}

bool GameLoginOperation::OnReply(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t length) {
  if (opcode != kGameLoginReply || length < kGameReplyLength) return RefuseReply(opcode);
  std::printf("SEQ:%u\n", requestId);
  mixin_.OnGameLoginReply(payload, length);
  mixin_.onSuccessfulGameLogin(GetCallback());
  return false;
}

// ---- steps ----

void InitOperationStep::onConnect(const LobbyConnectResult& /*result*/) {
  LobbyTrace("InitOperationStep::onConnect");
  MarkDone();
}
bool InitOperationStep::Execute(LobbyClientMixin* mixin) {
  return mixin->Connect(parameters_, options_[0], options_[1], this);
}

void LobbyLoginOperationStep::onLobbyLogin(const LobbyList& /*list*/, const std::uint32_t* /*result*/) {
  LobbyTrace("LobbyLoginOperationStep::onLobbyLogin");
  MarkDone();
}
bool LobbyLoginOperationStep::Execute(LobbyClientMixin* mixin) {
  return mixin->DoStartLobbyLogin(RequestCallback());
}

void ServiceLoginOperationStep::onServiceLogin(const CharacterList& /*characters*/) {
  LobbyTrace("ServiceLoginOperationStep::onServiceLogin");
  MarkDone();
}
bool ServiceLoginOperationStep::Execute(LobbyClientMixin* mixin) {
  return mixin->DoStartServiceLogin(RequestCallback());
}

void GameLoginOperationStep::onGameLogin(int /*value*/) {
  LobbyTrace("GameLoginOperationStep::onGameLogin");
  MarkDone();
}
bool GameLoginOperationStep::Execute(LobbyClientMixin* mixin) {
  return mixin->DoStartGameLogin(RequestCallback());
}

bool LobbyCharaOperationStep::Execute(LobbyClientMixin* mixin) {
  return mixin->DoStartCharaMake(RequestCallback());
}

// ---- the mixin ----

LobbyClientMixin::LobbyClientMixin() = default;

LobbyClientMixin::~LobbyClientMixin() {
  CloseLobbyConnection();
  ClearSteps();
  replyHandlers_.clear();
  operations_.clear();
}

bool LobbyClientMixin::Connect(const LobbyProtoChannel::LobbyConnectionParameters& parameters,
                               std::uint8_t option1, std::uint8_t option2, LobbyRequestCallback* callback) {
  connectStamp_ = LobbySecondsNow();
  parameters_ = parameters;
  options_[0] = option1;
  options_[1] = option2;
  if (connection_ == nullptr) {
    connection_ = std::make_unique<TalmereChannelManager>(parameters);
    pendingConnect_ = callback;
  }
  return connection_ != nullptr;
}

std::uint32_t LobbyClientMixin::GetConnectionState() const {
  return connection_ == nullptr ? 0 : connection_->GetState();
}

bool LobbyClientMixin::IsConnected() const {
  const std::uint32_t state = GetConnectionState();
  return state >= kLobbyChannelReady && state <= kLobbyLoggedIn;
}

bool LobbyClientMixin::SetLoginParam(const LobbyLoginParam& parameter) {
  if (loginParam_ != nullptr) return false;
  loginParam_.reset(parameter.Clone());
  return true;
}

bool LobbyClientMixin::SetCharaMakeParam(const CharaMakeParam& parameter) {
  charaParam_.reset(parameter.Clone());
  if (const auto* typed = dynamic_cast<const CharacterOperationParam*>(charaParam_.get())) {
    std::printf("SetCharaMakeParam(%s, %s)\n", typed->Get().name.GetBuffer(), typed->Get().world.GetBuffer());
    std::fflush(stdout);
  }
  return true;
}

void LobbyClientMixin::CloseIfOld() {
  if (connection_ != nullptr && LobbySecondsNow() - connectStamp_ > kLobbyConnectionMaxAge)
    CloseLobbyConnection();
}

bool LobbyClientMixin::StartLobbyLogin(const Yorb::Misc::Utf8String& loginName,
                                       LobbyRequestCallback* callback) {
  CloseIfOld();
  loginName_ = loginName;
  return StartRequest(Chain::kLobbyLogin, callback);
}

bool LobbyClientMixin::StartServiceLogin(const std::array<std::uint8_t, 40>& serviceParameter,
                                         LobbyRequestCallback* callback) {
  CloseIfOld();
  serviceParameter_ = serviceParameter;
  return StartRequest(Chain::kServiceLogin, callback);
}

bool LobbyClientMixin::StartGameLogin(const GameLoginParam& parameter, LobbyRequestCallback* callback) {
  CloseIfOld();
  pendingGameLogin_.reset(parameter.Clone());
  return StartRequest(Chain::kGameLogin, callback);
}

bool LobbyClientMixin::StartCharaMake(LobbyRequestCallback* callback) {
  CloseIfOld();
  charaCallback_ = callback;
  return StartRequest(Chain::kChara, callback);
}

bool LobbyClientMixin::StartRequest(Chain chain, LobbyRequestCallback* callback) {
  if (IsConnected()) {
    switch (chain) {
      case Chain::kLobbyLogin:
        LobbyTrace("doStartLobbyLogin");
        return DoStartLobbyLogin(callback);
      case Chain::kServiceLogin:
        return DoStartServiceLogin(callback);
      case Chain::kGameLogin:
        return DoStartGameLogin(callback);
      case Chain::kChara:
        return DoStartCharaMake(callback);
    }
  }
  if (!steps_.empty()) {
    if (chain == Chain::kServiceLogin) LobbyTrace("STEPS is not empty!!");
    return false;
  }
  LobbyTrace(chain == Chain::kServiceLogin ? "doResetConnection(StartServiceLogin)" : "doResetConnection");
  stepIndex_ = 0;
  steps_.push_back(std::make_unique<InitOperationStep>(callback, parameters_, options_));
  steps_.push_back(
      std::make_unique<LobbyLoginOperationStep>(callback, chain == Chain::kLobbyLogin, loginName_));
  if (chain != Chain::kLobbyLogin) {
    steps_.push_back(std::make_unique<ServiceLoginOperationStep>(callback, chain == Chain::kServiceLogin));
  }
  if (chain == Chain::kGameLogin) steps_.push_back(std::make_unique<GameLoginOperationStep>(callback));
  if (chain == Chain::kChara) steps_.push_back(std::make_unique<LobbyCharaOperationStep>(charaCallback_));
  return steps_.front()->Execute(this);
}

bool LobbyClientMixin::StartOperation(std::unique_ptr<LobbyOperation> operation) {
  if (!IsConnected() || RemoveFinishedOperation()) return false;
  operation->requestId = ++requestCounter_;
  operations_.emplace(operation->requestId, std::move(operation));
  return true;
}

bool LobbyClientMixin::DoStartLobbyLogin(LobbyRequestCallback* callback) {
  return StartOperation(std::make_unique<LobbyLoginOperation>(*this, kLobbyRequestTimeOut, callback));
}
bool LobbyClientMixin::DoStartServiceLogin(LobbyRequestCallback* callback) {
  return StartOperation(std::make_unique<ServiceLoginOperation>(*this, kLobbyRequestTimeOut, callback));
}
bool LobbyClientMixin::DoStartGameLogin(LobbyRequestCallback* callback) {
  if (!IsConnected()) return false;
  if (pendingGameLogin_ != nullptr) gameLoginParam_ = std::move(pendingGameLogin_);
  return StartOperation(std::make_unique<GameLoginOperation>(*this, kLobbyRequestTimeOut, callback));
}
bool LobbyClientMixin::DoStartCharaMake(LobbyRequestCallback* callback) {
  return StartOperation(std::make_unique<CharaMakeOperation>(*this, kLobbyRequestTimeOut, callback));
}

bool LobbyClientMixin::RemoveFinishedOperation() {
  for (auto it = operations_.begin(); it != operations_.end(); ++it) {
    if (it->second->state == kOperationFinished) {
      LobbyTrace("Remove Operation");
      for (auto h = replyHandlers_.begin(); h != replyHandlers_.end();) {
        h = h->second == it->second.get() ? replyHandlers_.erase(h) : std::next(h);
      }
      operations_.erase(it);
      break;
    }
  }
  return !operations_.empty();
}

bool LobbyClientMixin::CloseLobbyConnection() {
  if (connection_ != nullptr) {
    LobbyTrace("CloseLobbyConnection");
    connection_.reset();
  }
  return true;
}

void LobbyClientMixin::ClearSteps() {
  steps_.clear();
  stepIndex_ = 0;
}

void LobbyClientMixin::Update() {
  if (!steps_.empty()) {
    if (stepIndex_ < steps_.size()) {
      if (steps_[stepIndex_]->IsDone()) {
        ++stepIndex_;
        if (stepIndex_ < steps_.size()) {
          steps_[stepIndex_]->Execute(this);
        } else {
          LobbyTrace("===== Clear STEPS");
          ClearSteps();
        }
      }
    } else {
      LobbyTrace("===== Clear STEPS");
      ClearSteps();
    }
  }
  if (connection_ == nullptr) return;

  RemoveFinishedOperation();
  if (connection_->IsChannelReady()) {
    for (auto& [id, operation] : operations_) {
      if (operation->state != kOperationToSend) continue;
      std::uint16_t expected = kNoReplyOpcode;
      if (!operation->Send(expected)) {
        operation->state = kOperationFinished;
        continue;
      }
      if (expected != kNoReplyOpcode) replyHandlers_[expected] = operation.get();
      operation->state = kOperationAwaiting;
      operation->sendStamp = LobbySecondsNow();
    }
  }
  PumpReplies();
  if (connection_ == nullptr) return;

  // Time-outs and progress; the first handler no longer waiting is dropped.
  for (auto it = replyHandlers_.begin(); it != replyHandlers_.end(); ++it) {
    LobbyOperation* operation = it->second;
    if (operation->state == kOperationAwaiting) {
      if (LobbySecondsNow() - operation->sendStamp > operation->GetTimeOut()) {
        const LobbyErrorInfo error = LobbyErrorInfo::TimeOut();
        operation->state = kOperationFinished;
        if (operation->GetCallback() != nullptr) operation->GetCallback()->onError(&error);
      } else if (operation->GetCallback() != nullptr) {
        operation->GetCallback()->onProgress(0);
      }
    }
    if (operation->state != kOperationAwaiting) {
      LobbyTrace("Remove Reply Handler[NULL]");
      replyHandlers_.erase(it);
      break;
    }
  }

  if (pendingConnect_ != nullptr) {
    LobbyRequestCallback* callback = pendingConnect_;
    if (IsConnected()) {
      pendingConnect_ = nullptr;
      callback->onConnect(LobbyConnectResult{});
    } else if (LobbySecondsNow() - connectStamp_ <= kLobbyConnectTimeOut) {
      callback->onProgress(0);
    } else {
      pendingConnect_ = nullptr;
      const LobbyErrorInfo error = LobbyErrorInfo::TimeOut();
      callback->onError(&error);
      CloseLobbyConnection();
      ClearSteps();
    }
  }
}

void LobbyClientMixin::PumpReplies() {
  connection_->Update();
  LobbyProtoChannel::DownHolder holder;
  if (!connection_->Receive(holder)) return;
  LobbyTrace("Pop Packet");
  const auto* buffer = holder.Get();
  const std::uint32_t length = buffer->GetLength();
  if (length < Component::Network::IpcChannel::kMessageHeaderSize) {
    holder.Release();
    return;
  }
  const std::uint8_t* payload = buffer->GetBytes() + Component::Network::IpcChannel::kMessageHeaderSize;
  const std::uint32_t payloadLength = length - Component::Network::IpcChannel::kMessageHeaderSize;
  const std::uint16_t opcode = Component::Network::IpcChannel::MessageOpcode(buffer->GetBytes(), length);
  DispatchReply(opcode, payload, payloadLength);
  holder.Release();
}

void LobbyClientMixin::AwaitReply(std::unique_ptr<LobbyOperation> operation, std::uint16_t replyOpcode) {
  operation->requestId = ++requestCounter_;
  operation->state = kOperationAwaiting;
  operation->sendStamp = LobbySecondsNow();
  replyHandlers_[replyOpcode] = operation.get();
  operations_[operation->requestId] = std::move(operation);
}

void LobbyClientMixin::DispatchReply(std::uint16_t opcode, const std::uint8_t* payload,
                                     std::uint32_t payloadLength) {
  const auto registered = replyHandlers_.find(opcode);
  if (registered != replyHandlers_.end()) {
    LobbyTrace("Get Reply Handler");
    LobbyOperation* operation = registered->second;
    if (operation->state == kOperationAwaiting) {
      if (!operation->OnReply(opcode, payload, payloadLength) && operation->state == kOperationAwaiting) {
        operation->state = kOperationFinished;
      }
    }
    if (operation->state != kOperationAwaiting) {
      LobbyTrace("Remove Reply Handler[onPKT]");
      replyHandlers_.erase(registered);
    }
    return;
  }
  for (auto it = replyHandlers_.begin(); it != replyHandlers_.end(); ++it) {
    LobbyOperation* operation = it->second;
    if (operation->state != kOperationAwaiting) continue;
    std::printf("Try to %u\n", it->first);
    bool accepted = false;
    if (opcode == kLobbyNoticeOpcode) {
      accepted = operation->OnNotice(payload, payloadLength);
    } else {
      accepted = !operation->OnReply(opcode, payload, payloadLength);
      if (accepted && operation->state == kOperationAwaiting) operation->state = kOperationFinished;
    }
    if (!accepted) continue;
    if (operation->state != kOperationAwaiting) {
      LobbyTrace("Remove Reply Handler [Notice/Abort]");
      replyHandlers_.erase(it);
    }
    break;
  }
}

void LobbyClientMixin::OnLobbyLoginReply(const std::uint8_t* payload, std::uint32_t length) {
  lobbyResult_ = payload[10];
  gameLoginFlag_ = payload[11];
  if (payload[8] < 2) lobbyList_.clear();
  const std::uint32_t count = EntriesHeld(payload, length, kLobbyEntrySize, kLobbyListPlaces);
  for (std::uint32_t i = 0; i < count; ++i) {
    LobbyRecord record;
    std::memcpy(record.bytes.data(), payload + kListEntriesOffset + i * kLobbyEntrySize, kLobbyEntrySize);
    lobbyList_.push_back(record);
  }
}

bool LobbyClientMixin::OnServiceLoginReply(const std::uint8_t* payload, std::uint32_t length) {
  const std::uint8_t flag = payload[8];
  if (flag < 2) characterList_.clear();
  const std::uint32_t count = EntriesHeld(payload, length, CharacterRecord::kEntrySize, kCharacterPlaces);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = payload + kListEntriesOffset + i * CharacterRecord::kEntrySize;
    const std::uint8_t index = entry[8] & CharacterRecord::kIndexMask;
    auto existing = std::find_if(characterList_.begin(), characterList_.end(),
                                 [&](const CharacterRecord& record) { return record.GetIndex() == index; });
    if (existing != characterList_.end()) {
      const char* text = reinterpret_cast<const char*>(entry + CharacterRecord::kTextOffset);
      const std::size_t textLength =
          strnlen(text, CharacterRecord::kEntrySize - CharacterRecord::kTextOffset);
      if (existing->AppendText(text, textLength) != textLength)
        LobbyTrace("Character text cut at the record's end");
      continue;
    }
    characterList_.push_back(CharacterRecord::FromEntry(entry));
    if ((entry[8] & CharacterRecord::kFlagBits) != 0) {
      for (auto& record : characterList_) record.bytes[8] &= CharacterRecord::kIndexMask;
    }
  }
  return (flag & 1) == 0;
}

void LobbyClientMixin::OnCharaReply(std::int32_t kind, const std::uint8_t* payload, std::uint32_t length) {
  characterResult_.clear();
  const std::uint32_t count = EntriesHeld(payload, length, CharacterRecord::kEntrySize, kCharacterPlaces);
  for (std::uint32_t i = 0; i < count; ++i) {
    const CharacterRecord record =
        CharacterRecord::FromEntry(payload + kListEntriesOffset + i * CharacterRecord::kEntrySize);
    if (kind == kCharaMake) {
      const std::uint32_t index = record.GetIndexByte();
      if (index < characterList_.size()) {
        if (record.GetFirstWord() == characterList_[index].GetFirstWord()) {
          std::printf("REPLACE CHRINDEX %u for MAKECHR\n", index);
          characterList_[index] = record;
        } else {
          std::printf("INVALID PLAYERID %u and %u for MAKECHR\n", record.GetFirstWord(),
                      characterList_[index].GetFirstWord());
        }
      } else {
        std::printf("INVALID CHRINDEX %u for MAKECHR\n", index);
      }
      std::printf("MAKECHR[pid] = %u\nMAKECHR[cid] = %u\nMAKECHR[tkt] = <hidden>\n", record.GetFirstWord(),
                  record.GetCharacterId());
    }
    characterResult_.push_back(record);
  }
  std::fflush(stdout);
}

void LobbyClientMixin::OnGameLoginReply(const std::uint8_t* payload, std::uint32_t /*length*/) {
  gameServer_.ticketId = LoadAt<std::uint32_t>(payload, 8);
  // The ticket is a credential: not traced.
  LobbyTrace("onGameLongReply(pRepl->ticketId=<hidden>)");
  gameServer_.host = FieldText(payload + 88, 32);
  gameServer_.port = LoadAt<std::uint16_t>(payload, 86);
  gameServer_.text1 = FieldText(payload + 20, 64);
  gameServer_.text2 = FieldText(payload + 120, 32);
}

void LobbyClientMixin::onSuccessfulLobbyLogin(LobbyRequestCallback* callback) {
  LobbyTrace("LobbyClientMixin::onSuccessfulLobbyLogin:");
  if (connection_ == nullptr) {
    LobbyTrace("NO");
    return;
  }
  LobbyTrace("OK");
  connection_->SetState(kLobbyLoggedIn);
  if (callback == nullptr) return;
  const std::uint32_t result = lobbyResult_;
  callback->onLobbyList(lobbyList_);
  callback->onLobbyLogin(lobbyList_, &result);
}

void LobbyClientMixin::onSuccessfulServiceLogin(LobbyRequestCallback* callback) {
  LobbyTrace("LobbyClientMixin::onSuccessfulServiceLogin:");
  if (connection_ == nullptr) {
    LobbyTrace("NO");
    return;
  }
  LobbyTrace("OK");
  if (callback != nullptr) callback->onServiceLogin(characterList_);
}

void LobbyClientMixin::onSuccessfulGameLogin(LobbyRequestCallback* callback) {
  LobbyTrace("LobbyClientMixin::onSuccessfulGameLogin:");
  if (connection_ == nullptr) {
    LobbyTrace("NO");
    return;
  }
  LobbyTrace("OK - ");
  if (callback == nullptr) return;
  callback->onGameServer(&gameServer_);
  callback->onGameLogin(0);
}

void LobbyClientMixin::onSuccessfulCharaMake(std::int32_t kind, LobbyRequestCallback* callback) {
  LobbyTrace("LobbyClientMixin::onSuccessfulCharaMake:");
  if (connection_ == nullptr) {
    LobbyTrace("NO");
    return;
  }
  LobbyTrace("OK");
  if (callback == nullptr) {
    LobbyTrace("CALLBACK is NULL");
    return;
  }
  if (kind == kCharaReserveName) {
    LobbyTrace("CALL onReserveCharacterName");
    callback->onReserveCharacterName(characterResult_);
  } else if (kind == kCharaMake) {
    LobbyTrace("CALL onMakeCharacter");
    callback->onMakeCharacter(characterResult_);
  } else if (kind == kCharaDeleteName) {
    LobbyTrace("CALL onDeleteCharacterName");
    callback->onDeleteCharacterName(characterResult_);
  }
}

}  // namespace Application::Network::LobbyClient
