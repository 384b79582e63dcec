#pragma once
// The game's pictures: one table of names and geometry, drawn in code at start-up.
#include "platform/sprites.h"

struct CatalogueEntry {
  const char* Name;
  int Width, Height;                // the whole picture
  int PatternWidth, PatternHeight;  // one frame; 0 = the whole picture
  int Frames;
  bool Transparent;
  bool SystemMemory;
};

inline constexpr int CatalogueSize = 167;
extern const CatalogueEntry Catalogue[CatalogueSize];

// Paints picture `index` of the catalogue into `pic` (already sized, filled with black, which is
// the transparent colour). Lives with the artwork.
void PaintPicture(int index, const CatalogueEntry& entry, Surface& pic);

// Fills the library with every picture in catalogue order (so the later "cursor" wins).
void BuildSpriteLibrary(SpriteLibrary& lib);
