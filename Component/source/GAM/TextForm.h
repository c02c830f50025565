#pragma once

// The one-line, JSON-like text of a parameter or a record: class name, class
// id and one entry per parameter with its name, index, type name and value.
// Names and string values are written byte for byte, unescaped: the text is
// for logs and inspection and nothing parses it back.

#include <ostream>

#include "Component/source/GAM/Parameter.h"
#include "yorb/Misc/Utf8StringBasicStream.h"

namespace Component::GAM {

void AppendRecordText(Yorb::Misc::Utf8String& out, const ParameterBase& record);

std::ostream& operator<<(std::ostream& stream, const ParameterBase& parameter);
Yorb::Misc::Utf8StringStream& operator<<(Yorb::Misc::Utf8StringStream& stream,
                                         const ParameterBase& parameter);

}  // namespace Component::GAM
