// rom_disk_texture.cpp -- textures of the built-in files, made by the
// renderer's image loader.
#include "engine/datafile/rom_disk.h"
#include "engine/gfx/texture.h"

Texture* RomDisk::LoadTexture(int n) {
  const uint8_t* file = Load(n);
  if (file == nullptr) return nullptr;
  ImageInfo info{};
  return Graphics::CreateTextureFromFile(file, Size(n), &info, TF_RGBA8, false);
}
