#pragma once

// The parameter objects callers hand to the lobby client: the login
// parameter, the character-operation parameter and the game-login parameter,
// each cloned by the client.

#include <cstdint>

#include "Application/Network/GameAttributeRecords.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Network::LobbyClient {

inline constexpr std::int32_t kScalarLoginParamKind = 2;

class LobbyLoginParam {
 public:
  explicit LobbyLoginParam(std::int32_t kind) : kind_(kind) {}
  virtual ~LobbyLoginParam() = default;
  virtual LobbyLoginParam* Clone() const = 0;
  std::int32_t GetKind() const { return kind_; }

 private:
  std::int32_t kind_;
};

template <class T, std::int32_t Kind>
class ScalarTypeLoginParam : public LobbyLoginParam {
 public:
  explicit ScalarTypeLoginParam(const T& value) : LobbyLoginParam(Kind), value_(value) {}
  LobbyLoginParam* Clone() const override { return new ScalarTypeLoginParam(*this); }
  const T& GetValue() const { return value_; }

 private:
  T value_;
};

using LoginTextParam = ScalarTypeLoginParam<Yorb::Misc::Utf8String, kScalarLoginParamKind>;

// Kinds of a character operation.
enum CharaOperationKind : std::int32_t {
  kCharaReserveName = 1,
  kCharaMake = 2,
  kCharaDeleteName = 4,
};

struct NormalPlayerCharacterParam_ {
  std::int32_t kind = 0;
  std::uint16_t firstNumber = 0;
  std::uint16_t reserved16 = 0;
  std::uint32_t secondNumber = 0;
  std::uint32_t fifth = 0;
  Yorb::Misc::Utf8String name;
  Yorb::Misc::Utf8String world;
  GameAttributeManager::Data::ClientSelectData select;
  GameAttributeManager::Data::Player player;
  GameAttributeManager::Data::ZoneInitData zone;
};

class CharaMakeParam {
 public:
  virtual ~CharaMakeParam() = default;
  virtual CharaMakeParam* Clone() const = 0;
};

template <class Record, std::int32_t Tag>
class CharaMakeParamTmpl : public CharaMakeParam {
 public:
  explicit CharaMakeParamTmpl(const Record& record) : record_(record) {}
  CharaMakeParam* Clone() const override { return new CharaMakeParamTmpl(*this); }
  const Record& Get() const { return record_; }

 private:
  std::int32_t tag_ = Tag;
  Record record_;
};

using CharacterOperationParam = CharaMakeParamTmpl<NormalPlayerCharacterParam_, 0>;

struct GameLoginRecord {
  std::uint16_t characterIndex = 0;
  std::uint16_t reserved16 = 0;
  std::uint32_t characterId = 0;
  std::uint32_t reserved32 = 0;
  Yorb::Misc::Utf8String text1;
  Yorb::Misc::Utf8String text2;
};

class GameLoginParam {
 public:
  virtual ~GameLoginParam() = default;
  virtual GameLoginParam* Clone() const = 0;
};

template <class Record, std::int32_t Tag>
class GameLoginParamTmpl : public GameLoginParam {
 public:
  explicit GameLoginParamTmpl(const Record& record) : record_(record) {}
  GameLoginParam* Clone() const override { return new GameLoginParamTmpl(*this); }
  const Record& Get() const { return record_; }

 private:
  std::int32_t tag_ = Tag;
  Record record_;
};

using CharacterGameLoginParam = GameLoginParamTmpl<GameLoginRecord, 0>;

}  // namespace Application::Network::LobbyClient
