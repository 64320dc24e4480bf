// reference_frame.h -- the frame a drawing fixture should show, painted on
// the CPU straight from the fixture's description: a second way of drawing
// the same room that shares nothing with the engine's drawing, so the
// engine's frame can be compared with it pixel for pixel.
#pragma once

#include "tools/datafile/draw_fixture_game.h"

namespace e2e {

// A whole frame: pixels 0xAABBGGRR, rows top to bottom, every alpha 0xFF.
using Frame = datafile::FixtureImage;

// The room as its view shows it in the window, with the GUI sprite on top
// when withGui (the GUI event draws it).
Frame ReferenceFrame(const datafile::DrawFixture& fixture, bool withGui);

}  // namespace e2e
