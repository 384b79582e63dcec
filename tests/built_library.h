#pragma once
// The game's sprite library, drawn once for every test that only reads it.
#include "assets/catalogue.h"
#include "platform/sprites.h"

inline SpriteLibrary& BuiltLibrary() {
  static SpriteLibrary lib = [] {
    SpriteLibrary l;
    BuildSpriteLibrary(l);
    return l;
  }();
  return lib;
}
