// virtual_key_draw.h -- drawing the shown virtual keys over the frame.
#pragma once

// Opaque white rectangles for every slot whose shown bit is set, scaled from
// GUI coordinates to the device inside the letterbox; nothing when none is
// shown. The frame loop calls it once a frame after the room is drawn.
void IO_Render();
