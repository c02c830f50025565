#include "src/Cut/Scheduler/BlockInstance.h"

#include "src/Cut/Scheduler/CutDataFormat.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

bool Connection::Holds(const IValueClipLookup& clips) const {
  // Conditions were all placed when the runtime data was built; a missing
  // one (never expected) does not hold.
  return CombineConditions(GetMode(), GetConditionCount(), [&](int i) {
    const Condition* condition = conditions_.Get(i);
    return condition != nullptr && condition->Holds(clips);
  });
}

int BlockInstance::ChooseNext(const IValueClipLookup& clips) const {
  if (GetConnectionCount() == 0) return kNoNext;
  for (std::uint32_t i = 0; i < GetConnectionCount(); ++i) {
    const Connection* connection = connections_.Get(i);
    if (connection != nullptr && connection->Holds(clips)) return connection->GetTarget();
  }
  return 0;
}

void ConnectionDataIterator::Next() {
  if (!IsValid()) return;
  ConditionDataIterator conditions(current_ + CutData::kConnectionSize, current_[1]);
  while (conditions.IsValid()) conditions.Next();
  current_ = conditions.GetPosition();
  --left_;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
