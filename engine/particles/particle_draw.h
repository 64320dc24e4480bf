// particle_draw.h -- drawing particle systems: the shape textures and the
// data file's shape images, one system in its draw order, and the depth
// walk that rooms without layers merge with their instances and tiles.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/particles/particle_types.h"

struct EmbeddedImage;
struct Texture;

// Depth that stands for "no particle system to draw".
constexpr float kParticleNoDepth = -1e9f;

// The data file's shape images (null where it has none), in shape order.
extern EmbeddedImage* g_ParticleImages[kParticleShapeCount];
// 0-13 the shape textures, 14 the flat white texture.
extern Texture* g_ParticleTextures[kParticleShapeCount + 1];
extern Texture* g_pFlatTexture;

// The 64 x 64 image of a built-in shape in the engine's raw form ("RAW ",
// width, height, format 0, then RGBA bytes): the engine's own art.
const std::vector<uint8_t>& ParticleShape_RawImage(int shape);
// The 64 x 64 flat white image in the same form (16,400 bytes).
const std::vector<uint8_t>& ParticleShape_FlatImage();

// Finds the shape images of the data file (after it is read).
void Part_SetupEmbeddedImages();
// Makes the 15 textures (second start phase, once the device exists).
void Part_CreateTextures();
// Frees them (shutdown).
void Part_FreeTextures();

// Draws the system in its draw order, whatever its automatic-draw flag.
void ParticleSystem_Draw(int index);

// What the room drawing reaches through its particle hooks (the room's
// ParticleSystem_AutoDraw, _LargestDepth, _NextDepth and _DrawDepth):
// AutoDraw draws a system only while its automatic draw is on (a layer's
// particle element). Asking for the largest depth starts a depth walk; each
// system is drawn at most once in a walk, however close the depths lie.
void PartDraw_AutoDraw(int index);
float PartDraw_LargestDepth();
float PartDraw_NextDepth(float depth);
void PartDraw_DrawDepth(float depth);
// Fills the room drawing's particle hooks with the four above.
void PartDraw_Install();
