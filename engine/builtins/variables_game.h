// variables_game.h -- getters and setters of the global built-in variables:
// the running script's arguments, constants, game identity and folders,
// input, score/lives/health, time, event and error state, and the few
// global values registered among the per-instance rows.
#pragma once

#include "engine/builtins/variables_access.h"

// Arguments: argument[i] and argument0 ... argument15 (K fixed per row).
BUILTIN_VARIABLE(GV_ArgumentRelative);
BUILTIN_VARIABLE(GV_Argument); BUILTIN_VARIABLE(SV_Argument);
template <int K> BUILTIN_VARIABLE(GV_ArgumentK);
template <int K> BUILTIN_VARIABLE(SV_ArgumentK);
BUILTIN_VARIABLE(GV_ArgumentCount);
BUILTIN_VARIABLE(GV_DebugMode);
BUILTIN_VARIABLE(GV_PointerInvalid);
BUILTIN_VARIABLE(GV_PointerNull);
BUILTIN_VARIABLE(GV_Undefined);
// Score, lives, health.
BUILTIN_VARIABLE(GV_Score); BUILTIN_VARIABLE(SV_Score);
BUILTIN_VARIABLE(GV_Lives); BUILTIN_VARIABLE(SV_Lives);
BUILTIN_VARIABLE(GV_Health); BUILTIN_VARIABLE(SV_Health);
// Identity and folders.
BUILTIN_VARIABLE(GV_GameId);
BUILTIN_VARIABLE(GV_GameGuid);
BUILTIN_VARIABLE(GV_GameDisplayName);
BUILTIN_VARIABLE(GV_GameProjectName);
BUILTIN_VARIABLE(GV_SaveDirectory);
BUILTIN_VARIABLE(GV_WorkingDirectory);
BUILTIN_VARIABLE(GV_TempDirectory);
BUILTIN_VARIABLE(GV_ProgramDirectory);
// Input.
BUILTIN_VARIABLE(GV_MouseX);
BUILTIN_VARIABLE(GV_MouseY);
BUILTIN_VARIABLE(GV_MouseButton); BUILTIN_VARIABLE(SV_MouseButton);
BUILTIN_VARIABLE(GV_MouseLastButton); BUILTIN_VARIABLE(SV_MouseLastButton);
BUILTIN_VARIABLE(GV_KeyboardKey); BUILTIN_VARIABLE(SV_KeyboardKey);
BUILTIN_VARIABLE(GV_KeyboardLastKey); BUILTIN_VARIABLE(SV_KeyboardLastKey);
BUILTIN_VARIABLE(GV_KeyboardLastChar); BUILTIN_VARIABLE(SV_KeyboardLastChar);
BUILTIN_VARIABLE(GV_KeyboardString); BUILTIN_VARIABLE(SV_KeyboardString);
BUILTIN_VARIABLE(GV_CursorSprite); BUILTIN_VARIABLE(SV_CursorSprite);
BUILTIN_VARIABLE(GV_ShowScore); BUILTIN_VARIABLE(SV_ShowScore);
BUILTIN_VARIABLE(GV_ShowLives); BUILTIN_VARIABLE(SV_ShowLives);
BUILTIN_VARIABLE(GV_ShowHealth); BUILTIN_VARIABLE(SV_ShowHealth);
BUILTIN_VARIABLE(GV_CaptionScore); BUILTIN_VARIABLE(SV_CaptionScore);
BUILTIN_VARIABLE(GV_CaptionLives); BUILTIN_VARIABLE(SV_CaptionLives);
BUILTIN_VARIABLE(GV_CaptionHealth); BUILTIN_VARIABLE(SV_CaptionHealth);
// Time.
BUILTIN_VARIABLE(GV_Fps);
BUILTIN_VARIABLE(GV_FpsReal);
BUILTIN_VARIABLE(GV_CurrentTime);
BUILTIN_VARIABLE(GV_CurrentYear);
BUILTIN_VARIABLE(GV_CurrentMonth);
BUILTIN_VARIABLE(GV_CurrentDay);
BUILTIN_VARIABLE(GV_CurrentWeekday);
BUILTIN_VARIABLE(GV_CurrentHour);
BUILTIN_VARIABLE(GV_CurrentMinute);
BUILTIN_VARIABLE(GV_CurrentSecond);
BUILTIN_VARIABLE(GV_DeltaTime);
// Events, errors and the rest.
BUILTIN_VARIABLE(GV_EventType);
BUILTIN_VARIABLE(GV_EventNumber);
BUILTIN_VARIABLE(GV_EventObject);
BUILTIN_VARIABLE(GV_EventAction);
BUILTIN_VARIABLE(GV_SecureMode);
BUILTIN_VARIABLE(GV_ErrorOccurred); BUILTIN_VARIABLE(SV_ErrorOccurred);
BUILTIN_VARIABLE(GV_ErrorLast); BUILTIN_VARIABLE(SV_ErrorLast);
BUILTIN_VARIABLE(GV_ApplicationSurface);
BUILTIN_VARIABLE(GV_FontTexturePageSize); BUILTIN_VARIABLE(SV_FontTexturePageSize);
BUILTIN_VARIABLE(GV_AsyncLoad);
BUILTIN_VARIABLE(GV_EventData);
BUILTIN_VARIABLE(GV_DisplayAA);
BUILTIN_VARIABLE(GV_WebGLEnabled);

// The event-data map of the gesture or skeleton-animation event being run,
// -1 outside one (set by whoever runs those events).
extern int g_EventDataMap;
// The available multisample levels of the display (set by the renderer).
extern int g_DisplayAALevels;

// Sets the working folder from the game file's path once, when the game
// loads and no folder is set yet: the path cut after its last "/" (or, when
// it has none, its last "\\"), printed on the start-up console.

