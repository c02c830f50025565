#pragma once

#include <cstdint>
#include <initializer_list>

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

class PacketSender;

// Builds a packet of a name and 32-bit values and sends it (nothing without
// a sender); the result of the send is not looked at.
void SendValues(const PacketSender* sender, const char* name, std::initializer_list<std::uint32_t> values);

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
