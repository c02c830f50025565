#pragma once

// Moves one screen-environment parameter set between a screen-environment
// layout object and the renderer's post-effect record. Reading follows the
// object's data version and record flags (older layouts lack the later
// blocks and fields); writing goes through the object's setters, so the
// layout image changes in place for every user of it.

#include "src/Fw/Graphics/PostEffectParameter.h"
#include "src/Lay/Library/Kinds/ScreenEnvKind.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Fw::Utils {

using PostEffectParameter = ::YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectParameter;
using ScreenEnvBaseObject = ::YORB::Ulka::Engine::Lay::Parvel::Layout::ScreenEnvBaseObject;

// The record is reset to its defaults first; a group the object lacks (or
// its version does not have) keeps them. Direction and fog tables longer
// than the record's eight entries are cut to eight.
void ReadScreenEnvParameters(PostEffectParameter& record, const ScreenEnvBaseObject& env);

// The latitude, glare, depth-of-field, shadow, colour-correction, blur and
// volumetric-light groups the object has, whatever its version; the glare
// direction table, the values read only from later versions, the fog, table
// and plane groups are not written.
void WriteScreenEnvParameters(ScreenEnvBaseObject& env, const PostEffectParameter& record);

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Fw::Utils
