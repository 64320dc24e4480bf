// game_options.h -- the game options of the data file's "OPTN" chunk (window,
// keys, loading screen, error handling, constants), and the platform section
// "Mac" of "options.ini" (display name, version, orientations, debug, trace).
#pragma once

#include <cstdint>

class IniFile;
struct DataChunk;

// Options with their start values (Option_Init). option_displayerrors is the
// error settings' flag (engine/app/command_line.h); option_aborterrors is too.
extern bool option_fullscreen;
extern bool option_interpolate;
extern bool option_noborder;
extern bool option_showcursor;
extern int option_scale;
extern bool option_sizeable;
extern bool option_stayontop;
extern uint32_t option_windowcolor;  // 0x00BBGGRR
extern bool option_changeresolution;
extern int option_colordepth;
extern int option_resolution;
extern int option_frequency;
extern bool option_nobuttons;
extern int option_sync_vertex;
extern bool option_screenkey;
extern bool option_helpkey;
extern bool option_quitkey;
extern bool option_savekey;
extern bool option_screenshotkey;
extern bool option_closeesc;
extern int option_priority;
extern bool option_showprogress;
extern bool option_loadtransparent;
extern int option_loadalpha;
extern bool option_scaleprogress;
extern bool option_writeerrors;
extern bool& option_aborterrors;
extern bool option_variableerrors;
// Set only by "OPTN".
extern bool option_freeze;
extern bool option_use_front_touch;
extern bool option_use_rear_touch;
extern bool option_use_fast_collision;
extern bool option_fast_collision_compatibility;
extern const uint8_t* option_WADloadimage;  // the loading image in the data image, or null
extern bool option_CreationEventOrder;
// The game's constants in file order: owned copies of names and value texts.
extern int option_const_numb;
extern char** option_const_name;
extern char** option_const_val;
// From the constants "VersionMajor" and "VersionMinor".
extern int g_GameVersionMajor;
extern int g_GameVersionMinor;

// Section "Mac" of "options.ini": owned copies (null when not given), the
// version numbers of the About panel and the allowed orientations.
extern char* g_pOptionsDisplayName;
extern char* g_pOptionsCopyright;
extern int g_OptionsMajorVersion;
extern int g_OptionsMinorVersion;
extern int g_OptionsBuildVersion;
extern bool g_OrientLandscape;
extern bool g_OrientLandscapeFlipped;
extern bool g_OrientPortrait;
extern bool g_OrientPortraitFlipped;

// What the options hand to the modules above them; null entries are skipped.
// Start-up fills windowColour and drawColour (engine/app/wiring.cpp) and initialDrawColour (engine/app/room_switch.cpp);
// it leaves null:
//   restrictOrientation: a desktop window has no screen orientation to restrict
struct GameOptionsHooks {
  void (*windowColour)(uint32_t colour);  // the colour outside the views
  void (*drawColour)(uint32_t colour);         // sets the draw colour now
  void (*initialDrawColour)(uint32_t colour);  // the draw colour a game starts with
  void (*restrictOrientation)(bool landscape, bool portrait, bool landscapeFlipped, bool portraitFlipped);
};
extern GameOptionsHooks g_GameOptionsHooks;

// Start values of every option; forgets the constants.
void Option_Init();
// Reads "OPTN" (current form with a negative first word, or the older form);
// false only for a current form whose form version is not 2, which is
// ignored. A record cut short changes nothing and fails the chunk.
bool Option_Load(DataChunk& chunk);
void Option_Quit();

// Reads the name, copyright and version numbers of section "Mac" of
// "options.ini".
void Platform_SetupM(IniFile* ini);
// "True" is true, "False" false, anything else true when its decimal value
// is not 0.
bool Option_ParseBool(const char* text);

// Registers the readers of "OPTN" and "LANG".
void GameOptions_RegisterChunks();

// Set-up hooks without callers, and the copy of one key between documents.
void Facebook_Setup();
void Misc_Setup();
void OverwriteGameINI();
void OverwriteGameINIKey(IniFile* target, IniFile* source, const char* section, const char* key);
