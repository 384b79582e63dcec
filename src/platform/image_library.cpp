/*
 * Finds two SDL_image functions at run time with dlopen and passes calls on to them. Both entry
 * points go through Functions, which looks once and keeps the outcome, a failure included, for the
 * rest of the run.
 */
#include "platform/image_library.h"

#include <SDL.h>
#include <dlfcn.h>

namespace {
struct ImageFunctions {
  SDL_Surface* (*Load)(const char*) = nullptr;
  int (*SavePng)(SDL_Surface*, const char*) = nullptr;
};

// Found once; a library that is missing is said each time it is wanted.
const ImageFunctions& Functions() {
  static const ImageFunctions f = [] {
    ImageFunctions g;
    void* lib = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return g;
    g.Load = reinterpret_cast<SDL_Surface* (*)(const char*)>(dlsym(lib, "IMG_Load"));
    g.SavePng = reinterpret_cast<int (*)(SDL_Surface*, const char*)>(dlsym(lib, "IMG_SavePNG"));
    // Both functions or neither, so a library that lacks one counts as missing.
    if (!g.Load || !g.SavePng) g = ImageFunctions{};
    return g;
  }();
  return f;
}

constexpr const char* Missing = "the picture library SDL2_image (libSDL2_image-2.0.so.0) cannot be opened";
}  // namespace

SDL_Surface* ImageLoad(const char* path) {
  if (!Functions().Load) {
    SDL_SetError("%s", Missing);
    return nullptr;
  }
  return Functions().Load(path);
}

int ImageSavePng(SDL_Surface* surface, const char* path) {
  // SDL_SetError returns -1, so the message and the failure code come from one call.
  if (!Functions().SavePng) return SDL_SetError("%s", Missing);
  return Functions().SavePng(surface, path);
}
