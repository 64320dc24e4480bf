// action_builtins_media.cpp -- the action family's sound, resource
// replacement, drawing, score drawing, particle, CD and window actions. The
// particle actions keep the family's one system and its 16 type and emitter
// slots and forward to the particle module.
#include <cstdio>
#include <string>

#include "engine/audio/old_sound.h"
#include "engine/audio/voices.h"
#include "engine/core/error.h"
#include "engine/core/game_format.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/data/load_save.h"
#include "engine/datafile/game_options.h"
#include "engine/draw/action_builtins.h"
#include "engine/draw/action_builtins_rows.h"
#include "engine/draw/display_builtins.h"
#include "engine/builtins/string_builtins.h"
#include "engine/core/memory_manager.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/window_bridge.h"
#include "engine/object/instance.h"
#include "engine/particles/effects.h"
#include "engine/particles/particle_layers.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_types.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/services/url_open.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "engine/sprite/text.h"

using namespace action_detail;
using namespace Function_Action;

namespace {

// Carries out the media side of the event actions: each handler unpacks its script arguments by
// position, adds self's position where the action honours the relative flag, and forwards to the
// sound, drawing, particle or window module. Particle handlers share part_syst, part_type and
// part_emit, whose entries are made on first use and are -1 while empty. Bad input is mostly
// reported through Error_Show_Action and the action is then skipped. The handlers are private to
// this file and leave it through ActionMedia_Routines. This macro gives them one common signature,
// so the names result, self, other, argc and args are available in every body.
#define ACTION(name) void F_Action##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// The instance's position when the relative flag is set, else nothing.
void Offset(CInstance* self, float& x, float& y) {
  // Both coordinates stay as given when there is no self, so a relative action run without an
  // instance draws at absolute positions. With self at (100, 50), a relative (10, 5) becomes (110,
  // 55).
  if (!Relative() || !self) return;
  x += self->m_x;
  y += self->m_y;
}

// Entry 0 is a filler for "no back colour"; real colours start at 1. Action_HealthBarColours reads
// the same table shifted by one, so reordering or inserting entries changes both the back and the
// bar colours.
constexpr uint32_t kBackColours[17] = {0,        0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080,
                                       0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x0000FF,
                                       0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

// ---- sounds and resources

ACTION(Sound) { QXOSL_action_sound(QXGetInt32(args, 0), QXGetBool(args, 1)); }
ACTION(EndSound) { QXOSL_action_end_sound(QXGetInt32(args, 0)); }
ACTION(IfSound) {
  int sound = QXGetInt32(args, 0);
  // The new audio path asks the voices directly with the raw index. The old path needs the sound's
  // record for its file name and id, so a missing sound simply counts as not playing and raises no
  // error, unlike the play and stop actions.
  if (g_UseNewAudio) {
    SetNumber(result, (Audio_SoundIsPlaying(sound)) ? 1 : 0);
    return;
  }
  CSound* s = Sound_Exists(sound) ? Sound_Data(sound) : nullptr;
  SetNumber(result, (s && SND_IsPlaying(s->fileName.c_str(), s->GetSoundId())) ? 1 : 0);
}

// The two checks of the replace actions; true when the replacement may go on.
bool CanReplace(bool exists, const char* file) {
  // The resource is tested before the file, so when both are wrong only the first message appears.
  // Callers must return on false: they fetch the resource's record straight afterwards and read
  // its settings without a further test.
  if (!exists) {
    Error_Show_Action("Trying to replace non-existing resource.", false);
    return false;
  }
  if (!file || !FileExists(file)) {
    Error_Show_Action("File does not exist.", false);
    return false;
  }
  return true;
}
ACTION(ReplaceSprite) {
  int sprite = QXGetInt32(args, 0);
  const char* file = QXGetString(args, 1);
  if (!CanReplace(Sprite_Exists(sprite), file)) return;
  CSprite* s = Sprite_Data(sprite);
  // Only the file and the third argument, handed on right after it, come from the event; the
  // precision, transparency, smoothing, preload and origin settings are read from the current
  // sprite, so they carry over to the replacement.
  Sprite_Replace(sprite, file, QXGetInt32(args, 2), s->m_precise, s->m_transparent, s->m_smooth, s->m_preload,
                 s->m_xOrigin, s->m_yOrigin);
}
ACTION(ReplaceSound) {
  int sound = QXGetInt32(args, 0);
  const char* file = QXGetString(args, 1);
  if (!CanReplace(Sound_Exists(sound), file)) return;
  CSound* s = Sound_Data(sound);
  // The kind and preload setting of the present sound are passed back in, so the event needs to
  // give just the index and the file.
  Sound_Replace(sound, file, s->kind, s->preload);
}
ACTION(ReplaceBackground) {
  int background = QXGetInt32(args, 0);
  const char* file = QXGetString(args, 1);
  if (!CanReplace(Background_Exists(background), file)) return;
  CBackground* b = Background_Data(background);
  Background_Replace(background, file, b->GetTransparent(), b->Smooth(), b->GetPreload());
}

// ---- score, lives and health drawing

void DrawCounter(CInstance* self, RValue* args, int value) {
  // Shared by the score and lives actions: args 0 and 1 are the position and args[2] is a caption
  // put directly before the number, with no space added. A caption of "Score: " and a value of 250
  // draw "Score: 250".
  float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  Offset(self, x, y);
  // The longest int, -2147483648, takes 11 characters and the terminator, so 16 bytes are enough.
  char number[16];
  snprintf(number, sizeof number, "%d", value);
  std::string text = ActionText(&args[2]) + number;
  GR_Text_Draw(x, y, text.c_str(), -1, -1);
}
ACTION(DrawScore) { DrawCounter(self, args, Score); }
ACTION(DrawLife) { DrawCounter(self, args, Lives); }
ACTION(DrawLifeImages) {
  float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  Offset(self, x, y);
  int sprite = QXGetInt32(args, 2);
  // An unknown sprite or a count of zero or less draws nothing and reports nothing, unlike the
  // draw sprite action.
  if (!Sprite_Exists(sprite) || Lives <= 0) return;
  CSprite* s = Sprite_Data(sprite);
  // Images stand side by side at the sprite's own width. With 3 lives and a width of 32 they are
  // drawn at x, x + 32 and x + 64, all of them with frame 0.
  for (int k = 0; k < Lives; ++k) s->Draw(0, x + static_cast<float>(k * s->m_width), y, 1, 1, 0, 0xFFFFFF, 1);
}
ACTION(DrawHealth) {
  float x1 = QXGetFloat(args, 0), y1 = QXGetFloat(args, 1), x2 = QXGetFloat(args, 2), y2 = QXGetFloat(args, 3);
  // Each corner is moved separately by the same offset, so a relative bar keeps its size.
  Offset(self, x1, y1);
  Offset(self, x2, y2);
  int back = QXGetInt32(args, 4);
  uint32_t low, mid, high;
  Action_HealthBarColours(QXGetInt32(args, 5), &low, &mid, &high);
  // Argument 4 is used twice: as the index of the back colour and, read as a bool, as the switch
  // for the back. The switch is needed because index 0 and index 1 both give the colour value 0,
  // so the colour alone can't tell "none" from black.
  GR_Draw_Healthbar(x1, y1, x2, y2, static_cast<float>(Health), Action_HealthBackColour(back), low, mid, high, 0,
                    QXGetBool(args, 4), true);
}
ACTION(DrawVariable) {
  float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  Offset(self, x, y);
  // QXOSL_string hands over a buffer that this action must release, which is why the free comes
  // only after the draw. The text does not pass through ActionText, so a "#" in the value is not
  // turned into a line break here as it is in the draw text action.
  char* text = QXOSL_string(args[0]);
  GR_Text_Draw(x, y, text ? text : "", -1, -1);
  MEM_FREE(text);
}

// ---- particles

bool SlotOk(int slot) {
  // Guards every index taken from an event before it reaches part_type or part_emit. It reports
  // the error itself, so callers just return.
  if (slot >= 0 && slot < kSlots) return true;
  Error_Show_Action("The particle slot must lie between 0 and 15.", false);
  return false;
}
int System() {
  // The system is made on first need, so events may set up types or emitters without running the
  // create action. After a destroy sets part_syst back to -1, the next call here makes a new one.
  if (part_syst < 0) part_syst = ParticleSystem_Create(-1, true);
  return part_syst;
}
// The type of a slot, made when the slot is empty; -1 for a slot outside
// the table.
int TypeOf(int slot) {
  System();
  // A negative result covers both a slot out of range and a type that could not be made, so the
  // type actions test only t < 0 before using it.
  if (!SlotOk(slot)) return -1;
  if (part_type[slot] < 0) part_type[slot] = ParticleType_Create();
  return part_type[slot];
}
ACTION(PartSystCreate) {
  // An existing system is kept and cleared rather than replaced; then its depth is set. All 16
  // type and emitter slots are marked empty, so types defined before this action must be defined
  // again afterwards.
  System();
  ParticleSystem_Clear(part_syst);
  ParticleSystem_Depth(part_syst, QXGetFloat(args, 0));
  for (int i = 0; i < kSlots; ++i) part_type[i] = part_emit[i] = -1;
}
ACTION(PartSystDestroy) {
  // Tests part_syst directly instead of calling System(), which would create a system just to
  // destroy it. The clear action below does the same.
  if (part_syst >= 0) ParticleSystem_Destroy(part_syst);
  part_syst = -1;
}
ACTION(PartSystClear) {
  if (part_syst >= 0) ParticleSystem_Particles_Clear(part_syst);
}
uint32_t Colour(RValue* args, int index) { return static_cast<uint32_t>(QXGetInt32(args, index)); }
ACTION(PartTypeCreateOld) {
  int t = TypeOf(QXGetInt32(args, 0));
  if (t < 0) return;
  ParticleType_Shape(t, QXGetInt32(args, 1));
  // This older form has no size change argument and passes 0 for it, and it sets the two colours
  // at once. The newer form takes a sprite and a size change, and leaves colours to the separate
  // colour action.
  ParticleType_Size(t, QXGetFloat(args, 2), QXGetFloat(args, 3), 0, 0);
  ParticleType_Color2(t, Colour(args, 4), Colour(args, 5));
}
ACTION(PartTypeCreate) {
  int t = TypeOf(QXGetInt32(args, 0));
  if (t < 0) return;
  ParticleType_Shape(t, QXGetInt32(args, 1));
  ParticleType_Sprite(t, QXGetInt32(args, 2), true, false, false);
  ParticleType_Size(t, QXGetFloat(args, 3), QXGetFloat(args, 4), QXGetFloat(args, 5), 0);
}
ACTION(PartTypeColor) {
  int t = TypeOf(QXGetInt32(args, 0));
  if (t < 0) return;
  // Any nonzero second argument hands the two colours to the two-colour form; zero hands them to
  // the mix form. The alpha pair is set in either case.
  if (QXGetInt32(args, 1) != 0) ParticleType_Color2(t, Colour(args, 2), Colour(args, 3));
  else ParticleType_Color_Mix(t, Colour(args, 2), Colour(args, 3));
  ParticleType_Alpha2(t, QXGetFloat(args, 4), QXGetFloat(args, 5));
}
ACTION(PartTypeLife) {
  int t = TypeOf(QXGetInt32(args, 0));
  if (t >= 0) ParticleType_Life(t, QXGetInt32(args, 1), QXGetInt32(args, 2));
}
ACTION(PartTypeSpeed) {
  int t = TypeOf(QXGetInt32(args, 0));
  if (t < 0) return;
  // The last argument changes sign on its way to the speed's change value, so 0.1 in the event
  // arrives as -0.1 and slows the particles. Speed takes arguments 1 and 2, direction 3 and 4.
  ParticleType_Speed(t, QXGetFloat(args, 1), QXGetFloat(args, 2), -QXGetFloat(args, 5), 0);
  ParticleType_Direction(t, QXGetFloat(args, 3), QXGetFloat(args, 4), 0, 0);
}
ACTION(PartTypeGravity) {
  int t = TypeOf(QXGetInt32(args, 0));
  if (t >= 0) ParticleType_Gravity(t, QXGetFloat(args, 1), QXGetFloat(args, 2));
}
ACTION(PartTypeSecondary) {
  int t = TypeOf(QXGetInt32(args, 0));
  if (t < 0) return;
  int step = QXGetInt32(args, 1), death = QXGetInt32(args, 3);
  // Both slots are checked before either is used, so one bad slot leaves the type's step and death
  // settings untouched. Unlike the type being edited, the two secondary types are not created
  // here; their slots are read as they stand.
  if (!SlotOk(step) || !SlotOk(death)) return;
  ParticleType_Step(t, QXGetInt32(args, 2), part_type[step]);
  ParticleType_Death(t, QXGetInt32(args, 4), part_type[death]);
}
ACTION(PartEmitCreate) {
  int system = System();
  int slot = QXGetInt32(args, 0);
  if (!SlotOk(slot)) return;
  // Running the action again on a filled slot keeps the emitter and only gives it a new region.
  // The second check catches a creation that failed.
  if (part_emit[slot] < 0) part_emit[slot] = ParticleSystem_Emitter_Create(system);
  if (part_emit[slot] < 0) return;
  ParticleSystem_Emitter_Region(system, part_emit[slot], QXGetFloat(args, 2), QXGetFloat(args, 3),
                                QXGetFloat(args, 4), QXGetFloat(args, 5), QXGetInt32(args, 1), 0);
}
ACTION(PartEmitDestroy) {
  int system = System();
  int slot = QXGetInt32(args, 0);
  // Destroying an empty slot is silently ignored. Resetting the slot to -1 afterwards is what lets
  // a later create action make a new emitter there.
  if (!SlotOk(slot) || part_emit[slot] < 0) return;
  ParticleSystem_Emitter_Destroy(system, part_emit[slot]);
  part_emit[slot] = -1;
}
// Burst or stream: the emitter slot must hold an emitter.
void Emit(RValue* args, bool burst) {
  int system = System();
  int slot = QXGetInt32(args, 0), typeSlot = QXGetInt32(args, 1);
  if (!SlotOk(slot) || !SlotOk(typeSlot)) return;
  // The emitter is not made on demand, because its region comes only from the create action. The
  // type slot is range checked but not filled here.
  if (part_emit[slot] < 0) {
    Error_Show_Action("The particle emitter must first be created.", false);
    return;
  }
  if (burst) ParticleSystem_Emitter_Burst(system, part_emit[slot], part_type[typeSlot], QXGetInt32(args, 2));
  else ParticleSystem_Emitter_Stream(system, part_emit[slot], part_type[typeSlot], QXGetInt32(args, 2));
}
ACTION(PartEmitBurst) { Emit(args, true); }
ACTION(PartEmitStream) { Emit(args, false); }
ACTION(Effect) {
  float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  Offset(self, x, y);
  // The event's argument order differs from the call's: the last argument goes first, then the
  // kind, the moved position, the size and the colour.
  Effect_Create(QXGetBool(args, 5), QXGetInt32(args, 0), x, y, QXGetInt32(args, 3), Colour(args, 4));
}

// ---- CD: this platform has no CD drive

ACTION(CDPlay) {}
ACTION(CDStop) {}
ACTION(CDPause) {}
ACTION(CDResume) {}
// Both CD questions answer 0, so a test on them takes its false branch; the four control actions
// above do nothing.
ACTION(CDPresent) { SetNumber(result, (false) ? 1 : 0); }
ACTION(CDPlaying) { SetNumber(result, (false) ? 1 : 0); }

// ---- window

ACTION(SetCursor) {
  // The sprite is stored even when the window cursor is switched off: the two arguments are
  // independent. The show choice is also kept in option_showcursor, so the option and the window
  // agree.
  Cursor_Sprite = QXGetInt32(args, 0);
  bool show = QXGetInt32(args, 1) > 0;
  option_showcursor = show;
  GR_Window_Set_Cursor(show ? 0 : -1);
}
// The address is opened under url_open's rules (web and mail addresses,
// saved and bundled files) by a handler that runs on its own. A missing
// text, one those rules refuse and a handler that could not be started are
// the action's own error, reported as every action's are, not fatal; a
// handler that later ends in failure is reported at the step that sees it.
// The game goes on in every case.
ACTION(Webpage) {
  static const char kFailed[] = "Failed to open the webpage.";
  const char* address = argc > 0 ? QXGetString(args, 0) : nullptr;
  // The order of the tests matters: null is ruled out before the first character is read, and
  // UrlOpen runs only for a text that is not empty. All three failures share one report.
  if (address == nullptr || address[0] == '\0' || UrlOpen(address, kFailed) != UrlOpenOutcome::kOpened)
    Error_Show_Action(kFailed, false);
}
ACTION(FullScreen) { QXOSL_action_fullscreen(QXGetInt32(args, 0)); }
ACTION(Snapshot) {
  const char* name = QXGetString(args, 0);
  if (name == nullptr || name[0] == '\0') {
    Error_Show_Action("Trying to save screen to empty image file name.", false);
    return;
  }
  // The saver's result goes into a throwaway value so that the action's own result is not touched.
  // It gets the same args but a count of 1, the file name.
  QXRValue ignored;
  F_screen_save(ignored, self, other, 1, args);
}

// ---- drawing

ACTION(DrawSprite) {
  int sprite = QXGetInt32(args, 0);
  float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  int frame = QXGetInt32(args, 3);
  Offset(self, x, y);
  if (!Sprite_Exists(sprite)) {
    Error_Show_Action("Trying to draw a non-existing sprite.", false);
    return;
  }
  // A negative frame means "self's current frame", with the fraction cut off: an m_imageIndex of
  // 2.7 draws frame 2.
  if (frame < 0 && self) frame = static_cast<int>(self->m_imageIndex);
  Sprite_Data(sprite)->Draw(frame, x, y, 1, 1, 0, 0xFFFFFF, 1);
}
ACTION(DrawBackground) {
  int background = QXGetInt32(args, 0);
  float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  bool tiled = QXGetInt32(args, 3) > 0;
  Offset(self, x, y);
  if (!Background_Exists(background)) {
    Error_Show_Action("Trying to draw a non-existing background.", false);
    return;
  }
  // The tiling area is the running room's size, or 0 by 0 when no room is running. One flag
  // switches tiling for both directions.
  float w = Run_Room ? static_cast<float>(Run_Room->m_width) : 0, h = Run_Room ? static_cast<float>(Run_Room->m_height) : 0;
  Background_Data(background)->DrawTiled(x, y, 1, 1, tiled, tiled, 0, 0, w, h, 0xFFFFFF, 1);
}
ACTION(DrawText) {
  float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  Offset(self, x, y);
  GR_Text_Draw(x, y, ActionText(&args[0]).c_str(), -1, -1);
}
ACTION(DrawTextTransformed) {
  float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  Offset(self, x, y);
  GR_Text_Draw_Transformed(x, y, ActionText(&args[0]).c_str(), -1, -1, QXGetFloat(args, 3), QXGetFloat(args, 4),
                           QXGetFloat(args, 5));
}
// The two corners of a shape action, moved together when relative.
struct Box {
  float x1, y1, x2, y2;
};
// Reads arguments 0 to 3 for every shape action, so their own extras, such as colours or the
// outline flag, start at argument 4.
Box BoxOf(CInstance* self, RValue* args) {
  Box b{QXGetFloat(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3)};
  Offset(self, b.x1, b.y1);
  Offset(self, b.x2, b.y2);
  return b;
}
ACTION(DrawRectangle) {
  Box b = BoxOf(self, args);
  QXOSL_draw_rectangle(b.x1, b.y1, b.x2, b.y2, QXGetInt32(args, 4) > 0);
}
ACTION(DrawGradientHor) {
  Box b = BoxOf(self, args);
  auto c1 = static_cast<uint32_t>(QXGetInt32(args, 4)), c2 = static_cast<uint32_t>(QXGetInt32(args, 5));
  // The order c1, c2, c2, c1 gives the first and last corners the same colour; the vertical form
  // uses c1, c1, c2, c2 and pairs the first two instead. That order is the only difference between
  // the two actions.
  GR_Draw_Rectangle_Ext(b.x1, b.y1, b.x2, b.y2, c1, c2, c2, c1, false);
}
ACTION(DrawGradientVert) {
  Box b = BoxOf(self, args);
  auto c1 = static_cast<uint32_t>(QXGetInt32(args, 4)), c2 = static_cast<uint32_t>(QXGetInt32(args, 5));
  GR_Draw_Rectangle_Ext(b.x1, b.y1, b.x2, b.y2, c1, c1, c2, c2, false);
}
ACTION(DrawEllipse) {
  Box b = BoxOf(self, args);
  GR_Draw_Ellipse(b.x1, b.y1, b.x2, b.y2, QXGetBool(args, 4));
}
ACTION(DrawEllipseGradient) {
  Box b = BoxOf(self, args);
  GR_Draw_Ellipse_Ext(b.x1, b.y1, b.x2, b.y2, static_cast<uint32_t>(QXGetInt32(args, 4)),
                      static_cast<uint32_t>(QXGetInt32(args, 5)), false);
}
ACTION(DrawLine) {
  Box b = BoxOf(self, args);
  GR_Draw_Line(b.x1, b.y1, b.x2, b.y2);
}
ACTION(DrawArrow) {
  Box b = BoxOf(self, args);
  GR_Draw_Arrow(b.x1, b.y1, b.x2, b.y2, QXGetFloat(args, 4));
}
ACTION(Color) { QXOSL_draw_set_colour(static_cast<uint32_t>(QXGetInt32(args, 0))); }
ACTION(Font) {
  GR_Text_Set_Font(QXGetInt32(args, 0));
  GR_Text_Set_HAlign(QXGetInt32(args, 1));
}

}  // namespace

// An index outside 0 to 16 falls back to black rather than reading past the table.
uint32_t Action_HealthBackColour(int index) { return index >= 0 && index < 17 ? kBackColours[index] : 0x000000; }

// Index 0 and 1 are true gradients; 2 to 17 are single colours taken from the back colour table
// one place lower, so 12 reads entry 11, 0x0000FF. Any other index gives black. All three outputs
// are written on every path, so callers need not set them first.
void Action_HealthBarColours(int index, uint32_t* minimum, uint32_t* middle, uint32_t* maximum) {
  if (index == 0) {
    *minimum = 0x0000FF, *middle = 0x00FFFF, *maximum = 0x00FF00;
  } else if (index == 1) {
    *minimum = 0x000000, *middle = 0x808080, *maximum = 0xFFFFFF;
  } else if (index >= 2 && index <= 17) {
    *minimum = *middle = *maximum = kBackColours[index - 1];
  } else {
    *minimum = *middle = *maximum = 0x000000;
  }
}

void QXOSL_action_sound(int sound, bool loop) {
  // With the new audio the index goes on without an existence check here; the report about a
  // missing sound belongs to the old path, which needs the sound's record.
  if (g_UseNewAudio) {
    Audio_PlaySound(sound, 1, loop ? 1 : 0);
    return;
  }
  if (!Sound_Exists(sound)) {
    Error_Show_Action("Trying to play non-existing sound.", false);
    return;
  }
  CSound* s = Sound_Data(sound);
  SND_Play(s->fileName.c_str(), s->GetSoundId(), loop);
}

void QXOSL_action_end_sound(int sound) {
  if (g_UseNewAudio) {
    Audio_StopSound(sound);
    return;
  }
  if (!Sound_Exists(sound)) {
    Error_Show_Action("Trying to stop non-existing sound.", false);
    return;
  }
  CSound* s = Sound_Data(sound);
  SND_Stop(s->fileName.c_str(), s->GetSoundId());
}

void QXOSL_action_fullscreen(int mode) {
  // 2 turns full screen on, 1 turns it off, and any other value, 0 included, toggles the current
  // state.
  if (mode == 2) GR_Window_Set_FullScreen(true);
  else if (mode == 1) GR_Window_Set_FullScreen(false);
  else GR_Window_Set_FullScreen(!GR_Window_Get_FullScreen());
}

ActionRoutines ActionMedia_Routines() {
  // The empty braces start every field as null, so a new action needs both a field in
  // ActionRoutines and an assignment here; without the assignment its routine stays null.
  ActionRoutines r{};
  r.sound = F_ActionSound;
  r.endSound = F_ActionEndSound;
  r.ifSound = F_ActionIfSound;
  r.replaceSprite = F_ActionReplaceSprite;
  r.replaceSound = F_ActionReplaceSound;
  r.replaceBackground = F_ActionReplaceBackground;
  r.drawVariable = F_ActionDrawVariable;
  r.drawScore = F_ActionDrawScore;
  r.drawLife = F_ActionDrawLife;
  r.drawLifeImages = F_ActionDrawLifeImages;
  r.drawHealth = F_ActionDrawHealth;
  r.partSystCreate = F_ActionPartSystCreate;
  r.partSystDestroy = F_ActionPartSystDestroy;
  r.partSystClear = F_ActionPartSystClear;
  r.partTypeCreateOld = F_ActionPartTypeCreateOld;
  r.partTypeCreate = F_ActionPartTypeCreate;
  r.partTypeColor = F_ActionPartTypeColor;
  r.partTypeLife = F_ActionPartTypeLife;
  r.partTypeSpeed = F_ActionPartTypeSpeed;
  r.partTypeGravity = F_ActionPartTypeGravity;
  r.partTypeSecondary = F_ActionPartTypeSecondary;
  r.partEmitCreate = F_ActionPartEmitCreate;
  r.partEmitDestroy = F_ActionPartEmitDestroy;
  r.partEmitBurst = F_ActionPartEmitBurst;
  r.partEmitStream = F_ActionPartEmitStream;
  r.cdPlay = F_ActionCDPlay;
  r.cdStop = F_ActionCDStop;
  r.cdPause = F_ActionCDPause;
  r.cdResume = F_ActionCDResume;
  r.cdPresent = F_ActionCDPresent;
  r.cdPlaying = F_ActionCDPlaying;
  r.setCursor = F_ActionSetCursor;
  r.webpage = F_ActionWebpage;
  r.drawSprite = F_ActionDrawSprite;
  r.drawBackground = F_ActionDrawBackground;
  r.drawText = F_ActionDrawText;
  r.drawTextTransformed = F_ActionDrawTextTransformed;
  r.drawRectangle = F_ActionDrawRectangle;
  r.drawGradientHor = F_ActionDrawGradientHor;
  r.drawGradientVert = F_ActionDrawGradientVert;
  r.drawEllipse = F_ActionDrawEllipse;
  r.drawEllipseGradient = F_ActionDrawEllipseGradient;
  r.drawLine = F_ActionDrawLine;
  r.drawArrow = F_ActionDrawArrow;
  r.color = F_ActionColor;
  r.font = F_ActionFont;
  r.fullScreen = F_ActionFullScreen;
  r.snapshot = F_ActionSnapshot;
  r.effect = F_ActionEffect;
  return r;
}
