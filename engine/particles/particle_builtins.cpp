// particle_builtins.cpp -- the particle and effect built-in functions:
// each reads its arguments with the typed getters and calls the particle
// operation; bad indices are ignored by the operations themselves.
#include "engine/particles/particle_builtins.h"

#include "engine/core/function_table.h"
#include "engine/core/game_format.h"
#include "engine/core/rvalue.h"
#include "engine/particles/effects.h"
#include "engine/particles/particle_draw.h"
#include "engine/particles/particle_layers.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_types.h"
#include "engine/room/layer_manager.h"

namespace {

// Exposes the particle, emitter and effect operations to scripts. Each handler takes its arguments
// by position from args, converts them and forwards them; those that create or query something
// also write a number to result. Apart from the two layer handlers that check argc, the handlers
// rely on the argument counts in the tables of InitParticlesFunctions, which ties the script names
// to them. A handler that reads another argument therefore needs its row changed too.
#define PART_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

PART_BUILTIN(F_part_type_create) {
  // The new index goes back as a real; scripts pass it to the other part_type functions, which
  // read it as an integer.
  RValue_SetReal(&result, ParticleType_Create());
}

PART_BUILTIN(F_part_type_destroy) {
  ParticleType_Destroy(QXGetInt32(args, 0));
}

PART_BUILTIN(F_part_type_exists) {
  // Truth values are returned as the reals 1 and 0.
  RValue_SetReal(&result, ParticleType_Exists(QXGetInt32(args, 0)) ? 1.0 : 0.0);
}

PART_BUILTIN(F_part_type_clear) {
  ParticleType_Clear(QXGetInt32(args, 0));
}

PART_BUILTIN(F_part_type_shape) {
  // The drawing code knows shapes 0-13; particles of a type with another shape and no existing
  // sprite are skipped.
  ParticleType_Shape(QXGetInt32(args, 0), QXGetInt32(args, 1));
}

PART_BUILTIN(F_part_type_sprite) {
  // The three flags are animate, stretch and random start frame. A stretched animation is spread
  // over the particle's life: at age 5 of 20 with 8 frames it has advanced 5 * 8 / 20 = 2 frames.
  ParticleType_Sprite(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetBool(args, 2), QXGetBool(args, 3), QXGetBool(args, 4));
}

PART_BUILTIN(F_part_type_size) {
  // After the type come the smallest and largest starting size, the change per step and the
  // wiggle; speed, direction and orientation use the same order.
  ParticleType_Size(QXGetInt32(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4));
}

PART_BUILTIN(F_part_type_scale) {
  // The scale multiplies the particle's size at drawing. A shape reaches 32 pixels to each side at
  // size 1, so scale (1, 0.5) at size 2 gives 128 by 64 pixels.
  ParticleType_Scale(QXGetInt32(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2));
}

PART_BUILTIN(F_part_type_life) {
  // Lifetimes are whole steps, so they are read as integers where sizes and speeds are floats.
  ParticleType_Life(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2));
}

PART_BUILTIN(F_part_type_step) {
  // The number of particles comes before their type, here and in part_type_death.
  ParticleType_Step(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2));
}

PART_BUILTIN(F_part_type_death) {
  ParticleType_Death(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2));
}

PART_BUILTIN(F_part_type_speed) {
  ParticleType_Speed(QXGetInt32(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4));
}

PART_BUILTIN(F_part_type_direction) {
  ParticleType_Direction(QXGetInt32(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4));
}

PART_BUILTIN(F_part_type_orientation) {
  // The last flag makes the angle relative: the particle's heading is added when it is drawn. Such
  // types, like those with a wiggle, have their angle worked out for each particle instead of
  // going through the four-at-a-time path.
  ParticleType_Orientation(QXGetInt32(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4), QXGetBool(args, 5));
}

PART_BUILTIN(F_part_type_gravity) {
  // The amount comes first, then the direction in degrees, 270 being down as in the firework
  // recipe.
  ParticleType_Gravity(QXGetInt32(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2));
}

PART_BUILTIN(F_part_type_color_mix) {
  // Colours arrive as signed integers and the cast keeps their bits: -1 becomes 0xFFFFFFFF, of
  // which the shape quads use the low 24 bits and so draw white.
  ParticleType_Color_Mix(QXGetInt32(args, 0), static_cast<uint32_t>(QXGetInt32(args, 1)), static_cast<uint32_t>(QXGetInt32(args, 2)));
}

PART_BUILTIN(F_part_type_color_rgb) {
  // Three pairs of lower and upper limits follow the type, one pair for each colour component; the
  // HSV handler takes its pairs the same way.
  ParticleType_Color_RGB(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2), QXGetInt32(args, 3), QXGetInt32(args, 4), QXGetInt32(args, 5), QXGetInt32(args, 6));
}

PART_BUILTIN(F_part_type_color_hsv) {
  ParticleType_Color_HSV(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2), QXGetInt32(args, 3), QXGetInt32(args, 4), QXGetInt32(args, 5), QXGetInt32(args, 6));
}

PART_BUILTIN(F_part_type_color1) {
  ParticleType_Color1(QXGetInt32(args, 0), static_cast<uint32_t>(QXGetInt32(args, 1)));
}

PART_BUILTIN(F_part_type_color2) {
  ParticleType_Color2(QXGetInt32(args, 0), static_cast<uint32_t>(QXGetInt32(args, 1)), static_cast<uint32_t>(QXGetInt32(args, 2)));
}

PART_BUILTIN(F_part_type_color3) {
  ParticleType_Color3(QXGetInt32(args, 0), static_cast<uint32_t>(QXGetInt32(args, 1)), static_cast<uint32_t>(QXGetInt32(args, 2)), static_cast<uint32_t>(QXGetInt32(args, 3)));
}

PART_BUILTIN(F_part_type_alpha1) {
  // Alpha runs from 0 to 1. Shape quads scale it to 0-255 and clamp it, so 0.6 becomes 153 and
  // anything above 1 draws as opaque.
  ParticleType_Alpha1(QXGetInt32(args, 0), QXGetFloat(args, 1));
}

PART_BUILTIN(F_part_type_alpha2) {
  ParticleType_Alpha2(QXGetInt32(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2));
}

PART_BUILTIN(F_part_type_alpha3) {
  // The values are for the start, the middle and the end of the life.
  ParticleType_Alpha3(QXGetInt32(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3));
}

PART_BUILTIN(F_part_type_blend) {
  // True means additive blending. The drawing code switches the blend only between runs of
  // particles, so types of both kinds mixed in one system cost extra switches.
  ParticleType_Blend(QXGetInt32(args, 0), QXGetBool(args, 1));
}

PART_BUILTIN(F_part_system_destroy) {
  // A script may pass the index of an effect system here; the next effect makes that system again.
  ParticleSystem_Destroy(QXGetInt32(args, 0));
}

PART_BUILTIN(F_part_system_exists) {
  RValue_SetReal(&result, ParticleSystem_Exists(QXGetInt32(args, 0)) ? 1.0 : 0.0);
}

PART_BUILTIN(F_part_system_clear) {
  ParticleSystem_Clear(QXGetInt32(args, 0));
}

PART_BUILTIN(F_part_system_draw_order) {
  // True draws from the oldest particle to the newest, so new ones end up on top; false draws them
  // the other way round.
  ParticleSystem_DrawOrder(QXGetInt32(args, 0), QXGetBool(args, 1));
}

PART_BUILTIN(F_part_system_depth) {
  // In rooms without layers larger depths are drawn earlier, and systems within 0.01 of the depth
  // being drawn go together.
  ParticleSystem_Depth(QXGetInt32(args, 0), QXGetFloat(args, 1));
}

PART_BUILTIN(F_part_system_position) {
  // The position is an offset added at drawing, so particles already alive move with it: one at x
  // 10 in a system at 100 shows at 110.
  ParticleSystem_Position(QXGetInt32(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2));
}

PART_BUILTIN(F_part_system_automatic_update) {
  ParticleSystem_AutomaticUpdate(QXGetInt32(args, 0), QXGetBool(args, 1));
}

PART_BUILTIN(F_part_system_automatic_draw) {
  // Switching this off takes the system out of the depth walk; it then shows only when
  // part_system_drawit is called.
  ParticleSystem_AutomaticDraw(QXGetInt32(args, 0), QXGetBool(args, 1));
}

PART_BUILTIN(F_part_system_update) {
  ParticleSystem_Update(QXGetInt32(args, 0));
}

PART_BUILTIN(F_part_system_drawit) {
  // Draws at once without looking at the automatic flag, so a system that still draws
  // automatically appears a second time.
  ParticleSystem_Draw(QXGetInt32(args, 0));
}

PART_BUILTIN(F_part_particles_create) {
  ParticleSystem_Particles_Create(QXGetInt32(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetInt32(args, 3), QXGetInt32(args, 4));
}

PART_BUILTIN(F_part_particles_create_color) {
  // The colour sits before the number, which moves the number from argument 4, as in
  // part_particles_create, to argument 5.
  ParticleSystem_Particles_Create_Color(QXGetInt32(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetInt32(args, 3), static_cast<uint32_t>(QXGetInt32(args, 4)), QXGetInt32(args, 5));
}

PART_BUILTIN(F_part_particles_clear) {
  ParticleSystem_Particles_Clear(QXGetInt32(args, 0));
}

PART_BUILTIN(F_part_particles_count) {
  RValue_SetReal(&result, ParticleSystem_Particles_Count(QXGetInt32(args, 0)));
}

PART_BUILTIN(F_part_emitter_create) {
  // Emitters belong to a system, which is why the functions for a single emitter take the system
  // index first and the emitter index second.
  RValue_SetReal(&result, ParticleSystem_Emitter_Create(QXGetInt32(args, 0)));
}

PART_BUILTIN(F_part_emitter_destroy) {
  ParticleSystem_Emitter_Destroy(QXGetInt32(args, 0), QXGetInt32(args, 1));
}

PART_BUILTIN(F_part_emitter_destroy_all) {
  ParticleSystem_Emitter_DestroyAll(QXGetInt32(args, 0));
}

PART_BUILTIN(F_part_emitter_exists) {
  RValue_SetReal(&result, ParticleSystem_Emitter_Exists(QXGetInt32(args, 0), QXGetInt32(args, 1)) ? 1.0 : 0.0);
}

PART_BUILTIN(F_part_emitter_clear) {
  ParticleSystem_Emitter_Clear(QXGetInt32(args, 0), QXGetInt32(args, 1));
}

PART_BUILTIN(F_part_emitter_region) {
  // The region is given as left, right, top, bottom, not as two corner points; the shape and the
  // distribution follow as integers.
  ParticleSystem_Emitter_Region(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3), QXGetFloat(args, 4), QXGetFloat(args, 5), QXGetInt32(args, 6), QXGetInt32(args, 7));
}

PART_BUILTIN(F_part_emitter_burst) {
  // Burst and stream share their arguments, ending in type and number; a burst happens once, a
  // stream repeats every step.
  ParticleSystem_Emitter_Burst(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2), QXGetInt32(args, 3));
}

PART_BUILTIN(F_part_emitter_stream) {
  ParticleSystem_Emitter_Stream(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2), QXGetInt32(args, 3));
}

PART_BUILTIN(F_effect_clear) {
  Effect_Clear();
}

// A layer argument: a name (string) or an id, looked up in the room that
// layer functions target.
CLayer* LayerArgument(const RValue* args, int index) {
  CRoom* room = ParticleLayers_TargetRoom();
  // Callers treat null as no layer, so with no target room nothing is created or moved.
  if (!room) return nullptr;
  // The kind of the value decides, not its content: the string "12" is looked up as a name, the
  // number 12 as an id.
  if (RValue_Kind(&args[index]) == VALUE_STRING) return CLayerManager::GetLayerFromName(room, QXGetString(args, index));
  return CLayerManager::GetLayerFromID(room, QXGetInt32(args, index));
}

PART_BUILTIN(F_part_system_create) {
  // Layer -1 means no layer is given, and such a system is persistent, unlike one from
  // part_system_create_layer, where the script decides.
  RValue_SetReal(&result, ParticleSystem_Create(-1, true));
}

PART_BUILTIN(F_part_system_create_layer) {
  // Set before anything can fail, so too few arguments, no room or an unknown layer all leave -1
  // as the answer.
  RValue_SetReal(&result, -1);
  if (argc < 1) return;
  // A missing second argument means not persistent.
  bool persistent = argc >= 2 ? QXGetBool(args, 1) : false;
  CLayer* layer = LayerArgument(args, 0);
  if (layer) RValue_SetReal(&result, ParticleSystem_Create(layer->m_id, persistent));
}

PART_BUILTIN(F_part_system_get_layer) {
  RValue_SetReal(&result, ParticleSystem_GetLayer(QXGetInt32(args, 0)));
}

PART_BUILTIN(F_part_system_layer) {
  // The result stays -1 whether or not the system was moved, so it tells the script nothing about
  // success.
  RValue_SetReal(&result, -1);
  if (argc < 2) return;
  int system = QXGetInt32(args, 0);
  if (CLayer* layer = LayerArgument(args, 1)) ParticleSystem_Layer(system, layer->m_id);
}

// kind, x, y, size, colour
void CreateEffect(bool below, const RValue* args) {
  // Kind and size pass through unchecked, since Effect_Create ignores unknown kinds and treats any
  // size but 0 and 2 as medium.
  Effect_Create(below, QXGetInt32(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetInt32(args, 3),
                static_cast<uint32_t>(QXGetInt32(args, 4)));
}

PART_BUILTIN(F_effect_create_below) { CreateEffect(true, args); }
PART_BUILTIN(F_effect_create_above) { CreateEffect(false, args); }

#undef PART_BUILTIN

}  // namespace

void InitParticlesFunctions() {
  // A row holds the script name, the handler and the number of arguments. Both spellings of colour
  // share one handler, and the plain part_type_color and part_type_alpha are the three-value
  // versions.
  static const FunctionRow kRows[] = {
      {"part_type_create", F_part_type_create, 0, true},
      {"part_type_destroy", F_part_type_destroy, 1, true},
      {"part_type_exists", F_part_type_exists, 1, true},
      {"part_type_clear", F_part_type_clear, 1, true},
      {"part_type_shape", F_part_type_shape, 2, true},
      {"part_type_sprite", F_part_type_sprite, 5, true},
      {"part_type_size", F_part_type_size, 5, true},
      {"part_type_scale", F_part_type_scale, 3, true},
      {"part_type_life", F_part_type_life, 3, true},
      {"part_type_step", F_part_type_step, 3, true},
      {"part_type_death", F_part_type_death, 3, true},
      {"part_type_speed", F_part_type_speed, 5, true},
      {"part_type_direction", F_part_type_direction, 5, true},
      {"part_type_orientation", F_part_type_orientation, 6, true},
      {"part_type_gravity", F_part_type_gravity, 3, true},
      {"part_type_color_mix", F_part_type_color_mix, 3, true},
      {"part_type_colour_mix", F_part_type_color_mix, 3, true},
      {"part_type_color_rgb", F_part_type_color_rgb, 7, true},
      {"part_type_colour_rgb", F_part_type_color_rgb, 7, true},
      {"part_type_color_hsv", F_part_type_color_hsv, 7, true},
      {"part_type_colour_hsv", F_part_type_color_hsv, 7, true},
      {"part_type_color1", F_part_type_color1, 2, true},
      {"part_type_colour1", F_part_type_color1, 2, true},
      {"part_type_color2", F_part_type_color2, 3, true},
      {"part_type_colour2", F_part_type_color2, 3, true},
      {"part_type_color3", F_part_type_color3, 4, true},
      {"part_type_colour3", F_part_type_color3, 4, true},
      {"part_type_color", F_part_type_color3, 4, true},
      {"part_type_colour", F_part_type_color3, 4, true},
      {"part_type_alpha1", F_part_type_alpha1, 2, true},
      {"part_type_alpha2", F_part_type_alpha2, 3, true},
      {"part_type_alpha3", F_part_type_alpha3, 4, true},
      {"part_type_alpha", F_part_type_alpha3, 4, true},
      {"part_type_blend", F_part_type_blend, 2, true},
      {"part_system_create", F_part_system_create, 0, true},
  };
  Function_AddRows(kRows);
  // The flag is read just once, here, so it must be settled before this call. With it 35 + 3 + 26
  // = 64 names are registered, without it 61.
  if (g_isVireo) {
    static const FunctionRow kLayerRows[] = {
        {"part_system_create_layer", F_part_system_create_layer, 2, true},
        {"part_system_get_layer", F_part_system_get_layer, 1, true},
        {"part_system_layer", F_part_system_layer, 2, true},
    };
    Function_AddRows(kLayerRows);
  }
  // A separate table, so that the layer names keep their place between part_system_create and
  // part_system_destroy in the order of registration.
  static const FunctionRow kTailRows[] = {
      {"part_system_destroy", F_part_system_destroy, 1, true},
      {"part_system_exists", F_part_system_exists, 1, true},
      {"part_system_clear", F_part_system_clear, 1, true},
      {"part_system_draw_order", F_part_system_draw_order, 2, true},
      {"part_system_depth", F_part_system_depth, 2, true},
      {"part_system_position", F_part_system_position, 3, true},
      {"part_system_automatic_update", F_part_system_automatic_update, 2, true},
      {"part_system_automatic_draw", F_part_system_automatic_draw, 2, true},
      {"part_system_update", F_part_system_update, 1, true},
      {"part_system_drawit", F_part_system_drawit, 1, true},
      {"part_particles_create", F_part_particles_create, 5, true},
      {"part_particles_create_color", F_part_particles_create_color, 6, true},
      {"part_particles_create_colour", F_part_particles_create_color, 6, true},
      {"part_particles_clear", F_part_particles_clear, 1, true},
      {"part_particles_count", F_part_particles_count, 1, true},
      {"part_emitter_create", F_part_emitter_create, 1, true},
      {"part_emitter_destroy", F_part_emitter_destroy, 2, true},
      {"part_emitter_destroy_all", F_part_emitter_destroy_all, 1, true},
      {"part_emitter_exists", F_part_emitter_exists, 2, true},
      {"part_emitter_clear", F_part_emitter_clear, 2, true},
      {"part_emitter_region", F_part_emitter_region, 8, true},
      {"part_emitter_burst", F_part_emitter_burst, 4, true},
      {"part_emitter_stream", F_part_emitter_stream, 4, true},
      {"effect_create_below", F_effect_create_below, 5, true},
      {"effect_create_above", F_effect_create_above, 5, true},
      {"effect_clear", F_effect_clear, 0, true},
  };
  Function_AddRows(kTailRows);
}
