#pragma once
// Where the 640 x 480 picture sits in a window of any size, and where a window position falls
// on the picture.
struct PictureRect {
  int X, Y, W, H;
};

// Whole factors: the largest multiple of 640 x 480 that fits, centred on black (a window smaller
// than 640 x 480 shrinks the picture as "fit" does). Fit: as large as the 4:3 shape allows.
PictureRect PictureRectFor(int windowW, int windowH, bool fit);
// A window position on the picture, held to its edges: 0..639, 0..479.
void WindowToPicture(const PictureRect& r, int wx, int wy, int& x, int& y);
// The box pixels a column (or row) range [from, to) of a picture `size` wide fills in a box
// `box` wide, where every box pixel takes the picture pixel under its centre.
void BoxSpan(int from, int to, int size, int box, int& first, int& end);
