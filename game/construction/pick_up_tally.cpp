// pick_up_tally.cpp -- whether a character has picked up a kind of item
// before (the names it recorded), and handing an item to the neighbour
// while it holds up its hands.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

// opgepakt(value): 1 when the caller's first opgepakt_count recorded names
// hold an entry equal to value (strings by bytes, numbers within the
// precision, a number never equal to a text).
GAME_SCRIPT(opgepakt) {
  QXStackTraceNode trace("osl_Script_opgepakt");
  if (MissingArgs(argc, 1)) return Zero(result);
  (void)other;
  result = 0.0;
  for (int i = 0; Below(i, SelfGetOr0(self, kSlot_opgepakt_count)); ++i) {
    QXRValue entry;
    QXOSL_Variable_GetValue(self, kSlot_opgepakte_items, i, &entry);
    if (QXCompareVal(&entry, args[0], g_OSLMathEpsilon) == 0) {
      result = 1.0;
      return result;
    }
  }
  return result;
}

// buur_try_pick_up(item): every neighbour holding up its hands drops what
// it holds and takes the item.
GAME_SCRIPT(buur_try_pick_up) {
  QXStackTraceNode trace("osl_Script_buur_try_pick_up");
  if (MissingArgs(argc, 1)) return Zero(result);
  double item = Arg(args, 0);
  With(self, other, kObject_buurman, [&](CInstance* buur, CInstance* buurOther) {
    if (!Truthy(SelfGetOr0(buur, kSlot_houd_handen_op))) return;
    if (SelfRef(buur, kSlot_item) != kNoone) ScriptAt(kScript_man_let_go, buur, buurOther, {});
    ScriptAt(kScript_man_pick_up, buur, buurOther, {item});
  });
  return result;
}
