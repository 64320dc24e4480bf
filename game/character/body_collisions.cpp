// body_collisions.cpp -- the body's End Step: the inherited item physics
// moves it, then it is pushed out of the world's edge and the fence pieces,
// and it and its head out of every post (a descendant without the post's
// values is left alone).
#include "game/character/character.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

void osl_Object_man_parent_Step_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_man_parent_Step_2");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  ScriptAt(kScript_collide_boundary, self, other, {});
  trace.Line(3);
  ScriptAt(kScript_collide_hek, self, other, {kObject_obj_hek, 1});
  trace.Line(4);
  double me = SelfId(self), head = RefIn(self, kSlot_hoofd);
  SWithIterator it;
  CInstance* post = self;
  CInstance* character = other;
  if (QXOSL_NewWithIterator(&it, &post, &character, kObject_obj_cylinder) > 0) {
    do {
      double id = SelfId(post);
      // A post whose own Create did not give it the post's protocol has no
      // height to collide with.
      if (!HasNumber(static_cast<int>(id), kSlot_height)) continue;
      Script(osl_Script_cylinder_ball_collision, post, character, {id, me});
      Script(osl_Script_cylinder_ball_collision, post, character, {id, head});
    } while (QXOSL_WithIteratorNext(&it, &post, &character));
  }
  QXOSL_DeleteWithIterator(&it, &post, &character);
}
