// options_ini.h -- "options.ini" beside the data file applied to the modules
// it steers: input, the file layer, sound and the platform section "Mac".
#pragma once

class IniFile;

// Applies section "Mac": name and versions, orientations, debug and trace.
void Platform_Setup(IniFile* ini);
// Applies "options.ini" in order: input, file layer, sound, platform.
void GameOptions_ApplyIni(IniFile* ini);
