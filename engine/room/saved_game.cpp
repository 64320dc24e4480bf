// saved_game.cpp -- writing the saved-game stream, queuing a load, and the
// load itself: every item is read into fresh objects (globals block, camera
// table, live rooms, virtual keys checked) and only then swapped in, so a
// stream that is cut short or damaged leaves the running game as it was.
#include "engine/room/saved_game.h"

#include <cstring>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/buffer.h"
#include "engine/data/buffer_table.h"
#include "engine/data/full_path.h"
#include "engine/data/load_save.h"
#include "engine/data/save_stream.h"
#include "engine/data/value_serialise.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/camera.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/collision.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_frame.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/room/saved_names.h"

namespace {

// The queued load: a buffer id and the serial of the buffer it named, so a
// script's buffer freed (and its id reused) before the next step is not read.
int s_queuedBuffer = -1;
uint64_t s_queuedSerial = 0;
int s_freeAfterLoad = -1;  // the buffer a queued file load made, -1 when none
uint64_t s_freeSerial = 0;
int s_saveGameVersion = 0;

constexpr int kFileSaveBufferSize = 131072;

// A game-flow tag for the remote debugger.
void Tag(const char* text) {
  if (g_pDebugAddTag) g_pDebugAddTag(eTagNameType_GameFlow, "%s", text);
}

const char* CaptionText(const RefString* caption) {
  return caption && caption->m_thing ? caption->m_thing : "";
}

// Items 1-18 as read, before they are applied.
struct RunGlobals {
  int32_t gameId = 0, currentRoom = 0, newRoom = 0, transition = 0, score = 0;
  bool scoreShow = false, scoreShowSet = false;
  char* scoreCaption = nullptr;
  int32_t lives = 0;
  bool livesShow = false;
  char* livesCaption = nullptr;
  double health = 0;
  bool healthShow = false;
  char* healthCaption = nullptr;
  int32_t cursorSprite = -1, cursorSubimage = 0;
  bool drawAutomatic = true;

  ~RunGlobals() {
    MEM_FREE(scoreCaption);
    MEM_FREE(livesCaption);
    MEM_FREE(healthCaption);
  }
};

void WriteRunGlobals(SaveWriter& w) {
  w.S32(kSaveGameVersion);
  w.S32(Game_Id);
  w.S32(Current_Room);
  w.S32(New_Room);
  w.S32(Transition_Kind);
  w.S32(Score);
  w.Bool(Score_ShowCaption);
  w.Bool(Score_ShowCaptionSet);
  w.Text(CaptionText(Score_Caption));
  w.S32(Lives);
  w.Bool(Lives_ShowCaption);
  w.Text(CaptionText(Lives_Caption));
  w.F64(Health);
  w.Bool(Health_ShowCaption);
  w.Text(CaptionText(Health_Caption));
  w.S32(Cursor_Sprite);
  w.S32(Cursor_Subimage);
  w.Bool(Draw_Automatic);
}

// Reads items 1-18; the version is stored whatever follows.
bool ReadRunGlobals(IBuffer* buffer, RunGlobals& g) {
  SaveReader r{buffer};
  int32_t version = r.S32();
  if (!r.ok) return false;
  s_saveGameVersion = version;
  if (version != kSaveGameVersion) return false;
  g.gameId = r.S32();
  g.currentRoom = r.S32();
  g.newRoom = r.S32();
  g.transition = r.S32();
  g.score = r.S32();
  g.scoreShow = r.Bool();
  g.scoreShowSet = r.Bool();
  g.scoreCaption = r.Text();
  g.lives = r.S32();
  g.livesShow = r.Bool();
  g.livesCaption = r.Text();
  g.health = r.F64();
  g.healthShow = r.Bool();
  g.healthCaption = r.Text();
  g.cursorSprite = r.S32();
  g.cursorSubimage = r.S32();
  g.drawAutomatic = r.Bool();
  // The pending room change takes effect after the load: it must be one of
  // the change codes or a room the game has.
  int32_t n = g.newRoom;
  bool code = n == ROOM_NONE || n == ROOM_ENDGAME || n == ROOM_RESTART || n == ROOM_LOADGAME || n == ROOM_ABORT;
  if (r.ok && !code && !Room_Exists(n)) r.Fail();
  return r.ok;
}

void SetCaption(RefString*& caption, const char* text) {
  if (caption) caption->dec();
  caption = RefString::Create(text ? text : "");
}

void ApplyRunGlobals(const RunGlobals& g) {
  Game_Id = g.gameId;
  Current_Room = g.currentRoom;
  New_Room = g.newRoom;
  Transition_Kind = g.transition;
  Score = g.score;
  Score_ShowCaption = g.scoreShow;
  Score_ShowCaptionSet = g.scoreShowSet;
  SetCaption(Score_Caption, g.scoreCaption);
  Lives = g.lives;
  Lives_ShowCaption = g.livesShow;
  SetCaption(Lives_Caption, g.livesCaption);
  Health = g.health;
  Health_ShowCaption = g.healthShow;
  SetCaption(Health_Caption, g.healthCaption);
  Cursor_Sprite = g.cursorSprite;
  Cursor_Subimage = g.cursorSubimage;
  Draw_Automatic = g.drawAutomatic;
}

// Deletes a live room without running any event and without touching the
// cameras its views name (they belong to the camera table).
void DiscardRoom(CRoom* room) {
  if (!room) return;
  for (CViewZU& v : room->m_views) v.cameraId = -1;
  room->ClearInstances();
  room->ClearDeactiveInstances();
  delete room;
}

bool WriteStream(IBuffer* buffer) {
  SaveWriter w{buffer};
  WriteRunGlobals(w);
  Variable_Global_Serialise(buffer);
  g_CM.Serialize(buffer);
  w.S32(Run_Room_List.count);
  w.S32(room_maxid);
  w.S32(room_maxtileid);
  for (int i = 0; i < Run_Room_List.count; ++i) {
    CRoom* room = Run_Room_List.rooms[i];
    w.Bool(room != nullptr);
    if (room && !room->Serialise(buffer)) return false;
  }
  std::vector<uint8_t> keys(VirtualKeys_SerialisedSize());
  size_t n = VirtualKeys_Serialise(keys.data(), keys.size());
  if (n > 0) buffer->Write(keys.data(), 1, static_cast<int>(n));
  SavedNames_Write(buffer, Run_Room_List.rooms, Run_Room_List.count);
  return true;
}

// Everything a stream holds, read and checked; nothing of it is live yet.
struct StagedGame {
  RunGlobals run;
  GlobalsBlock globals;
  bool haveGlobals = false;
  CCameraManager cameras;
  std::vector<CRoom*> rooms;
  int32_t maxId = 0, maxTileId = 0;
  SavedNames names;

  ~StagedGame() {
    if (haveGlobals) Variable_Global_Discard(&globals);
    for (CRoom* room : rooms) DiscardRoom(room);
  }
};

bool ReadStream(IBuffer* buffer, StagedGame& s) {
  if (!ReadRunGlobals(buffer, s.run)) return false;
  if (!Variable_Global_Read(buffer, &s.globals)) return false;
  s.haveGlobals = true;
  if (!s.cameras.DeSerialize(buffer)) return false;

  SaveReader r{buffer};
  int32_t slots = r.Count(4);
  s.maxId = r.S32();
  s.maxTileId = r.S32();
  if (!r.ok) return false;
  s.rooms.assign(static_cast<size_t>(slots), nullptr);
  for (int32_t i = 0; i < slots; ++i) {
    bool live = r.Bool();
    if (!r.ok) return false;
    if (!live) continue;
    // A live room stands in the slot of a room the game has.
    if (i >= Room_Number()) return false;
    s.rooms[static_cast<size_t>(i)] = new CRoom();
    if (!s.rooms[static_cast<size_t>(i)]->DeSerialise(buffer, false)) return false;
  }
  if (s.run.currentRoom < 0 || s.run.currentRoom >= slots || !s.rooms[static_cast<size_t>(s.run.currentRoom)])
    return false;
  return true;
}

// The virtual keys are the stream's last item; their reader checks the whole
// block before it changes anything.
bool ReadVirtualKeys(IBuffer* buffer) {
  SaveReader r{buffer};
  int64_t left = r.Remaining();
  if (buffer->m_Cursor < 0 || left <= 0 || !buffer->m_pData) return false;
  size_t used = 0;
  if (!VirtualKeys_DeSerialise(buffer->m_pData + buffer->m_Cursor, static_cast<size_t>(left), &used)) return false;
  buffer->m_Cursor += static_cast<int32_t>(used);
  return true;
}

// Puts an instance of the new current room into its object's lists, the id
// table (unless its id is held already) and its layer.
void Register(CRoom* room, CInstance* instance, bool joinObject) {
  if (joinObject && instance->m_pObject) instance->m_pObject->AddInstance(instance);
  if (instance->m_id >= 0 && Instance_Find(instance->m_id)) return;
  Instance_AddToIDTable(instance);
  CLayerManager::AddInstance(room, instance);
}

void SwapIn(StagedGame& s) {
  ApplyRunGlobals(s.run);
  Variable_Global_Apply(&s.globals);
  s.haveGlobals = false;

  // The old running state goes without a single event.
  if (CRoom* old = Run_Room) {
    old->ClearInstances();
    old->ClearDeactiveInstances();
  }
  Object_ClearAllInstanceInfo();
  FINALIZE_Instance_Class();
  for (int i = 0; i < Run_Room_List.count; ++i) {
    DiscardRoom(Run_Room_List.rooms[i]);
    Run_Room_List.rooms[i] = nullptr;
  }
  Run_Room_List.Free();
  Run_Room = nullptr;

  g_CM.TakeCamerasFrom(s.cameras);
  room_maxid = s.maxId;
  room_maxtileid = s.maxTileId;
  Run_Room_List.Grow(static_cast<int>(s.rooms.size()));
  for (size_t i = 0; i < s.rooms.size(); ++i) Run_Room_List.rooms[i] = s.rooms[i];
  s.rooms.clear();

  CRoom* room = Run_Room_List.Get(Current_Room);
  Run_Room_Set(room);
  // Layers made after the load are numbered past every loaded layer.
  for (int i = 0; i < Run_Room_List.count; ++i)
    if (CRoom* r = Run_Room_List.rooms[i])
      for (CLayer* l = r->m_pFirstLayer; l; l = l->m_pNext)
        if (l->m_id > CLayerManager::m_CurrentLayerID) CLayerManager::m_CurrentLayerID = l->m_id;
  for (CInstance* i = room->m_Active.first; i; i = i->m_pNext) Register(room, i, true);
  for (CInstance* i = room->m_Deactive.first; i; i = i->m_pNext) Register(room, i, false);
  CLayerManager::BuildRoomLayerRuntimeData(room);
  g_CM.BuildRoomCameraList();
  Draw_Room_SetSize();
  RebuildTree();
  SavedNames_Apply(&s.names, Run_Room_List.rooms, Run_Room_List.count);
}

void FreeFileBuffer() {
  if (s_freeAfterLoad != -1) FreeIBufferIfSame(s_freeAfterLoad, s_freeSerial);
  s_freeAfterLoad = -1;
}

// The buffer of a save to a file: remembers a growth memory refused, or a
// text it could not copy (a write refused for want of room the buffer
// counts itself), so a stream that lost bytes is never written over the old
// save.
class FileSaveBuffer : public Buffer_Standard {
 public:
  using Buffer_Standard::Buffer_Standard;
  using Buffer_Standard::Write;
  bool Resize(int size) override {
    const bool grown = Buffer_Standard::Resize(size);
    if (!grown) refused = true;
    return grown;
  }
  int Write(eBuffer_Type type, RValue* value) override {
    // A text item whose copy memory could not make comes without its bytes.
    if ((type == buffer_string || type == buffer_text) && RValue_Kind(value) == VALUE_STRING && value->pRefString &&
        !value->pRefString->m_thing)
      refused = true;
    return Buffer_Standard::Write(type, value);
  }
  bool LostBytes() const { return refused || m_WritesRefused != 0; }
  bool refused = false;
};

}  // namespace

bool Command_SaveGame(int buffer) {
  IBuffer* b = GetIBuffer(buffer);
  if (!b) return false;
  Tag("Save game");
  const int64_t refused = b->m_WritesRefused;
  if (!WriteStream(b)) return false;
  if (b->m_WritesRefused != refused) {
    // A fixed buffer too small (or one that cannot grow) holds a cut game,
    // which no load takes back.
    dbg_csol->Output("WARNING: Game save into buffer %d is cut: the buffer has no room for the whole saved game\n",
                     buffer);
    return false;
  }
  return true;
}

bool Command_SaveGame(const char* name) {
  if (!name) {
    dbg_csol->Output("WARNING: Game save failed, null filename passed\n");
    return false;
  }
  FileSaveBuffer buffer(kFileSaveBufferSize, buffer_grow, 1);
  if (!WriteStream(&buffer)) return false;
  if (buffer.LostBytes()) {
    dbg_csol->Output("WARNING: Game save failed, no memory for the saved game; %s is not written\n", name);
    return false;
  }
  // The file is replaced whole: a write that fails keeps the old save.
  if (!LoadSave::WriteFile(name, buffer.m_pData, buffer.m_Cursor)) {
    dbg_csol->Output("WARNING: Game save failed, %s could not be written\n", name);
    return false;
  }
  return true;
}

bool Command_LoadGame(int buffer) {
  if (s_freeAfterLoad != -1) {
    dbg_csol->Output("WARNING: Load game being ignored due to load game already queued\n");
    return false;
  }
  IBuffer* b = GetIBuffer(buffer);
  if (!b) {
    dbg_csol->Output("WARNING: No buffer available for %d\n", buffer);
    return false;
  }
  s_queuedBuffer = buffer;
  s_queuedSerial = b->m_Serial;
  Tag("Load game");
  return true;
}

void Command_LoadGame(const char* name) {
  if (!name) {
    dbg_csol->Output("WARNING: Game load failed, null filename passed\n");
    return;
  }
  // The file's real name: in the save area when it is there, else in the
  // bundle, else none (the warning then names nothing).
  char path[kMaxPathBuffer] = "";
  if (LoadSave::SaveFileExists(name)) LoadSave::_GetSaveFileName(path, sizeof path, name);
  else if (LoadSave::BundleFileExists(name)) LoadSave::_GetBundleFileName(path, sizeof path, name);
  int length = 0;
  unsigned char* data = path[0] ? LoadSave::_ReadFile(path, &length) : nullptr;
  if (!data) {
    dbg_csol->Output("WARNING: Game load failed, %s not found\n", path);
    return;
  }
  if (s_freeAfterLoad != -1) {
    dbg_csol->Output("WARNING: Load game being ignored due to load game already queued\n");
    MEM_FREE(data);
    return;
  }
  int id = CreateBuffer(length > 0 ? length : 1, buffer_grow, 1);
  IBuffer* b = GetIBuffer(id);
  if (b && length > 0) {
    b->Write(data, 1, length);
    b->m_Cursor = 0;
  }
  MEM_FREE(data);
  if (!Command_LoadGame(id)) {
    if (id >= 0) FreeIBuffer(id);
    return;
  }
  s_freeAfterLoad = id;
  s_freeSerial = s_queuedSerial;
}

bool Check_LoadGameState() {
  if (s_queuedBuffer == -1) return false;
  int id = s_queuedBuffer;
  s_queuedBuffer = -1;
  IBuffer* buffer = GetIBuffer(id);
  bool loaded = false;
  if (!buffer || buffer->m_Serial != s_queuedSerial) {
    dbg_csol->Output("WARNING: No buffer available for %d\n", id);
  } else {
    int32_t elementId = CLayerManager::m_CurrentElementID;
    {
      StagedGame staged;
      if (ReadStream(buffer, staged) && ReadVirtualKeys(buffer) && SavedNames_Read(buffer, &staged.names)) {
        SwapIn(staged);
        loaded = true;
      }
    }
    if (!loaded) {
      CLayerManager::m_CurrentElementID = elementId;  // the discarded rooms' element ids are free again
      dbg_csol->Output("WARNING: Game load failed, the saved game is damaged or from another version; nothing "
                       "was changed\n");
    }
  }
  FreeFileBuffer();
  return loaded;
}

int Get_SaveGameVersion() { return s_saveGameVersion; }

void SavedGame_Clear() {
  s_queuedBuffer = -1;
  FreeFileBuffer();
}
