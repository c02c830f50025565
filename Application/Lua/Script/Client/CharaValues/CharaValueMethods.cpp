#include "Application/Lua/Script/Client/CharaValues/CharaValueMethods.h"

#include <memory>

#include "Application/Lua/Script/Client/CharaValues/BonusPoints.h"
#include "Component/source/Lua/ArrayView.h"

namespace Application::Lua::Script::Client::CharaValues {

namespace GE = Component::Lua::GameEngine;

namespace {

const GE::ParameterType* Type(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

// Runs a free function as a method: the control is not needed.
class FreeFunctionHolder : public GE::Functor::FunctionHolderInterface {
 public:
  explicit FreeFunctionHolder(void (*function)(const GE::ExecuteParameters&)) : function_(function) {}
  void Execute(GE::LuaObject*, const GE::ExecuteParameters& parameters) override { function_(parameters); }

 private:
  void (*function_)(const GE::ExecuteParameters&);
};

}  // namespace

// Fewer than 16 values give fewer words, so the results are a variable list.
void EncodeBonusPointMethod(const GE::ExecuteParameters& p) {
  GE::IntegerArrayView array = p.stack.GetIntegerArray(0);
  std::vector<std::int64_t> values(array.GetCount());
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = array.Get(i);
  for (const std::int32_t word : EncodeBonusPoints(values)) GE::ValueAppender::AppendInteger(p.results, word);
}

void DecodeBonusPointMethod(const GE::ExecuteParameters& p) {
  std::vector<std::int64_t> words;
  for (std::size_t i = 0; i < kBonusPointWords; ++i) words.push_back(p.arguments.GetInteger(i));
  const auto values = DecodeBonusPoints(words);
  GE::ValueAppender::AppendInteger(p.results, static_cast<std::int64_t>(values.size()));
  for (const std::int32_t value : values) GE::ValueAppender::AppendInteger(p.results, value);
}

void ContainsDamageAttributeMethod(const GE::ExecuteParameters& p) {
  // The third argument must be an int but does not change the answer.
  static_cast<void>(p.arguments.GetInteger(2));
  GE::ValueAppender::AppendBoolean(
      p.results, CharaValues::ContainsDamageAttribute(p.arguments.GetInteger(0), p.arguments.GetInteger(1)));
}

void RegisterCharaValueMethods(const GE::RegistrationContext& context) {
  const GE::ParameterType* integer = Type(GE::ParameterIndex::Integer);
  const GE::ParameterTypeList sevenWords(kBonusPointWords, integer);
  GE::AddMethod(context, "_containsDamageAttribute",
                std::make_unique<FreeFunctionHolder>(&ContainsDamageAttributeMethod),
                {integer, integer, integer}, {Type(GE::ParameterIndex::Boolean)});
  GE::AddMethod(context, "_encodeBonusPoint", std::make_unique<FreeFunctionHolder>(&EncodeBonusPointMethod),
                {Type(GE::ParameterIndex::IntegerArray)}, {Type(GE::ParameterIndex::Variable)});
  GE::AddMethod(context, "_decodeBonusPoint", std::make_unique<FreeFunctionHolder>(&DecodeBonusPointMethod),
                sevenWords, {Type(GE::ParameterIndex::IntegerArray)});
}

}  // namespace Application::Lua::Script::Client::CharaValues
