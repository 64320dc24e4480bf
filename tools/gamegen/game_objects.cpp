// game_objects.cpp -- the game's object table (objects 0-113: names,
// parents, events, sprites, visibility, depth) and the choices the game's
// behaviour leaves open, each with its reason.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tools/gamegen/game_tables.h"

namespace gamegen {

namespace {

// Depths: the world's ground pass must come before everything (the
// deepest), the intro's full-window clear after everything (the nearest)
// and the camera's overlay after the talkies.
constexpr int kWorldDepth = 1000000;
constexpr int kIntroDepth = -1000000;
// Still farther than kIntroDepth, so the intro's clear covers this overlay too.
constexpr int kCameraDepth = -10000;

// Sprites the objects start with (the rest set sprite_index themselves or
// draw only through their own Draw events).
constexpr int kSprButtonX = 5, kSprButtonZ = 9, kSprLetterSheet = 14, kSprEndLetterSheet = 19, kSprMapSheet = 20,
              kSprCar = 21, kSprDigSpot = 24, kSprHammerHead = 26, kSprBigBush = 50, kSprBush = 51, kSprPuppet = 70;

// Each row gives index, name, parent name, event codes, starting sprite, visibility and depth;
// trailing fields left out take the struct's defaults, and -1 fills the sprite field where a later
// field has to be given. Parents are names, so a child may stand before its parent, as row 0 does
// with obj_letter. Event codes may come in any order because ParseEvents sorts them. The order of
// the rows matters: CodeEntries walks them as they stand, so moving a row renumbers the event
// entries.
const std::vector<GameObject> kObjects = {
    {0, "obj_treasure_map", "obj_letter", "C S DE", kSprMapSheet},
    {1, "obj_letter", "obj_moveable", "C S Dr DE", kSprLetterSheet},
    {2, "world", nullptr, "C S ES A1 A2 DB Dr DE GE KP82", -1, true, kWorldDepth},
    {3, "obj_blaadjes", nullptr, "C S DB Dr"},
    {4, "obj_schaap_voet", nullptr, "C ES Dr"},
    {5, "obj_schaap", "obj_capsule", "C D S ES Dr"},
    {6, "obj_wol", "obj_moveable", "C ES Dr"},
    {7, "editor", nullptr, "C S Dr DE"},
    {8, "o_camera", nullptr, "C BS A0 A1 KP115 S DE", -1, true, kCameraDepth},
    {9, "camera_angle_point", nullptr, "C Dr"},
    {10, "camera_intro_point", nullptr, "C DE"},
    {11, "camera_einde_point", nullptr, "DE"},
    {12, "camera_arena", nullptr, "C DB DE"},
    {13, "camera_arena_line", "camera_arena", "C DB DE"},
    {14, "obj_intro_arena", nullptr, "C DB DE"},
    {15, "obj_einde_arena", nullptr, "C S DB DE", kSprDigSpot, false},
    {16, "obj_brievenbus_area", nullptr, "C DB DE"},
    {17, "camera_arena_line_2", nullptr, "C DB DE"},
    {18, "obj_press_z_area", nullptr, "C S A0 DB"},
    {19, "obj_xje", nullptr, "C S A0 Dr", kSprButtonX},
    {20, "obj_ztje", nullptr, "C S A0 Dr", kSprButtonZ},
    {21, "man_parent", "obj_capsule", "C A0 S ES Dr"},
    {22, "man", "man_parent", "C S"},
    {23, "man_hand_voet", nullptr, "C S Dr"},
    {24, "buurman", "man_parent", "C A7 S ES Dr"},
    {25, "bubble", nullptr, "C S Dr"},
    {26, "talkie", nullptr, "C DE"},
    {27, "obj_moveable", nullptr, "C ES"},
    {28, "obj_capsule", "obj_moveable", "C A0 S Dr D"},
    {29, "obj_cylinder", "obj_moveable", "C S Dr D"},
    {30, "obj_ball", "obj_moveable", "C A11 S Dr D"},
    {31, "obj_zaag", "obj_capsule", "C S ES Dr A1"},
    {32, "obj_schep", "obj_capsule", "C S ES Dr"},
    {33, "obj_gieter", "obj_schep", "C S Dr"},
    {34, "obj_brush", "obj_schep", "C S Dr"},
    {35, "obj_schaar", "obj_moveable", "C S ES Dr"},
    {36, "obj_voetbalveld", nullptr, "C D DB Dr"},
    {37, "obj_voetbal", "obj_moveable", "C Dr"},
    {38, "obj_bush", nullptr, "C Dr", kSprBush},
    {39, "obj_big_bush", nullptr, "C Dr", kSprBigBush},
    {40, "obj_really_big_bush", nullptr, "C S Dr", kSprBigBush},
    {41, "obj_mushroom", nullptr, "C S Dr"},
    {42, "obj_tree", "obj_cylinder", "C D BS S Dr KP32"},
    {43, "obj_tree_fake", nullptr, "C D S Dr"},
    {44, "obj_tree_top", "obj_moveable", "C A0 S DB Dr"},
    {45, "obj_tree_top_fake", "obj_moveable", "C A0 S Dr"},
    {46, "obj_hek", nullptr, "C S"},
    {47, "obj_hek_optie", "obj_moveable", "C S Dr"},
    {48, "obj_hek_gate", "obj_capsule", "C S Dr"},
    {49, "obj_paaltje", "obj_cylinder", "C S Dr"},
    {50, "obj_gat", "obj_moveable", "C S Dr"},
    {51, "obj_scarecrow", "obj_moveable", "C S Dr"},
    {52, "obj_flower", "obj_moveable", "C S Dr"},
    {53, "tree_stump", "obj_cylinder", "C S Dr"},
    {54, "obj_boulder", "obj_cylinder", "C Dr"},
    {55, "obj_navigationpole", "obj_cylinder", "C Dr"},
    {56, "obj_deliverpoint", nullptr, "C S Dr"},
    {57, "obj_windstreakspawner", nullptr, "C"},
    {58, "obj_doel_target", nullptr, "C Dr"},
    {59, "obj_teken_target", nullptr, "C Dr"},
    {60, "obj_rope", nullptr, "C S Dr"},
    {61, "obj_ladder", "obj_capsule", "C S ES Dr"},
    {62, "obj_balk", "obj_capsule", "C S Dr"},
    {63, "obj_stok", "obj_ball", "C A0 S Dr"},
    {64, "obj_rock", "obj_moveable", "C S Dr"},
    {65, "obj_apple", "obj_moveable", "C D S Dr"},
    {66, "obj_seed", "obj_moveable", "C Dr"},
    {67, "obj_graspatch", "obj_moveable", "C S Dr"},
    {68, "obj_onkruid", "obj_moveable", "C S Dr"},
    {69, "obj_applehole", nullptr, "C S Dr"},
    {70, "obj_brievenbus", "obj_moveable", "C S A0 Dr"},
    {71, "obj_golfplaat", "obj_balk", "C S Dr"},
    {72, "obj_plank", "obj_capsule", "C Dr"},
    {73, "obj_hek_oud", "obj_capsule", "C Dr"},
    {74, "obj_boomstronk_next", nullptr, "C"},
    {75, "obj_ant", nullptr, "C S Dr"},
    {76, "obj_waypoint", nullptr, "C Dr"},
    {77, "obj_windstreak", nullptr, "C S Dr D"},
    {78, "obj_battery", "obj_moveable", "C Dr"},
    {79, "obj_mosje", nullptr, "C"},
    {80, "obj_car", "obj_moveable", "C S Dr", kSprCar},
    {81, "obj_wire", "obj_rope", "C S Dr"},
    {82, "obj_grasgebied", nullptr, "C Dr"},
    {83, "obj_voetstap_smoke", "obj_moveable", "C S Dr"},
    {84, "obj_smoke", nullptr, "C S Dr"},
    {85, "obj_hammer", "obj_moveable", "C Dr", kSprHammerHead},
    {86, "obj_boomstronk", "obj_hek", "C D Dr"},
    {87, "obj_barrel", "obj_cylinder", "C Dr"},
    {88, "obj_gras_drawer", nullptr, "C", -1, false},
    {89, "obj_gras_klein", "obj_gras_drawer", "C", -1, false},
    {90, "obj_muur", "obj_hek", "C S D Dr"},
    {91, "obj_ijzeren_hek", "obj_hek", "C S D Dr"},
    {92, "obj_bord", "obj_cylinder", "C S Dr DE"},
    {93, "obj_zand_patch", nullptr, "C", -1, false},
    {94, "obj_fundering", "obj_zand_patch", "C", -1, false},
    {95, "obj_skelter", "obj_capsule", "C A0 S ES Dr"},
    {96, "obj_karretje", "obj_capsule", "C S ES Dr"},
    {97, "obj_skelter_wiel", "obj_moveable", "C Dr"},
    {98, "obj_autoband_in", nullptr, "C"},
    {99, "obj_stok_spawner", nullptr, "C"},
    {100, "obj_autoband", "obj_ball", "C S Dr"},
    {101, "obj_wereld_rand", nullptr, "C D DE"},
    {102, "obj_midden_rand", nullptr, "C D DE"},
    {103, "obj_gat_balk", nullptr, "C"},
    {104, "obj_gat_balk_kort", nullptr, "C"},
    {105, "obj_dwars_balk", nullptr, "C"},
    {106, "obj_balk_kort", nullptr, "C"},
    {107, "obj_autoband_boom", nullptr, "C"},
    {108, "obj_ballon", "obj_ball", "C S Dr"},
    {109, "obj_schaap_no_wol", nullptr, "C Dr"},
    {110, "obj_end_letter", "obj_letter", "C", kSprEndLetterSheet},
    {111, "intro", nullptr, "C A0 A1 A2 A3 S DE", kSprPuppet, true, kIntroDepth},
    {112, "obj_orchard_arena", "camera_arena", "C"},
    {113, "object113", "camera_arena", ""},
};

// Each row holds what was open, what was chosen and why, as plain text. The object table does not
// read it, so a changed parent, depth or sprite has to be edited in both places; the world depth,
// for instance, stands here as text and above as kWorldDepth. Neighbouring string literals join
// into one field, so a comma put between the pieces of a long text would split it into two fields.
const std::vector<OpenChoice> kOpenChoices = {
    {"indices 51, 56, 58, 59, 73-75, 77, 79, 82, 85, 87", "obj_scarecrow, obj_deliverpoint, obj_doel_target, "
     "obj_teken_target, obj_hek_oud, obj_boomstronk_next, obj_ant, obj_windstreak, obj_mosje, obj_grasgebied, "
     "obj_hammer, obj_barrel", "the free indices in the order the objects are named; code refers to them by name"},
    {"object 113", "object113, child of camera_arena", "the older layout has a camera arena at its one placement, "
     "so it marks the go-kart corner's arena"},
    {"camera_arena_line parent", "camera_arena", "the forest music finds it by with over camera_arena"},
    {"camera_arena_line_2 parent", "none", "nothing looks it up as an arena"},
    {"obj_rope parent", "none", "its behaviour lives in its nodes and end items; an item parent adds a second body"},
    {"obj_plank parent", "obj_capsule", "a plank is a beam-family body with two ends"},
    {"obj_hammer parent", "obj_moveable", "an item that is picked up and falls like the others"},
    {"obj_boulder and obj_barrel parent", "obj_cylinder", "their Create needs a parent Create, and a heavy round "
     "body that characters bump into is a post"},
    {"obj_midden_rand parent", "none", "a descendant of the outer edge would join the level boundary"},
    {"obj_tree_fake parent", "none", "decoration trees must not collide"},
    {"bush and mushroom parents", "none", "decoration without a body"},
    {"world depth", "1000000", "the ground pass runs before every other Draw Begin"},
    {"intro depth", "-1000000", "its Draw End clear covers everything"},
    {"o_camera depth", "-10000", "its overlay draws after the talkies"},
    {"invisible objects", "obj_einde_arena, obj_zand_patch, obj_fundering, obj_gras_drawer, obj_gras_klein",
     "the world draws them through with; drawn by default they would show their sprite"},
    {"start in full screen", "off", "nothing toggles the screen yet; once the camera's Alarm 1 toggles it at start, "
     "the header's flag must be set so the game ends windowed"},
    {"object sprites", "5 X button, 9 Z button, 14 letter sheet, 19 end letter sheet, 20 map sheet, 21 car, "
     "24 dig spot", "free sprite indices for the objects' own pictures"},
};

// Ties a short code from the object table to the type and subtype numbers of an event. For a
// numbered code the subtype stored here is ignored, and the digits behind the code are used
// instead.
struct EventCode {
  const char* code;
  uint32_t type, subtype;
  bool numbered;  // the code is followed by its subtype (alarm, key)
};
// The order of the rows is free even though D begins Dr, DB and DE, because ParseEvents accepts a
// code only when it accounts for the whole word. Every type used here needs a name in
// GameEvent::Suffix, which CodeEntries calls for each parsed event.
const EventCode kEventCodes[] = {
    {"C", 0, 0, false},  {"D", 1, 0, false},  {"A", 2, 0, true},    {"S", 3, 0, false},
    {"BS", 3, 1, false}, {"ES", 3, 2, false}, {"Dr", 8, 0, false},  {"DB", 8, 72, false},
    {"DE", 8, 73, false}, {"GE", 7, 3, false}, {"KP", 9, 0, true},
};

}  // namespace

// Builds the tail of an event function's name from the kind and the subtype: type 8 with subtype
// 72 gives Draw_72, type 9 with subtype 115 gives KeyPress_115. The type is used directly as a
// position in kKinds, so the names must stay in the order of the type numbers, including the kinds
// that no object uses.
std::string GameEvent::Suffix() const {
  static const char* const kKinds[] = {"Create", "Destroy", "Alarm", "Step", "Collision", "Keyboard", "Mouse",
                                       "Other", "Draw", "KeyPress", "KeyRelease"};
  // Tested before the lookup, since the array has 11 names and type 10 is the last one that has an
  // entry.
  if (type >= sizeof kKinds / sizeof kKinds[0]) throw std::invalid_argument("event type without a name");
  return std::string(kKinds[type]) + "_" + std::to_string(subtype);
}

// Splits the codes at spaces, looks each word up in kEventCodes and returns the events sorted. "C
// BS A0 A1 KP115 S DE" becomes (0,0), (2,0), (2,1), (3,0), (3,1), (8,73), (9,115). An empty string
// gives an empty list, as for object113; a null pointer is not allowed, because the text is read
// at once.
std::vector<GameEvent> ParseEvents(const char* codes) {
  std::vector<GameEvent> events;
  const char* p = codes;
  while (*p) {
    // Only a space separates words; a tab would become part of a word and end in the exception
    // below.
    if (*p == ' ') {
      ++p;
      continue;
    }
    const char* end = p;
    while (*end && *end != ' ') ++end;
    std::string word(p, end);
    p = end;
    bool found = false;
    for (const EventCode& c : kEventCodes) {
      size_t n = strlen(c.code);
      std::string head = word.substr(0, n);
      // substr throws when its start lies past the end, so the start is capped: testing the word C
      // against the code BS starts at 1, not 2, and gives an empty tail.
      std::string tail = word.substr(std::min(n, word.size()));
      // A numbered code needs a tail and a plain code must have none. Dr therefore passes over D,
      // whose tail would be "r", and goes on to its own row, while a bare A matches nothing.
      if (head != c.code || c.numbered == tail.empty()) continue;
      // Rejects words such as A1x or A-1, so atoi below sees digits only.
      if (!tail.empty() && tail.find_first_not_of("0123456789") != std::string::npos) continue;
      events.push_back({c.type, c.numbered ? static_cast<uint32_t>(atoi(tail.c_str())) : c.subtype});
      found = true;
      break;
    }
    // A misspelt code stops the generator rather than silently dropping an event from the object.
    if (!found) throw std::invalid_argument("unknown event code " + word);
  }
  // Type first, then subtype, so the result does not depend on how a row was written. Equal events
  // are kept, so a code written twice in a row would give two code entries of the same name.
  std::sort(events.begin(), events.end(), [](const GameEvent& a, const GameEvent& b) {
    return a.type != b.type ? a.type < b.type : a.subtype < b.subtype;
  });
  return events;
}

// The table is filled during static initialisation, so initialisers in other source files cannot
// count on it being ready.
const std::vector<GameObject>& GameObjects() { return kObjects; }

// Compares whole names, case included, so "man" finds object 22 and not man_parent. The result is
// the index written in the row, not the row's position, and -1 means no such object.
int ObjectIndex(const std::string& name) {
  for (const GameObject& o : kObjects)
    if (name == o.name) return o.index;
  return -1;
}

const std::vector<OpenChoice>& OpenChoices() { return kOpenChoices; }

// Lists every compiled function: first the scripts, then each object's events in table order. With
// 180 scripts, entry 179 is the last script, entry 180 is osl_Object_obj_treasure_map_Create_0,
// 181 its Step_0 and 182 its Draw_73. One script more or less moves every event entry.
const std::vector<CodeEntry>& CodeEntries() {
  // Built on the first call and kept, so the returned reference stays valid. Building late also
  // matters because ScriptNames reads a table in another source file, which may not be filled yet
  // during static initialisation.
  static const std::vector<CodeEntry> entries = [] {
    std::vector<CodeEntry> out;
    // Scripts have to come first, so that a script's index is also its entry number. They belong
    // to no object, hence the -1 and the empty event.
    for (const std::string& s : ScriptNames()) out.push_back({"osl_Script_" + s, true, -1, {}});
    // Only events written in an object's own row get an entry; those it has through its parent do
    // not. obj_end_letter adds just Create_0, and object113 adds nothing.
    for (const GameObject& o : kObjects)
      for (const GameEvent& e : ParseEvents(o.events))
        out.push_back({"osl_Object_" + std::string(o.name) + "_" + e.Suffix(), false, o.index, e});
    return out;
  }();
  return entries;
}

}  // namespace gamegen
