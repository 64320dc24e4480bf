// room_draw_recorder.cpp -- the drawing tests' recorder, built into the room
// tests as well: the room drawers are checked by the vertices they send.
#include "draw/draw_recorder.cpp"
