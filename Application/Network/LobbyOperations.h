#pragma once

// One lobby request each, and the steps of a request chain.

#include <cstdint>

#include "Application/Network/LobbyClientMixin.h"

namespace Application::Network::LobbyClient {

class LobbyOperation {
 public:
  LobbyOperation(LobbyClientMixin& mixin, std::int64_t timeOut, LobbyRequestCallback* callback)
      : mixin_(mixin), timeOut_(timeOut), callback_(callback) {}
  virtual ~LobbyOperation();
  LobbyOperation(const LobbyOperation&) = delete;
  LobbyOperation& operator=(const LobbyOperation&) = delete;

  // Builds and sends the request; sets the reply opcode it waits for.
  virtual bool Send(std::uint16_t& expectedReply) = 0;
  // One reply; true while more replies are expected.
  virtual bool OnReply(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t length) = 0;
  // An error notice; true when it was this request's.
  virtual bool OnNotice(const std::uint8_t* payload, std::uint32_t length);
  virtual bool IsQuery() const { return false; }

  // A reply of another opcode, or one too short for its layout, ends the
  // request with an error so that the next request can start.
  bool RefuseReply(std::uint16_t opcode);

  std::uint32_t requestId = 0;
  std::uint32_t state = kOperationToSend;
  std::int64_t sendStamp = 0;
  std::int64_t GetTimeOut() const { return timeOut_; }
  LobbyRequestCallback* GetCallback() const { return callback_; }

 protected:
  LobbyClientMixin& mixin_;

 private:
  std::int64_t timeOut_;
  LobbyRequestCallback* callback_;
};

class LobbyLoginOperation : public LobbyOperation {
 public:
  using LobbyOperation::LobbyOperation;
  bool Send(std::uint16_t& expectedReply) override;
  bool OnReply(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t length) override;
};

class ServiceLoginOperation : public LobbyOperation {
 public:
  using LobbyOperation::LobbyOperation;
  bool Send(std::uint16_t& expectedReply) override;
  bool OnReply(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t length) override;
};

class CharaMakeOperation : public LobbyOperation {
 public:
  using LobbyOperation::LobbyOperation;
  bool Send(std::uint16_t& expectedReply) override;
  bool OnReply(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t length) override;
};

class GameLoginOperation : public LobbyOperation {
 public:
  using LobbyOperation::LobbyOperation;
  bool Send(std::uint16_t& expectedReply) override;
  bool OnReply(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t length) override;
};

// A step of a request chain: a callback that forwards progress and errors to
// the user and marks itself done when its own request succeeded.
class LobbyClientMixin::OperationStep : public LobbyRequestCallback {
 public:
  OperationStep(int number, LobbyRequestCallback* user, bool final)
      : number_(number), user_(user), final_(final) {}
  void onProgress(int value) override {
    if (user_ != nullptr) user_->onProgress(value);
  }
  void onError(const LobbyErrorInfo* error) override {
    if (user_ != nullptr) user_->onError(error);
  }
  virtual bool Execute(LobbyClientMixin* mixin) = 0;
  bool IsDone() const { return done_; }
  int GetNumber() const { return number_; }

 protected:
  // The request's callback: the user's for the final step (done at once), the step itself otherwise.
  LobbyRequestCallback* RequestCallback() {
    if (!final_) return this;
    done_ = true;
    return user_;
  }
  void MarkDone() { done_ = true; }
  LobbyRequestCallback* GetUser() const { return user_; }

 private:
  int number_;
  LobbyRequestCallback* user_;
  bool final_;
  bool done_ = false;
};

class InitOperationStep : public LobbyClientMixin::OperationStep {
 public:
  InitOperationStep(LobbyRequestCallback* user,
                    const LobbyProtoChannel::LobbyConnectionParameters& parameters,
                    const std::uint8_t options[2])
      : OperationStep(0, user, false), parameters_(parameters), options_{options[0], options[1]} {}
  void onConnect(const LobbyConnectResult& result) override;
  bool Execute(LobbyClientMixin* mixin) override;

 private:
  LobbyProtoChannel::LobbyConnectionParameters parameters_;
  std::uint8_t options_[2];
};

class LobbyLoginOperationStep : public LobbyClientMixin::OperationStep {
 public:
  LobbyLoginOperationStep(LobbyRequestCallback* user, bool final, const Yorb::Misc::Utf8String& name)
      : OperationStep(1, user, final), name_(name) {}
  void onLobbyLogin(const LobbyList& list, const std::uint32_t* result) override;
  bool Execute(LobbyClientMixin* mixin) override;

 private:
  Yorb::Misc::Utf8String name_;
};

class ServiceLoginOperationStep : public LobbyClientMixin::OperationStep {
 public:
  ServiceLoginOperationStep(LobbyRequestCallback* user, bool final) : OperationStep(2, user, final) {}
  void onServiceLogin(const CharacterList& characters) override;
  bool Execute(LobbyClientMixin* mixin) override;
};

class GameLoginOperationStep : public LobbyClientMixin::OperationStep {
 public:
  explicit GameLoginOperationStep(LobbyRequestCallback* user) : OperationStep(3, user, true) {}
  void onGameLogin(int value) override;
  bool Execute(LobbyClientMixin* mixin) override;
};

class LobbyCharaOperationStep : public LobbyClientMixin::OperationStep {
 public:
  explicit LobbyCharaOperationStep(LobbyRequestCallback* user) : OperationStep(3, user, true) {}
  bool Execute(LobbyClientMixin* mixin) override;
};

}  // namespace Application::Network::LobbyClient
