#pragma once
// Player skins and the picture sheet for artists.
#include <string>
#include <vector>

#include "platform/sprites.h"

// Every "DIR/NAME.png" of the size of picture NAME replaces the built-in one. Returns the
// messages for files that were refused (a wrong size names the file and both sizes).
std::vector<std::string> ApplyPictureOverrides(SpriteLibrary& lib, const std::string& dir);

// Every picture of the library, every frame, labelled with its name, on one sheet.
Surface BuildGallery(SpriteLibrary& lib);
