// highscore.cpp -- the ten-place highscore table: insertion, queries, the
// "hiscore.dat" reader (bounded by the bytes it was given) and writer.
#include "engine/core/byte_order.h"
#include "engine/data/highscore.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/data/load_save.h"
#include "engine/data/save_paths.h"

// Keeps the score table in memory, sorted from the highest score down by the way new scores are
// inserted, and moves it to and from a padded binary format. Each entry owns its name text, or
// holds null. Start-up fills the table with placeholders, and loading then overwrites the places
// the file supplies. An accepted score sets a changed mark; saving writes only while that mark is
// set, and shutdown saves before it releases the names.
HighScoreEntry g_hiScores[kHighScoreCount] = {};
bool g_HighScore_Changed = false;
// Zero-based index of the last inserted score, while HighScore_Value and HighScore_Name count
// places from 1.
int newind = 0;
const char* g_pHiScoreFilename = "hiscore.dat";

RValue HighScore_Caption = {};
RValue HighScore_Nobody = {};
RValue HighScore_Esc = {};
RValue HighScore_Fontname = {};
int HighScore_Fontsize = 12;
bool HighScore_Border = true;
int HighScore_Background = -1;
uint32_t HighScore_BackColor = 0x00F0FBFF;
uint32_t HighScore_Color1 = 0x000000FF;
uint32_t HighScore_Color2 = 0;

namespace {

constexpr uint8_t kMagic[4] = {'H', 'I', 'S', 'C'};
constexpr uint32_t kLongestName = 256;
constexpr uint8_t kPadding = 0xF0;

// Copies exactly n bytes and adds the terminator itself, so the source may be an unterminated name
// inside the file's bytes.
char* CopyText(const char* text, size_t n) {
  char* copy = static_cast<char*>(MEM_ALLOC(n + 1));
  memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}

// Takes ownership of name and frees the old text first, so name must not be the pointer the entry
// already holds.
void SetName(HighScoreEntry& e, char* name) {
  MEM_FREE(e.name);
  e.name = name;
}

// The text still belongs to HighScore_Nobody and is good only until that value is replaced; a
// value that is not a string gives "".
const char* NobodyText() {
  const char* text = RValue_Kind(&HighScore_Nobody) == VALUE_STRING && HighScore_Nobody.pRefString
                         ? HighScore_Nobody.pRefString->m_thing
                         : nullptr;
  return text ? text : "";
}


// Replaces a display text, releasing the one it held.
void SetText(RValue* v, const char* text) {
  FREE_RValue(v);
  QXSetString(v, text);
}

std::string FilePath() { return std::string(sysGetSavePrePend()) + g_pHiScoreFilename; }

}  // namespace

void INITIALIZE_Score() {
  SetText(&HighScore_Caption, "Top Ten Players");
  SetText(&HighScore_Nobody, "<nobody>");
  SetText(&HighScore_Esc, "press <Escape> to close");
  SetText(&HighScore_Fontname, "Times New Roman");
  HighScore_Fontsize = 12;
  HighScore_Border = true;
  HighScore_Background = -1;
  HighScore_BackColor = 0x00F0FBFF;
  HighScore_Color1 = 0x000000FF;
  HighScore_Color2 = 0;
  // Has to come after HighScore_Nobody is set, because clearing copies that text into the places.
  HighScore_Clear();
}

void HighScore_Clear() {
  const char* nobody = NobodyText();
  for (HighScoreEntry& e : g_hiScores) {
    SetName(e, CopyText(nobody, strlen(nobody)));
    e.score = 0;
  }
}

void HighScore_Add(const char* name, int score) {
  int place = 0;
  while (place < kHighScoreCount && g_hiScores[place].score >= score) ++place;
  // A score that beats none of the ten leaves the table and the changed mark alone. Equal scores
  // are passed over above, so with 90, 80, 70 a new 80 lands at index 2, below the older one.
  if (place == kHighScoreCount) return;
  // The last name drops out of the table and is freed before the shift overwrites its pointer.
  MEM_FREE(g_hiScores[kHighScoreCount - 1].name);
  for (int i = kHighScoreCount - 1; i > place; --i) g_hiScores[i] = g_hiScores[i - 1];
  // After the shift this slot and the next share one name pointer, so it is overwritten without a
  // free; SetName here would free the text the next place now owns.
  g_hiScores[place].name = name ? CopyText(name, strlen(name)) : nullptr;
  g_hiScores[place].score = score;
  newind = place;
  g_HighScore_Changed = true;
}

int HighScore_Value(int place) {
  if (place < 1 || place > kHighScoreCount) return 0;
  return g_hiScores[place - 1].score;
}

// Hands out the table's own pointer, which the caller must not free; it can also be null for a
// valid place without a name.
void HighScore_Name(const char*& out, int place) {
  out = place < 1 || place > kHighScoreCount ? nullptr : g_hiScores[place - 1].name;
}

void HighScore_Show(int) {}

std::vector<uint8_t> HighScore_Encode() {
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  AppendU32(out, 0);  // the total length, filled in below
  for (const HighScoreEntry& e : g_hiScores) {
    uint32_t n = e.name ? static_cast<uint32_t>(strlen(e.name)) : 0;
    // The unpadded length is stored; n is then reused to count up to a multiple of 4, so a 5-byte
    // name is followed by 3 padding bytes.
    AppendU32(out, n);
    out.insert(out.end(), e.name, e.name + n);
    while (n % 4 != 0) {
      out.push_back(kPadding);
      ++n;
    }
    AppendU32(out, static_cast<uint32_t>(e.score));
  }
  uint32_t total = static_cast<uint32_t>(out.size());
  // Low byte first. Ten places named "<nobody>" take 8 + 10 * (4 + 8 + 4) = 168 bytes, stored as
  // A8 00 00 00.
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(total >> (8 * i));
  return out;
}

bool HighScore_Decode(const uint8_t* data, size_t length) {
  if (!data || length < 8 || memcmp(data, kMagic, 4) != 0) return false;
  size_t stored = ReadU32(data + 4);
  if (length < stored) return false;
  // Every field is read only where it lies inside the stored length, which
  // lies inside the bytes given.
  size_t pos = 8;
  for (HighScoreEntry& e : g_hiScores) {
    // Running out of data ends the loop, not the load: entries already read stay, later ones keep
    // their former contents, and the result is still true.
    if (stored < pos + 4) break;
    uint32_t n = ReadU32(data + pos);
    if (n > kLongestName) break;
    size_t padded = (static_cast<size_t>(n) + 3) & ~static_cast<size_t>(3);
    // The check above guarantees stored >= pos + 4, so this subtraction cannot wrap. The extra 4
    // bytes are the score after the padded name.
    if (stored - pos - 4 < padded + 4) break;
    const char* name = reinterpret_cast<const char*>(data + pos + 4);
    SetName(e, n ? CopyText(name, n) : nullptr);
    pos += 4 + padded;
    e.score = static_cast<int32_t>(ReadU32(data + pos));
    pos += 4;
  }
  return true;
}

void HighScore_InitLoad() {
  // A missing file is the usual first start and says nothing.
  std::string path = FilePath();
  std::error_code ec;
  int length = 0;
  unsigned char* data = std::filesystem::is_regular_file(path, ec) ? LoadSave::_ReadFile(path.c_str(), &length) : nullptr;
  // The result is not needed: rejected data leaves the table as it was.
  if (data) HighScore_Decode(data, static_cast<size_t>(length));
  MEM_FREE(data);
  g_HighScore_Changed = false;
}

bool HighScore_Save() {
  if (!g_HighScore_Changed) return true;
  std::vector<uint8_t> bytes = HighScore_Encode();
  std::string path = FilePath();
  // The write replaces the file only once every byte is out, so a failure
  // keeps the previous table on disk; the mark stays set so that the scores
  // are not taken as saved.
  if (!LoadSave::_WriteFile(path.c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
    rel_csol->Output("Could not write the highscores to %s\n", path.c_str());
    return false;
  }
  g_HighScore_Changed = false;
  return true;
}

void FINALIZE_Score() {
  // Must run before the names are released, since encoding reads them.
  HighScore_Save();
  for (HighScoreEntry& e : g_hiScores) SetName(e, nullptr);
  for (RValue* v : {&HighScore_Caption, &HighScore_Nobody, &HighScore_Esc, &HighScore_Fontname}) {
    FREE_RValue(v);
    RValue_SetUndefined(v);
  }
}

void Run_Score::Create() {}
