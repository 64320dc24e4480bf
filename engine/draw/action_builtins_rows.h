// action_builtins_rows.h -- what the two files of the action family share:
// the sound, drawing, particle and window actions the media file defines,
// handed to the registration, and the helpers both use.
#pragma once

#include <string>

#include "engine/core/function_table.h"

struct ActionRoutines {
  TRoutine sound, endSound, ifSound;
  TRoutine replaceSprite, replaceSound, replaceBackground;
  TRoutine drawVariable, drawScore, drawLife, drawLifeImages, drawHealth;
  TRoutine partSystCreate, partSystDestroy, partSystClear;
  TRoutine partTypeCreateOld, partTypeCreate, partTypeColor, partTypeLife, partTypeSpeed, partTypeGravity,
      partTypeSecondary;
  TRoutine partEmitCreate, partEmitDestroy, partEmitBurst, partEmitStream;
  TRoutine cdPlay, cdStop, cdPause, cdResume, cdPresent, cdPlaying;
  TRoutine setCursor, webpage;
  TRoutine drawSprite, drawBackground, drawText, drawTextTransformed, drawRectangle, drawGradientHor,
      drawGradientVert, drawEllipse, drawEllipseGradient, drawLine, drawArrow;
  TRoutine color, font, fullScreen, snapshot, effect;
};
ActionRoutines ActionMedia_Routines();

namespace action_detail {
// The relative flag of the running event.
bool Relative();
// A value's text form with "#" as a line break (first-generation data).
std::string ActionText(const RValue* value);
}  // namespace action_detail
