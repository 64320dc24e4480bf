// highscore.h -- the table of the ten best scores with their players' names,
// kept in "hiscore.dat" in the save area, and its display settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/rvalue.h"

constexpr int kHighScoreCount = 10;

struct HighScoreEntry {
  char* name;     // memory-manager text, or null for no name
  int32_t score;
};

extern HighScoreEntry g_hiScores[kHighScoreCount];  // place 1 first
extern bool g_HighScore_Changed;                    // written at shutdown when set
extern int newind;                                  // 0-based place of the last addition
extern const char* g_pHiScoreFilename;              // "hiscore.dat"

// Display settings kept for the highscore built-ins (texts are shared strings,
// colours 0x00BBGGRR).
extern RValue HighScore_Caption;
extern RValue HighScore_Nobody;
extern RValue HighScore_Esc;
extern RValue HighScore_Fontname;
extern int HighScore_Fontsize;
extern bool HighScore_Border;
extern int HighScore_Background;
extern uint32_t HighScore_BackColor;
extern uint32_t HighScore_Color1;
extern uint32_t HighScore_Color2;

void INITIALIZE_Score();
// Every place gets the "nobody" name and score 0; the changed mark stays.
void HighScore_Clear();
// Inserts above the first place with a strictly smaller score.
void HighScore_Add(const char* name, int score);
// Place 1-10; outside that range the score is 0 and the name none.
int HighScore_Value(int place);
void HighScore_Name(const char*& out, int place);
void HighScore_Show(int);
// Reads "hiscore.dat" from the save area; clears the changed mark.
void HighScore_InitLoad();
// Writes the file when the table changed; clears the mark. False when a
// changed table could not be written (the failure is reported).
bool HighScore_Save();
void FINALIZE_Score();

// The file's bytes for the current table.
std::vector<uint8_t> HighScore_Encode();
// Reads such bytes into the table: false, table unchanged, for bytes that are
// not a highscore file; otherwise the entries in order until one does not fit
// the stored length or has a name longer than 256 bytes (that one and the
// rest keep their values).
bool HighScore_Decode(const uint8_t* data, size_t length);

struct Run_Score {
  static void Create();
};
