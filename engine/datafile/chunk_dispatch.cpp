// chunk_dispatch.cpp -- the known chunk tags and their registered readers.
#include "engine/datafile/chunk_dispatch.h"


namespace {

// Every tag the loader knows, with no readers until their owners register.
ChunkEntry g_entries[] = {
    {ChunkTag("GEN8"), ChunkRole::Header, nullptr, nullptr, nullptr},
    {ChunkTag("GEN7"), ChunkRole::OldHeader, nullptr, nullptr, nullptr},
    {ChunkTag("GENL"), ChunkRole::OldHeader, nullptr, nullptr, nullptr},
    {ChunkTag("OPTN"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    {ChunkTag("LANG"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    {ChunkTag("EXTN"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    {ChunkTag("SOND"), ChunkRole::Sound, nullptr, nullptr, nullptr},
    {ChunkTag("AGRP"), ChunkRole::Sound, nullptr, nullptr, nullptr},
    {ChunkTag("SPRT"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    {ChunkTag("BGND"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    {ChunkTag("PATH"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    {ChunkTag("SCPT"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    {ChunkTag("GLOB"), ChunkRole::GlobalScripts, nullptr, nullptr, nullptr},
    {ChunkTag("SHDR"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    {ChunkTag("FONT"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    {ChunkTag("TMLN"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    {ChunkTag("OBJT"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    {ChunkTag("ROOM"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    {ChunkTag("TPAG"), ChunkRole::TexturePages, nullptr, nullptr, nullptr},
    {ChunkTag("CODE"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    {ChunkTag("FUNC"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    {ChunkTag("TXTR"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    {ChunkTag("AUDO"), ChunkRole::Sound, nullptr, nullptr, nullptr},
    {ChunkTag("EMBI"), ChunkRole::Reader, nullptr, nullptr, nullptr},
    // Read by the first pass only: the second pass does nothing with them.
    {ChunkTag("VARI"), ChunkRole::Ignored, nullptr, nullptr, nullptr},
    {ChunkTag("STRG"), ChunkRole::Ignored, nullptr, nullptr, nullptr},
    // Known and never read.
    {ChunkTag("HELP"), ChunkRole::Ignored, nullptr, nullptr, nullptr},
    {ChunkTag("STAT"), ChunkRole::Ignored, nullptr, nullptr, nullptr},
    {ChunkTag("RASP"), ChunkRole::Ignored, nullptr, nullptr, nullptr},
    {ChunkTag("PSPS"), ChunkRole::Ignored, nullptr, nullptr, nullptr},
    {ChunkTag("DAFL"), ChunkRole::Ignored, nullptr, nullptr, nullptr},
};

// Linear search over the fixed table. The entry is returned writable so that the registration
// functions can fill in its readers; an unknown tag gives null.
ChunkEntry* FindEntry(uint32_t tag) {
  for (ChunkEntry& e : g_entries) {
    if (e.tag == tag) return &e;
  }
  return nullptr;
}

// Decides by tag and not by role, because "STRG" and "VARI" have the role Ignored like "HELP" and
// yet may take a first-pass reader.
bool IsFirstPassTag(uint32_t tag) {
  return tag == ChunkTag("GEN8") || tag == ChunkTag("GEN7") || tag == ChunkTag("GENL") ||
         tag == ChunkTag("CODE") || tag == ChunkTag("STRG") || tag == ChunkTag("VARI");
}

}  // namespace

// Takes the lowest byte first, matching ChunkTag: 0x384E4547 gives 47 45 4E 38, the text "GEN8". A
// byte such as 0x0A becomes '?', so the name can be printed whatever the file holds.
void ChunkTagName(uint32_t tag, char out[5]) {
  for (int i = 0; i < 4; ++i) {
    char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
    out[i] = (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  out[4] = '\0';
}

// The pointer refers to the live table entry, so readers registered or forgotten later show
// through it.
const ChunkEntry* ChunkDispatch_Find(uint32_t tag) { return FindEntry(tag); }

// All refusals come before the first assignment, so a false answer leaves the entry as it was.
// Sound tags must go through ChunkDispatch_RegisterSound.
bool ChunkDispatch_Register(uint32_t tag, ChunkReader firstPass, ChunkReader secondPass) {
  ChunkEntry* e = FindEntry(tag);
  if (!e || e->role == ChunkRole::Sound || e->role == ChunkRole::GlobalScripts ||
      e->role == ChunkRole::TexturePages) {
    return false;
  }
  if (firstPass && !IsFirstPassTag(tag)) return false;
  // "VARI" and "STRG" are read by the first pass alone.
  if (secondPass && e->role == ChunkRole::Ignored) return false;
  // A null argument leaves the reader already there, so the two passes can be registered by
  // separate calls; it does not clear one.
  if (firstPass) e->firstPass = firstPass;
  if (secondPass) e->secondPass = secondPass;
  return true;
}

bool ChunkDispatch_RegisterSound(uint32_t tag, ChunkReader audioEngine, ChunkReader oldSound) {
  ChunkEntry* e = FindEntry(tag);
  if (!e || e->role != ChunkRole::Sound) return false;
  // The audio engine's reader shares the secondPass slot, and the older system has its own. Null
  // again means unchanged, so each system can register without disturbing the other.
  if (audioEngine) e->secondPass = audioEngine;
  if (oldSound) e->oldSound = oldSound;
  return true;
}

bool ChunkDispatch_ForgetSound(uint32_t tag) {
  ChunkEntry* e = FindEntry(tag);
  if (!e || e->role != ChunkRole::Sound) return false;
  // Clears both slots at once, which registering with null cannot do. firstPass needs no reset,
  // since ChunkDispatch_Register refuses sound tags.
  e->secondPass = e->oldSound = nullptr;
  return true;
}

// Tags and roles stay, so lookups still succeed and readers can be registered again afterwards.
void ChunkDispatch_Clear() {
  for (ChunkEntry& e : g_entries) {
    e.firstPass = e.secondPass = e.oldSound = nullptr;
  }
}
