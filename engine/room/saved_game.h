// saved_game.h -- saved games: the whole running state (run globals, global
// variables, cameras, every live room with its instances, virtual keys)
// written into a buffer or a save-area file, and a load queued for the start
// of the next step. A load reads the whole stream into fresh objects first
// and replaces the running state only when every item was read; a damaged
// stream changes nothing but the stored version and warns on the debug
// console.
#pragma once

class IBuffer;

constexpr int kSaveGameVersion = 851;

// Writes the stream at the buffer's cursor; false when the id names no
// buffer or the running state cannot be saved.
bool Command_SaveGame(int buffer);
// Writes the stream to the save-area file of that name, replacing it whole:
// false (with a warning, the old file kept) when it cannot be written.
bool Command_SaveGame(const char* name);
// Queues a script's buffer for loading at the next step; false (with a
// warning) when there is no such buffer or a file load is queued.
bool Command_LoadGame(int buffer);
// Reads a saved game from a file (save area, then bundle) and queues it.
void Command_LoadGame(const char* name);
// Carries out a queued load; false when nothing was queued or the stream was
// refused.
bool Check_LoadGameState();
// The version read by the last load.
int Get_SaveGameVersion();
// Forgets a queued load (the game ends).
void SavedGame_Clear();
