#pragma once
// SDL_image, opened the first time a picture file is read or written: a run that does neither
// (a headless match, most starts) loads none of the picture formats' libraries.
struct SDL_Surface;

// IMG_Load: null, with SDL's error said, when the file or the library cannot be read.
SDL_Surface* ImageLoad(const char* path);
// IMG_SavePNG: 0 when written; otherwise SDL's error says why.
int ImageSavePng(SDL_Surface* surface, const char* path);
