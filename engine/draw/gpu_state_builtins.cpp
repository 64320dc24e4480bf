// gpu_state_builtins.cpp -- the gpu_ render-state and sampler-state
// built-ins, the d3d_ switches, and draw_flush / draw_texture_flush.
#include "engine/draw/gpu_state_builtins.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/data/ds_tables.h"
#include "engine/debugger/debug_server.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"

// Lets scripts read and write the render and sampler states held in g_States, and puts a few older
// switches and the flushes beside them. Single setters check the argument count, convert the value
// to a 32-bit word and store it; the getters turn the word back into a number or an array. Float
// states are kept as their bit pattern, so the writer and the reader of a state must agree on its
// type. The two tables here name the states for gpu_get_state and gpu_set_state, which copy the
// whole set to and from a ds_map; their last column marks the float states.
const SaveStateRow g_SaveRenderStates[18] = {
    {"blendenable", RS_ALPHABLENDENABLE, false},   {"ztestenable", RS_ZENABLE, false},
    {"zfunc", RS_ZFUNC, false},                     {"zwriteenable", RS_ZWRITEENABLE, false},
    {"fogenable", RS_FOGENABLE, false},             {"fogcolor", RS_FOGCOLOR, false},
    {"fogstart", RS_FOGSTART, true},                {"fogend", RS_FOGEND, true},
    {"cullmode", RS_CULLMODE, false},               {"srcblend", RS_SRCBLEND, false},
    {"destblend", RS_DESTBLEND, false},             {"srcblendalpha", RS_SRCBLENDALPHA, false},
    {"destblendalpha", RS_DESTBLENDALPHA, false},   {"sepalphaenable", RS_SEPARATEALPHABLENDENABLE, false},
    {"colorwriteenable", RS_COLORWRITEENABLE, false}, {"alphatestenable", RS_ALPHATESTENABLE, false},
    {"alphatestref", RS_ALPHAREF, false},           {"alphatestfunc", RS_ALPHAFUNC, false},
};

// Each key is a prefix that is followed by the stage number in the map, as in magfilter0. No key
// here is the start of another, which ApplyStateKey relies on when it stops at the first match.
// Saving and loading both take the spelling from this table, so a changed key no longer matches
// maps that were filled before.
const SaveStateRow g_SaveSamplerStates[10] = {
    {"magfilter", SS_MAGFILTER, false}, {"minfilter", SS_MINFILTER, false}, {"mipfilter", SS_MIPFILTER, false},
    {"addressu", SS_ADDRESSU, false},   {"addressv", SS_ADDRESSV, false},   {"mipmip", SS_MINMIP, true},
    {"maxmip", SS_MAXMIP, true},        {"mipbias", SS_MIPBIAS, true},      {"maxaniso", SS_MAXANISO, false},
    {"mipenable", SS_MIPENABLE, false},
};

namespace {

void Real(RValue& r, double d) { RValue_SetReal(&r, d); }
// Short forms for the state manager. Values are raw 32-bit words, so float states need BitsFloat
// after reading and FloatBits before writing.
uint32_t RS(int state) { return g_States.GetRenderState(state); }
void SetRS(int state, uint32_t value) { g_States.SetRenderState(state, value); }
uint32_t SS(int stage, int state) { return g_States.GetSamplerState(stage, state); }

// Reports a misuse to the script. The callers then return by themselves, leaving the result they
// had preset.
void Complain(const char* message) { Error_Show_Action(message, false); }

// The first row of an array argument holding exactly (or at least) n cells, or null.
RValue* ArrayCells(const RValue& v, int n, bool atLeast) {
  // The kind is tested first, because the array pointer has a meaning only in an array value. An
  // array without rows is turned down as well.
  if (RValue_Kind(&v) != VALUE_ARRAY || v.pRefArray == nullptr || v.pRefArray->length < 1 ||
      v.pRefArray->pArray == nullptr)
    return nullptr;
  // Only row 0 is looked at; further rows of a two-dimensional array are ignored.
  const DynamicArrayOfRValue& row = v.pRefArray->pArray[0];
  if (row.arr == nullptr || (atLeast ? row.length < n : row.length != n)) return nullptr;
  return row.arr;
}

// Arguments given one by one or as one array of n values; null after a
// complaint.
RValue* Values(int argc, RValue* args, int n, bool atLeast, const char* countMessage, const char* arrayMessage) {
  // A single argument is taken to be the array form. A lone number gets the count message, since
  // arguments are missing, while an array of the wrong length gets the array message.
  if (argc == 1) {
    RValue* cells = ArrayCells(args[0], n, atLeast);
    if (cells == nullptr) Complain(RValue_Kind(&args[0]) == VALUE_ARRAY ? arrayMessage : countMessage);
    return cells;
  }
  // Separate arguments must number exactly n; atLeast loosens the test for arrays only.
  if (argc != n) {
    Complain(countMessage);
    return nullptr;
  }
  // The returned pointer is borrowed, either from the argument list or from the script's array,
  // and the caller must not free it.
  return args;
}

// ---- render-state setters ----

#define ONE_ARG_SETTER(NAME, MESSAGE, BODY)                                        \
  void NAME(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {   \
    Real(result, -1);                                                            \
    if (argc != 1) {                                                             \
      Complain(MESSAGE);                                                         \
      return;                                                                    \
    }                                                                            \
    BODY;                                                                        \
  }

// These setters preset -1, and that stays the result on success too. Blend and depth test store
// the integer as given, while depth write and alpha test reduce it to 0 or 1. The getters compare
// with 0, so a stored 2 still reads as on.
ONE_ARG_SETTER(F_GPUSetBlendEnable,
               "gpu_set_blendenable() - wrong number of parameters (takes a single true\false parameter)",
               SetRS(RS_ALPHABLENDENABLE, static_cast<uint32_t>(QXGetInt32(args, 0))))
ONE_ARG_SETTER(F_GPUSetZTestEnable,
               "gpu_set_ztestenable() - wrong number of parameters (takes a single true\false parameter)",
               SetRS(RS_ZENABLE, static_cast<uint32_t>(QXGetInt32(args, 0))))
ONE_ARG_SETTER(F_GPUSetZFunc, "gpu_set_zfunc() - should be passed a single parameter",
               SetRS(RS_ZFUNC, static_cast<uint32_t>(QXGetInt32(args, 0))))
ONE_ARG_SETTER(F_GPUSetZWriteEnable,
               "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\false parameter)",
               SetRS(RS_ZWRITEENABLE, QXGetBool(args, 0) ? 1 : 0))
ONE_ARG_SETTER(F_GPUSetCullmode, "gpu_set_cullmode() - should be passed a single parameter",
               SetRS(RS_CULLMODE, static_cast<uint32_t>(QXGetInt32(args, 0))))
ONE_ARG_SETTER(F_GPUSetAlphaTestEnable,
               "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\false parameter)",
               SetRS(RS_ALPHATESTENABLE, QXGetBool(args, 0) ? 1 : 0))
ONE_ARG_SETTER(F_GPUSetAlphaTestRef, "gpu_set_alphatestref() - should be passed a single parameter",
               SetRS(RS_ALPHAREF, static_cast<uint32_t>(QXGetInt32(args, 0))))
ONE_ARG_SETTER(F_GPUSetAlphaTestFunc, "gpu_set_alphatestfunc() - should be passed a single parameter",
               SetRS(RS_ALPHAFUNC, static_cast<uint32_t>(QXGetInt32(args, 0))))

void SetBlendFactors(uint32_t src, uint32_t dest, uint32_t srcAlpha, uint32_t destAlpha, uint32_t separate) {
  // All five states are written every time. Otherwise alpha factors or the separate flag from an
  // earlier gpu_set_blendmode_ext_sepalpha would survive a later simple blend mode.
  SetRS(RS_SRCBLEND, src);
  SetRS(RS_DESTBLEND, dest);
  SetRS(RS_SRCBLENDALPHA, srcAlpha);
  SetRS(RS_DESTBLENDALPHA, destAlpha);
  SetRS(RS_SEPARATEALPHABLENDENABLE, separate);
}

void F_GPUSetBlendMode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Real(result, -1);
  if (argc != 1) {
    Complain("gpu_set_blendmode() - should be passed a single parameter");
    return;
  }
  // The start values are the pair for mode 0 and also for any number without a case. Mode 1 gives
  // 5 and 2, mode 2 gives 5 and 4, mode 3 gives 1 and 4. BlendMode() recognises the same pairs, so
  // the two must be changed together.
  uint32_t src = 5, dest = 6;
  switch (QXGetInt32(args, 0)) {
    case 1: dest = 2; break;
    case 2: dest = 4; break;
    case 3: src = 1; dest = 4; break;
    default: break;
  }
  // Alpha uses the same pair as colour, with the separate flag at 0.
  SetBlendFactors(src, dest, src, dest, 0);
}

void F_GPUSetBlendModeExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Real(result, -1);
  // With atLeast true an array may be longer than needed: from [5, 6, 9] the first two cells are
  // used. Given one by one, there must be exactly two.
  RValue* v = Values(argc, args, 2, true, "gpu_set_blendmode_ext() - should be passed two parameters",
                     "gpu_set_blendmode_ext() - invalid array (must be 2 values)");
  if (v == nullptr) return;
  const auto src = static_cast<uint32_t>(QXGetInt32(v, 0)), dest = static_cast<uint32_t>(QXGetInt32(v, 1));
  SetBlendFactors(src, dest, src, dest, 0);
}

void F_GPUSetBlendModeExtSepAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Real(result, -1);
  // Here the array must hold exactly four cells: colour source and destination, then alpha source
  // and destination.
  RValue* v = Values(argc, args, 4, false, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
                     "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)");
  if (v == nullptr) return;
  // The final 1 turns separate alpha factors on, even when both pairs are equal.
  SetBlendFactors(static_cast<uint32_t>(QXGetInt32(v, 0)), static_cast<uint32_t>(QXGetInt32(v, 1)),
                  static_cast<uint32_t>(QXGetInt32(v, 2)), static_cast<uint32_t>(QXGetInt32(v, 3)), 1);
}

void F_GPUSetFog(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Real(result, -1);
  RValue* v = Values(argc, args, 4, false,
                     "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
                     "gpu_set_fog() - invalid array (must be 4 values)");
  if (v == nullptr) return;
  const int32_t enable = QXGetInt32(v, 0);
  SetRS(RS_FOGENABLE, static_cast<uint32_t>(enable));
  // Switching fog off leaves colour, start and end as they were, so gpu_get_fog goes on reporting
  // them.
  if (enable == 0) return;
  SetRS(RS_FOGCOLOR, GR_Color_To_D3DColor(static_cast<uint32_t>(QXGetInt32(v, 1)), 255));
  // The distances are stored as float bit patterns; 1.0 is kept as 0x3F800000, not as the integer
  // 1.
  SetRS(RS_FOGSTART, FloatBits(QXGetFloat(v, 2)));
  SetRS(RS_FOGEND, FloatBits(QXGetFloat(v, 3)));
}

void F_GPUSetColourWriteEnable(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Real(result, -1);
  RValue* v = Values(argc, args, 4, false, "gpu_set_colourwriteenable() - should be passed four parameters",
                     "gpu_set_colourwriteenable() - invalid array (must be 4 values)");
  if (v == nullptr) return;
  uint32_t mask = 0;
  // Argument i controls bit i. For (true, true, false, true) the mask is 1 + 2 + 8 = 11.
  for (int i = 0; i < 4; ++i)
    if (QXGetInt32(v, i) != 0) mask |= 1u << i;
  SetRS(RS_COLORWRITEENABLE, mask);
}

// ---- render-state getters ----

#define GETTER(NAME, PRESET, MESSAGE, VALUE)                                           \
  void NAME(RValue& result, CInstance*, CInstance*, int argc, RValue*) {             \
    Real(result, PRESET);                                                             \
    if (argc != 0) {                                                                  \
      Complain(MESSAGE);                                                              \
      return;                                                                         \
    }                                                                                 \
    Real(result, VALUE);                                                              \
  }

// In these getters the preset is what the script sees after a complaint about arguments. On/off
// states are reduced to 0 or 1 by the comparison; the others are returned as the stored number.
GETTER(F_GPUGetBlendEnable, 0, "gpu_get_blendenable() - shouldn't take any arguments", RS(RS_ALPHABLENDENABLE) != 0)
GETTER(F_GPUGetZTestEnable, 0, "gpu_get_ztestenable() - shouldn't take any arguments", RS(RS_ZENABLE) != 0)
GETTER(F_GPUGetZFunc, 0, "gpu_get_zfunc() - shouldn't take any arguments", RS(RS_ZFUNC))
GETTER(F_GPUGetZWriteEnable, 0, "gpu_get_zwriteenable() - shouldn't take any arguments", RS(RS_ZWRITEENABLE) != 0)
GETTER(F_GPUGetCullmode, 0, "gpu_get_cullmode() - shouldn't take any arguments", RS(RS_CULLMODE))
GETTER(F_GPUGetBlendModeSrc, 0, "gpu_get_blendmode_src() - shouldn't take any arguments", RS(RS_SRCBLEND))
GETTER(F_GPUGetBlendModeDest, 0, "gpu_get_blendmode_dest() - shouldn't take any arguments", RS(RS_DESTBLEND))
GETTER(F_GPUGetBlendModeSrcAlpha, 0, "gpu_get_blendmode_srcalpha() - shouldn't take any arguments",
       RS(RS_SRCBLENDALPHA))
GETTER(F_GPUGetBlendModeDestAlpha, 0, "gpu_get_blendmode_destalpha() - shouldn't take any arguments",
       RS(RS_DESTBLENDALPHA))
GETTER(F_GPUGetAlphaTestEnable, 0, "gpu_get_alphatestenable() - shouldn't take any arguments",
       RS(RS_ALPHATESTENABLE) != 0)
GETTER(F_GPUGetAlphaTestRef, 0, "gpu_get_alphatestref() - shouldn't take any arguments", RS(RS_ALPHAREF))
GETTER(F_GPUGetAlphaTestFunc, 0, "gpu_get_alphatestfunc() - shouldn't take any arguments", RS(RS_ALPHAFUNC))

int BlendMode() {
  const uint32_t src = RS(RS_SRCBLEND), dest = RS(RS_DESTBLEND);
  // A named mode needs equal pairs for colour and alpha. The separate flag is not consulted, so 5,
  // 6, 5, 6 set through gpu_set_blendmode_ext_sepalpha still reads as mode 0.
  if (src != RS(RS_SRCBLENDALPHA) || dest != RS(RS_DESTBLENDALPHA)) return -1;
  if (src == 5 && dest == 6) return 0;
  if (src == 5 && dest == 2) return 1;
  if (src == 5 && dest == 4) return 2;
  if (src == 1 && dest == 4) return 3;
  // A pair set through the extended calls that matches no named mode also ends here: 2 and 2 give
  // -1.
  return -1;
}
// The preset is -1 and not 0, because 0 is a valid blend mode.
GETTER(F_GPUGetBlendMode, -1, "gpu_get_blendmode() - shouldn't take any arguments", BlendMode())

void ArrayResult(RValue& result, const double* cells, int n) {
  // Turns result into an array with one row of n cells. If no row comes back, nothing is filled
  // in.
  RValue* row = CreateArrayRow(&result, n);
  if (!row) return;
  for (int i = 0; i < n; ++i) RValue_SetReal(&row[i], cells[i]);
}

// The cell values come last as variadic arguments because they contain commas. N sizes the local
// array: too many values do not compile, too few leave zeros at the end.
#define ARRAY_GETTER(NAME, MESSAGE, N, ...)                                   \
  void NAME(RValue& result, CInstance*, CInstance*, int argc, RValue*) {    \
    Real(result, -1);                                                        \
    if (argc != 0) {                                                         \
      Complain(MESSAGE);                                                     \
      return;                                                                \
    }                                                                        \
    const double cells[N] = {__VA_ARGS__};                                   \
    ArrayResult(result, cells, N);                                           \
  }

// The casts are required: inside braces C++ rejects the implicit conversion from a run-time
// integer to double as narrowing.
ARRAY_GETTER(F_GPUGetBlendModeExt, "gpu_get_blendmode_ext() - shouldn't take any arguments", 2,
             static_cast<double>(RS(RS_SRCBLEND)), static_cast<double>(RS(RS_DESTBLEND)))
ARRAY_GETTER(F_GPUGetBlendModeExtSepAlpha, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments", 4,
             static_cast<double>(RS(RS_SRCBLEND)), static_cast<double>(RS(RS_DESTBLEND)),
             static_cast<double>(RS(RS_SRCBLENDALPHA)), static_cast<double>(RS(RS_DESTBLENDALPHA)))
ARRAY_GETTER(F_GPUGetColourWriteEnable, "gpu_get_colorwriteenable_r() - shouldn't take any arguments", 4,
             static_cast<double>(RS(RS_COLORWRITEENABLE) & 1), static_cast<double>((RS(RS_COLORWRITEENABLE) >> 1) & 1),
             static_cast<double>((RS(RS_COLORWRITEENABLE) >> 2) & 1),
             static_cast<double>((RS(RS_COLORWRITEENABLE) >> 3) & 1))

void F_GPUGetFog(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // The enable flag is reduced to 0 or 1. The colour is the stored word, as converted by the
  // setter, and the two distances are turned back from their bit patterns.
  const double cells[4] = {RS(RS_FOGENABLE) != 0 ? 1.0 : 0.0, static_cast<double>(RS(RS_FOGCOLOR)),
                           BitsFloat(RS(RS_FOGSTART)), BitsFloat(RS(RS_FOGEND))};
  ArrayResult(result, cells, 4);
}

// ---- sampler-state setters and getters ----

void AllStages(int state, uint32_t value) {
  // The setters without a stage argument use this, so they overwrite what an _ext call set for a
  // single stage.
  for (int stage = 0; stage < kSamplerStages; ++stage) g_States.SetSamplerState(stage, state, value);
}
// Guards the stage numbers that come from scripts; valid ones run from 0 to kSamplerStages - 1.
bool StageOk(int stage) { return stage >= 0 && stage < kSamplerStages; }

// Writes one or two states of every stage or of the stage given first.
struct SamplerSetter {
  // Filter and repeat fill both fields, so one script value goes to two states.
  int first, second;  // second -1: one state
  // Selects how SamplerValue reads the script argument and which word it stores.
  enum Read { BOOL_FILTER, BOOL_REPEAT, INT, FLOAT, ANISO } read;
};

// Converts one argument to the word to store. A false return means that the value was refused and
// no state may be written.
bool SamplerValue(const SamplerSetter& s, const RValue* args, int index, uint32_t* out) {
  switch (s.read) {
    case SamplerSetter::BOOL_FILTER: *out = QXGetBool(args, index) ? 1 : 0; return true;
    // Inverted on purpose of the stored form: repeat on is kept as 0 and repeat off as 1.
    // GetSampler turns it round again with REPEAT_ON.
    case SamplerSetter::BOOL_REPEAT: *out = QXGetBool(args, index) ? 0 : 1; return true;
    case SamplerSetter::INT: *out = static_cast<uint32_t>(QXGetInt32(args, index)); return true;
    case SamplerSetter::FLOAT: *out = FloatBits(QXGetFloat(args, index)); return true;
    case SamplerSetter::ANISO: {
      const int32_t a = QXGetInt32(args, index);
      // Both ends are allowed, so 1 and 16 pass while 0 and 17 are told on the console and leave
      // the state unchanged.
      if (a < 1 || a > 16) {
        dbg_csol->Output("gpu_set_tex_max_aniso() - value must be between 1 and 16\n");
        return false;
      }
      *out = static_cast<uint32_t>(a);
      return true;
    }
  }
  // Reached only if read holds something other than the listed enumerators.
  return false;
}

// Common body of the sampler setters. With ext the arguments are stage and value, without it the
// value alone. The result is -1 in every case, so a script cannot tell success from refusal by it.
void SetSampler(const SamplerSetter& s, bool ext, int argc, RValue* args, const char* message, RValue& result) {
  Real(result, -1);
  if (argc != (ext ? 2 : 1)) {
    Complain(message);
    return;
  }
  uint32_t value = 0;
  // The value is checked before the first write, so a refused one never reaches some stages and
  // not others.
  if (!SamplerValue(s, args, ext ? 1 : 0, &value)) return;
  if (ext) {
    const int stage = QXGetInt32(args, 0);
    // A stage out of range is ignored without a message.
    if (!StageOk(stage)) return;
    g_States.SetSamplerState(stage, s.first, value);
    if (s.second >= 0) g_States.SetSamplerState(stage, s.second, value);
  } else {
    AllStages(s.first, value);
    if (s.second >= 0) AllStages(s.second, value);
  }
}

// Makes two handlers from one description, the second with Ext pasted to its name. Sharing the
// states and the read kind keeps the plain and the per-stage form alike.
#define SAMPLER_SETTERS(NAME, FIRST, SECOND, READ, MESSAGE, EXT_MESSAGE)                          \
  void NAME(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {                   \
    SetSampler({FIRST, SECOND, SamplerSetter::READ}, false, argc, args, MESSAGE, result);         \
  }                                                                                              \
  void NAME##Ext(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {              \
    SetSampler({FIRST, SECOND, SamplerSetter::READ}, true, argc, args, EXT_MESSAGE, result);      \
  }

// Filter sets magnification and minification together, and repeat sets both address directions.
// The matching getters read just the first state of each pair. The remaining setters pass -1 and
// write a single state.
SAMPLER_SETTERS(F_GPUSetTexFilter, SS_MAGFILTER, SS_MINFILTER, BOOL_FILTER,
                "gpu_set_texfilter() - should be passed a single parameter",
                "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)")
SAMPLER_SETTERS(F_GPUSetTexRepeat, SS_ADDRESSU, SS_ADDRESSV, BOOL_REPEAT,
                "gpu_set_texrepeat() - should be passed a single parameter",
                "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)")
SAMPLER_SETTERS(F_GPUSetTexMipFilter, SS_MIPFILTER, -1, INT, "gpu_set_texmipfilter() - should be passed a single parameter",
                "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)")
SAMPLER_SETTERS(F_GPUSetTexMipBias, SS_MIPBIAS, -1, FLOAT, "gpu_set_texmipbias() - should be passed a single parameter",
                "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)")
SAMPLER_SETTERS(F_GPUSetTexMinMip, SS_MINMIP, -1, FLOAT, "gpu_set_texminmip() - should be passed a single parameter",
                "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)")
SAMPLER_SETTERS(F_GPUSetTexMaxMip, SS_MAXMIP, -1, FLOAT, "gpu_set_texmaxmip() - should be passed a single parameter",
                "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)")
SAMPLER_SETTERS(F_GPUSetTexMaxAniso, SS_MAXANISO, -1, ANISO,
                "gpu_set_texmaxaniso() - should be passed a single parameter",
                "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)")
SAMPLER_SETTERS(F_GPUSetTexMipEnable, SS_MIPENABLE, -1, INT,
                "gpu_set_texmipenable() - should be passed a single parameter",
                "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)")

enum class Shown { FILTER_ON, REPEAT_ON, INT, FLOAT };

// Common body of the sampler getters. The preset remains the answer when the argument count is
// wrong or the stage is out of range.
void GetSampler(int state, Shown shown, double preset, bool ext, int argc, RValue* args, const char* message,
                RValue& result) {
  Real(result, preset);
  if (argc != (ext ? 1 : 0)) {
    Complain(message);
    return;
  }
  // Without ext stage 0 speaks for the rest. That holds after a plain setter, which writes the
  // same word everywhere, but not for stages changed one by one.
  const int stage = ext ? QXGetInt32(args, 0) : 0;
  if (!StageOk(stage)) return;
  const uint32_t v = SS(stage, state);
  switch (shown) {
    // Only a stored 1 counts as on; any other word put there through gpu_set_state reads as 0.
    case Shown::FILTER_ON: Real(result, v == 1 ? 1 : 0); break;
    case Shown::REPEAT_ON: Real(result, v == 0 ? 1 : 0); break;
    // The word is shown unsigned: a stored 0xFFFFFFFF comes back as 4294967295.
    case Shown::INT: Real(result, v); break;
    case Shown::FLOAT: Real(result, BitsFloat(v)); break;
  }
}

// Counterpart of SAMPLER_SETTERS: a plain handler that reads stage 0 and an Ext handler that takes
// the stage as its argument.
#define SAMPLER_GETTERS(NAME, STATE, SHOWN, PRESET, MESSAGE, EXT_MESSAGE)                  \
  void NAME(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {            \
    GetSampler(STATE, Shown::SHOWN, PRESET, false, argc, args, MESSAGE, result);          \
  }                                                                                       \
  void NAME##Ext(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {       \
    GetSampler(STATE, Shown::SHOWN, PRESET, true, argc, args, EXT_MESSAGE, result);       \
  }

// The presets differ: 0 for the on/off answers of filter and repeat, -1 for the states returned as
// a number.
SAMPLER_GETTERS(F_GPUGetTexFilter, SS_MAGFILTER, FILTER_ON, 0, "gpu_get_texfilter() - shouldn't take any arguments",
                "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index")
SAMPLER_GETTERS(F_GPUGetTexRepeat, SS_ADDRESSU, REPEAT_ON, 0, "gpu_get_texrepeat() - shouldn't take any arguments",
                "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index")
SAMPLER_GETTERS(F_GPUGetTexMipFilter, SS_MIPFILTER, INT, -1, "gpu_get_texmipfilter() - shouldn't take any arguments",
                "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index")
SAMPLER_GETTERS(F_GPUGetTexMipBias, SS_MIPBIAS, FLOAT, -1, "gpu_get_texmipbias() - shouldn't take any parameters",
                "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index")
SAMPLER_GETTERS(F_GPUGetTexMinMip, SS_MINMIP, FLOAT, -1, "gpu_get_texminmip() - shouldn't take any parameters",
                "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index")
SAMPLER_GETTERS(F_GPUGetTexMaxMip, SS_MAXMIP, FLOAT, -1, "gpu_get_texmaxmip() - shouldn't take any parameters",
                "gpu_get_texmaxmip_ext() - should take stage index")
SAMPLER_GETTERS(F_GPUGetTexMaxAniso, SS_MAXANISO, INT, -1, "gpu_get_texmaxaniso() - shouldn't take any parameters",
                "gpu_get_texmaxaniso_ext() - should take stage index")
SAMPLER_GETTERS(F_GPUGetTexMipEnable, SS_MIPENABLE, INT, -1, "gpu_get_texmipenable() - shouldn't take any parameters",
                "gpu_get_texmipenable_ext() - should take stage index")

// ---- the whole state ----

void F_GPUPushState(RValue&, CInstance*, CInstance*, int, RValue*) { g_States.SaveStates(); }
// Push and pop act on the state manager's own saved states, not on a ds_map, and give the script
// no result.
void F_GPUPopState(RValue&, CInstance*, CInstance*, int, RValue*) { g_States.RestoreStates(); }

// From here on the plain name Shown means this function and hides the enum class of the same name,
// which the getters above have already used.
double Shown(uint32_t value, bool isFloat) { return isFloat ? static_cast<double>(BitsFloat(value)) : value; }

void F_GPUGetState(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // Held until the function returns, so creating the map and filling it happen under one lock.
  DS_AutoMutex lock;
  // Every call makes a new map. Its index is handed to the script and nothing here destroys it, so
  // the script has to.
  const int map = dsMapCreate();
  for (const SaveStateRow& row : g_SaveRenderStates)
    dsMapAddDouble(map, row.key, Shown(RS(row.state), row.isFloat));
  // The longest sampler key has nine letters, which leaves ample room for the stage digits and the
  // terminator.
  char key[32];
  for (const SaveStateRow& row : g_SaveSamplerStates)
    for (int stage = 0; stage < kSamplerStages; ++stage) {
      // Builds names such as addressu0 and addressu1, the form that StageAfter takes apart again.
      std::snprintf(key, sizeof key, "%s%d", row.key, stage);
      dsMapAddDouble(map, key, Shown(SS(stage, row.state), row.isFloat));
    }
  Real(result, map);
}

// The reverse of Shown(): a float state goes from number to bit pattern, any other through a
// 32-bit integer. Used with the wrong flag, 1.0 would be stored as 1 instead of 0x3F800000.
uint32_t StateValue(const RValue* value, bool isFloat) {
  return isFloat ? FloatBits(QXGetFloat(value, 0)) : static_cast<uint32_t>(QXGetInt32(value, 0));
}

// The stage after a sampler key: decimal digits only, none meaning stage 0;
// -1 for anything else or a stage past the last.
int StageAfter(const char* digits) {
  long stage = 0;
  for (const char* p = digits; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return -1;
    stage = stage * 10 + (*p - '0');
    // Tested after each digit, not at the end, so a long run of digits stops early and stage
    // cannot overflow.
    if (stage >= kSamplerStages) return -1;
  }
  return static_cast<int>(stage);
}

// Stores one map entry. Render-state keys must match in full and are tried first; after that the
// key is tried as a sampler name with a stage behind it. A key that fits neither is skipped
// without a message.
void ApplyStateKey(const char* key, const RValue* value) {
  for (const SaveStateRow& row : g_SaveRenderStates)
    if (std::strcmp(key, row.key) == 0) {
      SetRS(row.state, StateValue(value, row.isFloat));
      return;
    }
  for (const SaveStateRow& row : g_SaveSamplerStates) {
    const size_t n = std::strlen(row.key);
    if (std::strncmp(key, row.key, n) != 0) continue;
    // For magfilter1 the prefix is 9 characters long, so the rest is "1" and the stage is 1. A
    // bare magfilter means stage 0, and magfilterx gives -1 and writes nothing.
    const int stage = StageAfter(key + n);
    if (stage >= 0) g_States.SetSamplerState(stage, row.state, StateValue(value, row.isFloat));
    // Ends the search even after a bad stage, since no other row can match the same key.
    return;
  }
}

// Applies the entries of a map, normally one filled by gpu_get_state. States without an entry keep
// their value, so a partial map changes just what it names. Values are stored words, not the
// arguments of the single setters: addressu0 with 0 means that repeat is on.
void F_GPUSetState(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Real(result, -1);
  if (argc != 1) {
    Complain("gpu_set_state() - wrong number of arguments - should take ds_map");
    return;
  }
  // Taken before the lookup and kept through the loop, because the map pointer and its entries are
  // used all the way.
  DS_AutoMutex lock;
  CDS_Map* map = GetDsMap(QXGetInt32(args, 0));
  if (map == nullptr) {
    Complain("gpu_set_state() - ds_map index is invalid");
    return;
  }
  // The walk goes on from the current key. Applying an entry changes render states only, not the
  // map, so the key stays valid for the next step.
  for (MapStore* e = map->FindFirst(); e != nullptr; e = map->FindNext(&e->m_key)) {
    // Keys that are not strings, or have no text, are passed over. The kind must be tested first,
    // since pRefString means something only in a string value.
    if (RValue_Kind(&e->m_key) != VALUE_STRING || e->m_key.pRefString == nullptr ||
        e->m_key.pRefString->m_thing == nullptr)
      continue;
    ApplyStateKey(e->m_key.pRefString->m_thing, &e->m_value);
  }
}

// ---- first generation and both ----

void F_D3DSetZWriteEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GR_D3D_Set_Z_Write_Enable(QXGetBool(args, 0));
}
void F_D3DSetCulling(RValue&, CInstance*, CInstance*, int, RValue* args) { GR_D3D_Set_Culling(QXGetBool(args, 0)); }
void F_D3DSetShading(RValue&, CInstance*, CInstance*, int, RValue* args) { GR_D3D_Set_Shading(QXGetBool(args, 0)); }
void F_D3DSetFog(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const double colour = QXGetReal(args, 1);
  // Rounds half away from zero: 254.5 becomes 255 and -0.5 becomes -1.
  const double rounded = colour >= 0 ? colour + 0.5 : colour - 0.5;
  // Converting a double beyond the range of int64_t is undefined, so values past 9.2e18, just
  // under the limit, become 0. NaN fails both comparisons and becomes 0 as well. The last cast
  // keeps the low 32 bits.
  const auto word = static_cast<uint32_t>(static_cast<int64_t>(rounded >= -9.2e18 && rounded <= 9.2e18 ? rounded : 0));
  // Start and end are whole numbers narrowed to short here, whereas gpu_set_fog keeps fractions.
  GR_D3D_Set_Fog(QXGetBool(args, 0), word, static_cast<short>(QXGetInt32(args, 2)),
                 static_cast<short>(QXGetInt32(args, 3)));
}
void F_Kopa_EnableAlphaBlend(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Sets the same state as gpu_set_blendenable, but without its argument count check and without a
  // result.
  SetRS(RS_ALPHABLENDENABLE, static_cast<uint32_t>(QXGetInt32(args, 0)));
}
void F_Kopa_DrawFlush(RValue& result, CInstance*, CInstance*, int, RValue*) {
  Graphics::Flush();
  Real(result, 0);
}
void F_Kopa_DrawTextureFlush(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // Pending drawing goes out first, because it may still use the textures that are flushed next.
  Graphics::Flush();
  Graphics::TextureFlush(false);
  Debug_AddEngineTag(eTagNameType_Graphics, "Flushed all textures");
  Real(result, 0);
}

}  // namespace

// Kept apart from the other legacy block, because Init3DFunctions adds further groups between the
// two and the order decides the ids.
void GPUState_RegisterLegacySwitches() {
  static const FunctionRow kRows[] = {
      {"d3d_set_shading", F_D3DSetShading, 1, true},
      {"d3d_set_fog", F_D3DSetFog, 4, true},
      {"d3d_set_culling", F_D3DSetCulling, 1, true},
      {"d3d_set_zwriteenable", F_D3DSetZWriteEnable, 1, true},
  };
  Function_AddRows(kRows);
}

// Two names for one handler, each with its own row.
void GPUState_RegisterLegacyAlphaBlend() {
  static const FunctionRow kRows[] = {
      {"Kopa_EnableAlphaBlend", F_Kopa_EnableAlphaBlend, 1, false},
      {"draw_enable_alphablend", F_Kopa_EnableAlphaBlend, 1, false},
  };
  Function_AddRows(kRows);
}

// Registered for both generations of data, unlike the other groups of this family that touch
// render states.
void GPUState_RegisterFlushes() {
  static const FunctionRow kRows[] = {
      {"draw_texture_flush", F_Kopa_DrawTextureFlush, 0, false},
      {"draw_flush", F_Kopa_DrawFlush, 0, false},
  };
  Function_AddRows(kRows);
}

// Adds the second-generation names. Several handlers appear twice, for color and colour or for
// texfilter and tex_filter, and each alias takes up an id. An argument count of -1 goes with the
// handlers that accept separate values or one array; they check the count themselves through
// Values().
void GPUState_RegisterFunctions() {
  static const FunctionRow kRows[] = {
      {"gpu_set_blendenable", F_GPUSetBlendEnable, 1, true},
      {"gpu_set_ztestenable", F_GPUSetZTestEnable, 1, true},
      {"gpu_set_zfunc", F_GPUSetZFunc, 1, true},
      {"gpu_set_zwriteenable", F_GPUSetZWriteEnable, 1, true},
      {"gpu_set_fog", F_GPUSetFog, -1, true},
      {"gpu_set_cullmode", F_GPUSetCullmode, 1, true},
      {"gpu_set_blendmode", F_GPUSetBlendMode, 1, true},
      {"gpu_set_blendmode_ext", F_GPUSetBlendModeExt, -1, true},
      {"gpu_set_blendmode_ext_sepalpha", F_GPUSetBlendModeExtSepAlpha, -1, true},
      {"gpu_set_colorwriteenable", F_GPUSetColourWriteEnable, -1, true},
      {"gpu_set_colourwriteenable", F_GPUSetColourWriteEnable, -1, true},
      {"gpu_set_alphatestenable", F_GPUSetAlphaTestEnable, 1, true},
      {"gpu_set_alphatestref", F_GPUSetAlphaTestRef, 1, true},
      {"gpu_set_alphatestfunc", F_GPUSetAlphaTestFunc, 1, true},
      {"gpu_set_texfilter", F_GPUSetTexFilter, 1, true},
      {"gpu_set_texfilter_ext", F_GPUSetTexFilterExt, 2, true},
      {"gpu_set_texrepeat", F_GPUSetTexRepeat, 1, true},
      {"gpu_set_texrepeat_ext", F_GPUSetTexRepeatExt, 2, true},
      {"gpu_set_tex_filter", F_GPUSetTexFilter, 1, true},
      {"gpu_set_tex_filter_ext", F_GPUSetTexFilterExt, 2, true},
      {"gpu_set_tex_repeat", F_GPUSetTexRepeat, 1, true},
      {"gpu_set_tex_repeat_ext", F_GPUSetTexRepeatExt, 2, true},
      {"gpu_set_tex_mip_filter", F_GPUSetTexMipFilter, 1, true},
      {"gpu_set_tex_mip_filter_ext", F_GPUSetTexMipFilterExt, 2, true},
      {"gpu_set_tex_mip_bias", F_GPUSetTexMipBias, 1, true},
      {"gpu_set_tex_mip_bias_ext", F_GPUSetTexMipBiasExt, 2, true},
      {"gpu_set_tex_min_mip", F_GPUSetTexMinMip, 1, true},
      {"gpu_set_tex_min_mip_ext", F_GPUSetTexMinMipExt, 2, true},
      {"gpu_set_tex_max_mip", F_GPUSetTexMaxMip, 1, true},
      {"gpu_set_tex_max_mip_ext", F_GPUSetTexMaxMipExt, 2, true},
      {"gpu_set_tex_max_aniso", F_GPUSetTexMaxAniso, 1, true},
      {"gpu_set_tex_max_aniso_ext", F_GPUSetTexMaxAnisoExt, 2, true},
      {"gpu_set_tex_mip_enable", F_GPUSetTexMipEnable, 1, true},
      {"gpu_set_tex_mip_enable_ext", F_GPUSetTexMipEnableExt, 2, true},
      {"gpu_get_blendenable", F_GPUGetBlendEnable, 0, true},
      {"gpu_get_ztestenable", F_GPUGetZTestEnable, 0, true},
      {"gpu_get_zfunc", F_GPUGetZFunc, 0, true},
      {"gpu_get_zwriteenable", F_GPUGetZWriteEnable, 0, true},
      {"gpu_get_fog", F_GPUGetFog, 0, true},
      {"gpu_get_cullmode", F_GPUGetCullmode, 0, true},
      {"gpu_get_blendmode", F_GPUGetBlendMode, 0, true},
      {"gpu_get_blendmode_ext", F_GPUGetBlendModeExt, 0, true},
      {"gpu_get_blendmode_ext_sepalpha", F_GPUGetBlendModeExtSepAlpha, 0, true},
      {"gpu_get_blendmode_src", F_GPUGetBlendModeSrc, 0, true},
      {"gpu_get_blendmode_dest", F_GPUGetBlendModeDest, 0, true},
      {"gpu_get_blendmode_srcalpha", F_GPUGetBlendModeSrcAlpha, 0, true},
      {"gpu_get_blendmode_destalpha", F_GPUGetBlendModeDestAlpha, 0, true},
      {"gpu_get_colorwriteenable", F_GPUGetColourWriteEnable, 0, true},
      {"gpu_get_colourwriteenable", F_GPUGetColourWriteEnable, 0, true},
      {"gpu_get_alphatestenable", F_GPUGetAlphaTestEnable, 0, true},
      {"gpu_get_alphatestref", F_GPUGetAlphaTestRef, 0, true},
      {"gpu_get_alphatestfunc", F_GPUGetAlphaTestFunc, 0, true},
      {"gpu_get_texfilter", F_GPUGetTexFilter, 0, true},
      {"gpu_get_texfilter_ext", F_GPUGetTexFilterExt, 1, true},
      {"gpu_get_texrepeat", F_GPUGetTexRepeat, 0, true},
      {"gpu_get_texrepeat_ext", F_GPUGetTexRepeatExt, 1, true},
      {"gpu_get_tex_filter", F_GPUGetTexFilter, 0, true},
      {"gpu_get_tex_filter_ext", F_GPUGetTexFilterExt, 1, true},
      {"gpu_get_tex_repeat", F_GPUGetTexRepeat, 0, true},
      {"gpu_get_tex_repeat_ext", F_GPUGetTexRepeatExt, 1, true},
      {"gpu_get_tex_mip_filter", F_GPUGetTexMipFilter, 0, true},
      {"gpu_get_tex_mip_filter_ext", F_GPUGetTexMipFilterExt, 1, true},
      {"gpu_get_tex_mip_bias", F_GPUGetTexMipBias, 0, true},
      {"gpu_get_tex_mip_bias_ext", F_GPUGetTexMipBiasExt, 1, true},
      {"gpu_get_tex_min_mip", F_GPUGetTexMinMip, 0, true},
      {"gpu_get_tex_min_mip_ext", F_GPUGetTexMinMipExt, 1, true},
      {"gpu_get_tex_max_mip", F_GPUGetTexMaxMip, 0, true},
      {"gpu_get_tex_max_mip_ext", F_GPUGetTexMaxMipExt, 1, true},
      {"gpu_get_tex_max_aniso", F_GPUGetTexMaxAniso, 0, true},
      {"gpu_get_tex_max_aniso_ext", F_GPUGetTexMaxAnisoExt, 1, true},
      {"gpu_get_tex_mip_enable", F_GPUGetTexMipEnable, 0, true},
      {"gpu_get_tex_mip_enable_ext", F_GPUGetTexMipEnableExt, 1, true},
      {"gpu_push_state", F_GPUPushState, 0, true},
      {"gpu_pop_state", F_GPUPopState, 0, true},
      {"gpu_get_state", F_GPUGetState, 0, true},
      {"gpu_set_state", F_GPUSetState, 1, true},
  };
  // Lights_RegisterFunctions adds its rows after these, so a changed number of rows here would
  // shift the ids of the light functions.
  static_assert(sizeof kRows / sizeof kRows[0] == 76, "76 render-state, sampler-state and whole-state rows");
  Function_AddRows(kRows);
}
