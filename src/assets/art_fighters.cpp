// The fighters: a helmeted soldier built from shaded limbs, posed for standing, walking, the
// take-off and the roll, for both facings, both team colours and the ten suits; plus hands, armour worn, the
// severed head and the gibs.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "assets/art_draw.h"
#include "assets/suits.h"

namespace art {
namespace {

struct Vec {
  float X = 0, Y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.X + b.X, a.Y + b.Y}; }
Vec operator-(Vec a, Vec b) { return {a.X - b.X, a.Y - b.Y}; }
Vec operator*(Vec a, float k) { return {a.X * k, a.Y * k}; }
float Dot(Vec a, Vec b) { return a.X * b.X + a.Y * b.Y; }

enum class Mat { Helmet, Neck, Chest, Belly, Vest, Pauldron, Tasset, Shoulder, Leg, Boot, Arm, Hand, Stump, Pack };

// A capsule from A to B; limbs of one group do not draw contour lines between each other.
struct Limb {
  Vec A, B;
  float R;
  Mat M;
  int Group;
  bool Dim = false;       // the far side of the body
  float ClipTop = -1e9f;  // keeps the armour off the neck
};

// Joints of one pose, facing right, in pixels: x forward, y down, the feet's ground point at 0.
struct Pose {
  Vec Head;
  Vec Hip, Chest;  // the belly runs from the hip up to the chest's ball
  Vec BackHip, BackKnee, BackAnkle, BackToe{1.9f, 0.2f};
  Vec FrontHip, FrontKnee, FrontAnkle, FrontToe{1.9f, 0.2f};
  Vec Shoulder, BackElbow, BackHand, FrontElbow, FrontHand;
  bool Hands = true;  // on their feet the game draws the hands over the gun
  float Glint = 0;    // moves the visor's shine
};

struct Placement {
  float Ox, Oy;    // where the pose origin lands in the frame
  int Facing;      // +1 right, -1 left
  float Turn = 0;  // radians, clockwise on screen, about the origin
};

const float LightX = -0.55f, LightY = -0.7f, LightZ = 0.45f;

struct Figure {
  std::vector<Limb> Limbs;
  Vec Forward{1, 0}, Up{0, -1};
  float Glint = 0;
  float Contour = 0.6f;  // how dark a part turns where another crosses in front of it
};

Vec Place(Vec p, const Placement& pl) {
  float x = p.X * pl.Facing, y = p.Y;
  float c = std::cos(pl.Turn), s = std::sin(pl.Turn);
  return {pl.Ox + x * c - y * s, pl.Oy + x * s + y * c};
}

// The body back to front. `armour` 1..3 adds the worn plates (light, with a shoulder guard,
// heavy with a belly guard) over the chest but under the near arm.
Figure Build(const Pose& p, const Placement& pl, int armour = 0) {
  Figure f;
  float c = std::cos(pl.Turn), s = std::sin(pl.Turn);
  f.Forward = {pl.Facing * c, pl.Facing * s};
  f.Up = {s, -c};
  f.Glint = p.Glint;
  auto add = [&](Vec a, Vec b, float r, Mat m, int group, bool dim) {
    f.Limbs.push_back(Limb{Place(a, pl), Place(b, pl), r, m, group, dim});
  };
  Vec up = p.Chest - p.Hip;
  // Far arm and leg first, darker: they sit behind the body.
  add(p.Shoulder, p.BackElbow, 1.2f, Mat::Arm, 10, true);
  add(p.BackElbow, p.BackHand, 1.1f, Mat::Arm, 10, true);
  if (p.Hands) add(p.BackHand, p.BackHand, 1.45f, Mat::Hand, 14, true);
  add(p.BackHip, p.BackKnee, 1.35f, Mat::Leg, 11, true);
  add(p.BackKnee, p.BackAnkle, 1.2f, Mat::Leg, 11, true);
  add(p.BackAnkle + Vec{-0.4f, 0.5f}, p.BackAnkle + Vec{-0.4f, 0.5f} + p.BackToe, 1.2f, Mat::Boot, 11, true);
  // A pack on the back tells at a glance which way the fighter faces.
  add(p.Chest + Vec{-3.0f, 0.6f}, p.Chest + Vec{-3.0f, 0.6f} - up * 0.55f, 1.8f, Mat::Pack, 5, false);
  add(p.FrontHip, p.FrontKnee, 1.35f, Mat::Leg, 12, false);
  add(p.FrontKnee, p.FrontAnkle, 1.2f, Mat::Leg, 12, false);
  add(p.FrontAnkle + Vec{-0.4f, 0.5f}, p.FrontAnkle + Vec{-0.4f, 0.5f} + p.FrontToe, 1.2f, Mat::Boot, 12, false);
  add(p.Hip, p.Hip + up * 0.5f, 2.7f, Mat::Belly, 1, false);
  add(p.Hip + up * 0.45f, p.Chest, 3.0f, Mat::Chest, 1, false);
  Vec n0 = p.Chest + (p.Head - p.Chest) * 0.45f, n1 = p.Chest + (p.Head - p.Chest) * 0.7f;
  add(n0, n1, 1.3f, Mat::Neck, 3, false);
  add(p.Head, p.Head, 3.5f, Mat::Helmet, 2, false);
  if (armour > 0) {
    size_t first = f.Limbs.size();
    add(p.Hip + up * 0.35f, p.Chest + up * 0.05f, 3.35f, Mat::Vest, 20, false);
    if (armour >= 3) add(p.Hip + Vec{0.3f, 0.4f}, p.Hip + up * 0.3f, 3.0f, Mat::Tasset, 20, false);
    // Only the armour's own top edge may come up to the collar.
    float top = Place(p.Chest + (p.Head - p.Chest) * 0.18f, pl).Y;
    for (size_t i = first; i < f.Limbs.size(); ++i) f.Limbs[i].ClipTop = top;
    if (armour >= 2) add(p.Shoulder + Vec{-0.4f, 0.3f}, p.Shoulder + Vec{-0.4f, 0.3f}, 2.1f, Mat::Pauldron, 21, false);
  }
  add(p.Shoulder, p.Shoulder, 1.6f, Mat::Shoulder, 4, false);
  add(p.Shoulder, p.FrontElbow, 1.25f, Mat::Arm, 13, false);
  add(p.FrontElbow, p.FrontHand, 1.15f, Mat::Arm, 13, false);
  if (p.Hands) add(p.FrontHand, p.FrontHand, 1.5f, Mat::Hand, 15, false);
  return f;
}

const Ramp Visor = MakeRamp({20, 46, 80}, {40, 116, 170}, {150, 228, 255});

// Shades one pixel of a limb from its surface normal, then applies the material's details.
// `trim` colours the armour's edging by its kind.
uint16_t Colour(const Figure& f, const Limb& l, Vec p, float t, Vec d, const Ramp& team, const Ramp* trim) {
  float nx = d.X / l.R, ny = d.Y / l.R, nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
  float lit = nx * LightX + ny * LightY + nz * LightZ;
  float level = 0.3f + 0.62f * lit - (l.Dim ? 0.28f : 0);
  float fwd = Dot(d, f.Forward) / l.R, up = Dot(d, f.Up) / l.R;
  switch (l.M) {
    case Mat::Helmet: {
      // The visor sits high, above the line a levelled gun takes across the face.
      if (up < 0.36f && up > -0.34f && fwd > 0.1f) {
        bool shine = up > 0.0f && fwd > 0.42f + f.Glint && fwd < 0.78f + f.Glint;
        return shine ? Visor[4] : Visor.At(level + 0.15f);
      }
      if (up >= 0.36f && up < 0.52f && fwd > 0.1f) return team.At(level - 0.25f);  // brim
      if (up <= -0.3f && fwd > -0.05f) return pal::Flesh.At(level + 0.1f);         // jaw
      if (up < 0.3f && up > -0.6f) return team.At(level - 0.3f);                   // rim and ear guard
      return team.At(level + 0.12f);
    }
    case Mat::Neck: return pal::Flesh.At(level - 0.3f);
    case Mat::Chest:
      // A dark collar where the head meets the body.
      if (t > 0.8f && up > 0.55f) return team.At(level - 0.35f);
      return team.At(level - 0.1f);
    case Mat::Belly:
      if (t < 0.45f) return fwd > 0.3f && fwd < 0.95f ? pal::Brass.At(level + 0.15f) : pal::Leather.At(level);
      return team.At(level - 0.12f);
    case Mat::Vest:
    case Mat::Tasset: {
      // Steel plates with a dark seam every third row; the edge facing forward is trimmed in
      // the colour of the armour's kind.
      int row = static_cast<int>(std::floor(p.Y));
      if (fwd > 0.62f || (l.M == Mat::Tasset && up < -0.6f)) return trim->At(level + 0.1f);
      if (row % 3 == 0) return pal::Steel.At(level - 0.3f);
      return pal::Steel.At(level + (row % 3 == 1 ? 0.18f : 0.0f));
    }
    case Mat::Pauldron: return up > 0.1f && fwd < 0.2f ? trim->At(level) : pal::Steel.At(level + 0.1f);
    case Mat::Shoulder: return team.At(level + 0.18f);
    case Mat::Leg: return team.At(level - 0.22f);
    case Mat::Boot: return d.Y > 0.45f * l.R ? pal::DarkSteel.At(level - 0.2f) : pal::Leather.At(level);
    case Mat::Arm: return team.At(level + 0.12f);
    case Mat::Hand: return team.At(level + 0.12f);  // gloves of the team's colour
    case Mat::Stump: return pal::Blood.At(level);
    case Mat::Pack: return pal::DarkSteel.At(level + 0.15f);
  }
  return 0;
}

// Paints the figure back to front and darkens a part where another passes in front of it.
struct Raster {
  int W = 0, H = 0;
  std::vector<int> Owner;
  std::vector<uint16_t> Ink;
  int At(int x, int y) const { return x < 0 || y < 0 || x >= W || y >= H ? -1 : Owner[static_cast<size_t>(y) * W + x]; }
};

Raster Paint(int w, int h, const Figure& f, const Ramp& team, const Ramp* trim) {
  Raster r{w, h, std::vector<int>(static_cast<size_t>(w) * h, -1), std::vector<uint16_t>(static_cast<size_t>(w) * h, 0)};
  for (int i = 0; i < static_cast<int>(f.Limbs.size()); ++i) {
    const Limb& l = f.Limbs[static_cast<size_t>(i)];
    Vec ab = l.B - l.A;
    float len2 = Dot(ab, ab);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Vec p{x + 0.5f, y + 0.5f};
        if (p.Y < l.ClipTop) continue;
        float t = len2 > 0 ? std::clamp(Dot(p - l.A, ab) / len2, 0.0f, 1.0f) : 0;
        Vec d = p - (l.A + ab * t);
        if (Dot(d, d) > l.R * l.R) continue;
        size_t k = static_cast<size_t>(y) * w + x;
        r.Owner[k] = i;
        r.Ink[k] = Colour(f, l, p, t, d, team, trim);
      }
  }
  std::vector<uint16_t> ink = r.Ink;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int o = r.At(x, y);
      if (o < 0) continue;
      int g = f.Limbs[static_cast<size_t>(o)].Group;
      const int nx[4] = {-1, 1, 0, 0}, ny[4] = {0, 0, -1, 1};
      for (int n = 0; n < 4; ++n) {
        int o2 = r.At(x + nx[n], y + ny[n]);
        if (o2 > o && f.Limbs[static_cast<size_t>(o2)].Group != g) {
          size_t k = static_cast<size_t>(y) * w + x;
          ink[k] = Ink(Mix(ToRgb(r.Ink[k]), pal::Outline, f.Contour));
          break;
        }
      }
    }
  r.Ink = ink;
  return r;
}

// Copies the painted figure into the frame with the outline all round.
void Render(const Canvas& c, const Figure& f, const Ramp& team, const Ramp* trim = nullptr) {
  Raster r = Paint(c.W, c.H, f, team, trim);
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x)
      if (r.At(x, y) >= 0) c.Set(x, y, r.Ink[static_cast<size_t>(y) * c.W + x]);
  Outline(c, Ink(pal::Outline));
}

// ---- poses ----------------------------------------------------------------------------------

// The arms of a fighter on its feet hold the gun at the shoulder: the near hand on the grip just
// in front of the chest, the far one under the barrel. Chest and arms stay put in every standing
// and walking frame, so the one armour picture fits them all.
Pose Upright() {
  Pose p;
  p.Hands = false;
  // The head rides back over the stock: a gun raised to the face passes in front of the visor.
  p.Head = {-0.5f, -21.0f};
  p.Hip = {0, -10.0f};
  p.Chest = {0.3f, -15.0f};
  p.BackHip = {-0.6f, -9.4f};
  p.FrontHip = {0.6f, -9.4f};
  p.Shoulder = {0.1f, -15.4f};
  p.FrontElbow = {-1.0f, -12.3f}, p.FrontHand = {1.8f, -13.6f};
  p.BackElbow = {2.6f, -12.4f}, p.BackHand = {5.2f, -14.0f};
  return p;
}

// Breathing: the head sinks a little and the weight settles on the back leg.
Pose Standing(int phase) {
  Pose p = Upright();
  p.Head.Y += phase * 0.3f;
  float bend = phase * 0.3f;
  p.BackKnee = {-1.2f, -5.2f + bend * 0.5f};
  p.BackAnkle = {-1.9f, -1.8f};
  p.FrontKnee = {1.6f + bend, -5.3f + bend * 0.5f};
  p.FrontAnkle = {1.7f, -1.8f};
  p.Glint = phase * 0.12f;
  return p;
}

// Three moments of the walk: the game moves the body 5 pixels from one to the next, so a foot on
// the ground steps back 5 pixels in the frame and stays put on the floor. Each leg stands for two
// moments and swings through under the body in the third; the two legs look alike, so the loop
// runs on at every step.
Pose Walking(int phase) {
  Pose p = Upright();
  p.Head.X += 0.3f;  // leaning into the walk
  const Vec FrontKnee{2.0f, -5.5f}, FrontAnkle{2.6f, -1.8f};
  const Vec BackKnee{-0.7f, -5.4f}, BackAnkle{-2.4f, -1.8f};
  const Vec SwingKnee{1.9f, -6.2f}, SwingAnkle{0.3f, -3.5f}, SwingToe{1.7f, 0.7f};
  switch (phase) {
    case 0:
      p.Head.Y -= 0.4f;
      p.FrontKnee = FrontKnee, p.FrontAnkle = FrontAnkle;
      p.BackKnee = SwingKnee, p.BackAnkle = SwingAnkle, p.BackToe = SwingToe;
      break;
    case 1:
      p.FrontKnee = BackKnee, p.FrontAnkle = BackAnkle;
      p.BackKnee = FrontKnee, p.BackAnkle = FrontAnkle;
      break;
    default:
      p.Head.Y -= 0.4f;
      p.FrontKnee = SwingKnee, p.FrontAnkle = SwingAnkle, p.FrontToe = SwingToe;
      p.BackKnee = BackKnee, p.BackAnkle = BackAnkle;
      break;
  }
  return p;
}

// Knees drawn up to the chest, arms round the shins; centred on the ball's middle.
Pose Tucked() {
  Pose p;
  p.Hip = {-1.8f, 2.6f};
  p.Chest = {0.0f, -2.4f};
  p.Head = {2.6f, -4.6f};
  p.BackHip = {-1.4f, 3.0f}, p.BackKnee = {3.0f, 1.2f}, p.BackAnkle = {0.0f, 5.0f};
  p.FrontHip = {-1.0f, 3.2f}, p.FrontKnee = {3.8f, 1.8f}, p.FrontAnkle = {0.8f, 5.6f};
  p.BackToe = p.FrontToe = {1.7f, -0.6f};
  p.Shoulder = {0.6f, -2.0f};
  p.BackElbow = {3.0f, -0.6f}, p.BackHand = {3.8f, 3.0f};
  p.FrontElbow = {3.6f, 0.0f}, p.FrontHand = {4.6f, 3.4f};
  return p;
}

Pose Shifted(Pose p, Vec by) {
  Vec* joints[] = {&p.Head,      &p.Hip,        &p.Chest,    &p.BackHip,   &p.BackKnee, &p.BackAnkle,  &p.FrontHip,
                   &p.FrontKnee, &p.FrontAnkle, &p.Shoulder, &p.BackElbow, &p.BackHand, &p.FrontElbow, &p.FrontHand};
  for (Vec* j : joints) *j = *j + by;
  return p;
}

// The ball turns about the middle of its own area, so the roll spins in place instead of
// wobbling round a point beside it.
Pose BalledOnce() {
  Pose p = Tucked();
  Figure f = Build(p, Placement{0, 0, 1});
  Vec sum{};
  float n = 0;
  for (float y = -12; y < 12; y += 0.25f)
    for (float x = -12; x < 12; x += 0.25f)
      for (const Limb& l : f.Limbs) {
        Vec ab = l.B - l.A, q{x, y};
        float len2 = Dot(ab, ab);
        float t = len2 > 0 ? std::clamp(Dot(q - l.A, ab) / len2, 0.0f, 1.0f) : 0;
        Vec d = q - (l.A + ab * t);
        if (Dot(d, d) <= l.R * l.R) {
          sum = sum + q, n += 1;
          break;
        }
      }
  return Shifted(p, sum * (-1 / n));
}
// Worked out once: every frame of the roll and the take-off's last use it.
Pose Balled() {
  static const Pose p = BalledOnce();
  return p;
}

// Where the roll's ball sits relative to the feet, so the take-off hands over to the first roll
// frame without a jump.
const Vec TuckCentre{0.5f, -15.5f};

// Take-off, frames 1..6: crouch, push, stretch, knees up, tucking, tucked. The landing plays them
// backwards, so frame 1 is also the squash on touching down.
Pose TakeOff(int frame) {
  Pose p;
  auto legs = [&](Vec bk, Vec ba, Vec fk, Vec fa) {
    p.BackHip = p.Hip + Vec{-0.6f, 0.6f}, p.BackKnee = bk, p.BackAnkle = ba;
    p.FrontHip = p.Hip + Vec{0.6f, 0.6f}, p.FrontKnee = fk, p.FrontAnkle = fa;
  };
  switch (frame) {
    case 1:
      p.Hip = {-1.0f, -6.4f}, p.Chest = {1.0f, -10.5f}, p.Head = {2.7f, -15.6f};
      legs({1.8f, -4.0f}, {-2.0f, -1.8f}, {3.2f, -4.2f}, {1.4f, -1.8f});
      p.Shoulder = {1.2f, -10.9f};
      p.BackElbow = {-1.0f, -9.4f}, p.BackHand = {-3.4f, -8.0f};
      p.FrontElbow = {-0.6f, -9.0f}, p.FrontHand = {-2.8f, -7.2f};
      break;
    case 2:
      p.Hip = {-0.2f, -10.0f}, p.Chest = {0.8f, -14.6f}, p.Head = {1.6f, -19.8f};
      legs({0.8f, -5.8f}, {-1.6f, -2.2f}, {1.8f, -6.0f}, {0.0f, -2.0f});
      p.FrontToe = p.BackToe = {1.6f, 0.9f};
      p.Shoulder = {0.9f, -14.8f};
      p.BackElbow = {2.4f, -12.6f}, p.BackHand = {4.2f, -14.6f};
      p.FrontElbow = {2.8f, -12.8f}, p.FrontHand = {4.8f, -15.4f};
      break;
    case 3:
      p.Hip = {0, -12.6f}, p.Chest = {0.3f, -17.2f}, p.Head = {0.8f, -22.4f};
      legs({-0.2f, -8.2f}, {-0.9f, -4.0f}, {0.6f, -8.3f}, {0.3f, -3.8f});
      p.FrontToe = p.BackToe = {1.2f, 1.3f};
      p.Shoulder = {0.5f, -17.3f};
      // The near arm swings up behind the head, so the face stays clear.
      p.BackElbow = {3.0f, -19.6f}, p.BackHand = {4.6f, -22.6f};
      p.FrontElbow = {-1.4f, -19.8f}, p.FrontHand = {-2.0f, -23.6f};
      break;
    case 4:
      p.Hip = {-0.4f, -13.6f}, p.Chest = {0.6f, -18.0f}, p.Head = {1.6f, -23.0f};
      legs({2.4f, -11.0f}, {0.4f, -7.4f}, {3.2f, -11.4f}, {1.4f, -7.6f});
      p.FrontToe = p.BackToe = {1.6f, 0.9f};
      p.Shoulder = {0.9f, -18.0f};
      p.BackElbow = {3.2f, -17.4f}, p.BackHand = {4.8f, -15.4f};
      p.FrontElbow = {3.8f, -17.0f}, p.FrontHand = {5.4f, -15.0f};
      break;
    case 5:
      p.Hip = {-1.2f, -14.2f}, p.Chest = {0.4f, -18.8f}, p.Head = {2.4f, -22.6f};
      legs({3.0f, -15.0f}, {0.6f, -11.0f}, {3.6f, -15.4f}, {1.2f, -11.4f});
      p.FrontToe = p.BackToe = {1.7f, -0.2f};
      p.Shoulder = {0.8f, -18.4f};
      p.BackElbow = {3.4f, -17.8f}, p.BackHand = {4.0f, -14.6f};
      p.FrontElbow = {3.8f, -17.4f}, p.FrontHand = {4.6f, -14.2f};
      break;
    default: return Shifted(Balled(), TuckCentre);
  }
  return p;
}

// ---- sheets ---------------------------------------------------------------------------------

// A figure facing left is its right-facing twin turned round about the frame's middle.
void PaintBothFacings(const CatalogueEntry& e, Surface& pic, int left, int right, const Pose& p, float oy, const Ramp& team,
                      int armour = 0, const Ramp* trim = nullptr) {
  Canvas r = FrameOf(e, pic, right), l = FrameOf(e, pic, left);
  Render(r, Build(p, Placement{10, oy, 1}, armour), team, trim);
  MirrorInto(l, r, 19);
}

// Frame layouts: each colour row holds both facings, the left-facing half first.
void PaintStandWalk(const CatalogueEntry& e, Surface& pic, int) {
  for (int row = 0; row < ColourRows; ++row)
    for (int k = 0; k < 3; ++k) {
      int n = 12 * row + k;
      PaintBothFacings(e, pic, n, n + 3, Standing(k), 25, pal::Team(row));
      PaintBothFacings(e, pic, n + 6, n + 9, Walking(k), 25, pal::Team(row));
    }
}

void PaintTakeOff(const CatalogueEntry& e, Surface& pic, int) {
  for (int row = 0; row < ColourRows; ++row)
    for (int k = 1; k <= 6; ++k) {
      int n = 12 * row + k - 1;
      PaintBothFacings(e, pic, n, n + 6, TakeOff(k), 37, pal::Team(row));
    }
}

// The roll: the tucked body turned an eighth further in each frame, clockwise.
void PaintRoll(const CatalogueEntry& e, Surface& pic, int) {
  for (int row = 0; row < ColourRows; ++row)
    for (int k = 0; k < 8; ++k) {
      Placement pl{10.5f, 17.5f, 1, k * 3.14159265f / 4};
      // Softer contours inside the ball: its parts overlap everywhere.
      Figure f = Build(Balled(), pl);
      f.Contour = 0.35f;
      Render(FrameOf(e, pic, 8 * row + k), f, pal::Team(row));
    }
}

// A gloved fist the size of the body's own hands, round so it fits both facings and any aim.
// Its middle sits a row below the gun line, so it closes round the grip and under the barrel.
void PaintHands(const CatalogueEntry& e, Surface& pic, int) {
  for (int row = 0; row < ColourRows; ++row) {
    Canvas c = FrameOf(e, pic, row);
    const Ramp& team = pal::Team(row);
    Figure f;
    f.Limbs.push_back(Limb{{4.0f, 2.7f}, {4.0f, 3.2f}, 1.8f, Mat::Hand, 1});
    Render(c, f, team);
    // Knuckles: a dark crease under the lit top.
    c.Set(3, 3, team[1]);
    c.Set(4, 3, team[1]);
  }
}

// Armour worn: steel plates over the chest of the standing body, left open where the near arm
// crosses it, so sleeves, helmet and legs keep the team's colour. arg = kind * 2 + facing.
void PaintWornArmour(const CatalogueEntry& e, Surface& pic, int arg) {
  static const Ramp* const Trim[] = {&pal::Green, &pal::Gold, &pal::Red};
  int kind = arg / 2, facing = arg % 2 ? 1 : -1;
  Canvas c = Whole(pic);
  (void)e;
  Figure f = Build(Standing(0), Placement{10, 25, 1}, kind + 1);
  Raster r = Paint(c.W, c.H, f, pal::Steel, Trim[kind]);
  auto worn = [&](int o) {
    Mat m = f.Limbs[static_cast<size_t>(o)].M;
    return o >= 0 && (m == Mat::Vest || m == Mat::Tasset || m == Mat::Pauldron);
  };
  Surface tmp(c.W, c.H, 0);
  Canvas t = Whole(tmp);
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x)
      if (r.At(x, y) >= 0 && worn(r.At(x, y))) t.Set(x, y, r.Ink[static_cast<size_t>(y) * c.W + x]);
  // The outline goes round the plates but never over a part lying in front of them.
  const int nx[4] = {-1, 1, 0, 0}, ny[4] = {0, 0, -1, 1};
  std::vector<std::pair<int, int>> edge;
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x) {
      int o = r.At(x, y);
      if (t.Inked(x, y)) continue;
      for (int n = 0; n < 4; ++n) {
        int o2 = r.At(x + nx[n], y + ny[n]);
        if (o2 >= 0 && worn(o2) && t.Inked(x + nx[n], y + ny[n]) && o < o2) {
          edge.push_back({x, y});
          break;
        }
      }
    }
  for (auto [x, y] : edge) t.Set(x, y, Ink(pal::Outline));
  if (facing == 1) CopyInto(c, t);
  else MirrorInto(c, t, 19);
}

// A head that rolls loose in the heads game: helmet of its team, visor, the neck torn off.
void PaintHeads(const CatalogueEntry& e, Surface& pic, int) {
  for (int team = 0; team < 2; ++team) {
    Figure f;
    Placement pl{7.5f, 7.0f, 1};
    f.Limbs.push_back(Limb{Place({-0.6f, 3.6f}, pl), Place({0.6f, 4.2f}, pl), 2.0f, Mat::Stump, 1});
    f.Limbs.push_back(Limb{Place({0, -0.4f}, pl), Place({0, -0.4f}, pl), 4.6f, Mat::Helmet, 2});
    Canvas c = FrameOf(e, pic, team);
    Render(c, f, pal::Team(team), nullptr);
    c.Set(6, 12, Ink(pal::Blood.C[4]));
  }
}

// Gibs, each a shape that reads at 1x when it spins and when it lies painted on a ledge: a torn
// chunk of meat with a streak of fat, a bone with its knobbed end and a shred of meat, a piece of
// the rib cage, an eye trailing its nerve.
void PaintGib(const CatalogueEntry& e, Surface& pic, int kind) {
  Canvas c = Whole(pic);
  (void)e;
  const std::initializer_list<PixelKey> keys = {
      {'L', pal::Blood[4]}, {'R', pal::Blood[3]}, {'r', pal::Blood[2]}, {'d', pal::Blood[1]},     {'k', pal::Blood[0]},
      {'f', pal::Flesh[4]}, {'F', pal::Flesh[2]}, {'W', pal::Bone[4]},  {'w', pal::Bone[3]},      {'B', pal::Bone[2]},
      {'b', pal::Bone[1]},  {'i', pal::Blue[3]},  {'I', pal::Blue[1]},  {'P', Ink(pal::Outline)}, {'E', pal::Bone[4]}};
  switch (kind) {
    case 1:
      Stamp(c, 0, 0,
            {"..........", "...rRR....", "..rLLRrd..", ".rRLfRRrd.", ".RRFfFRrd.", ".rRRFRrdd.", "..rRrrddk.", "...dddkk..",
             "....dk....", ".........."},
            keys);
      break;
    case 2:
      Stamp(c, 0, 0,
            {"..........", ".Ww.......", "WwwB......", ".wBwB.....", "..bBwB....", "...bBwB...", "....bBwBr.", ".....bBRLr",
             "......RrRd", ".......dk."},
            keys);
      break;
    case 3:
      Stamp(c, 0, 0,
            {"..........", ".rWWWw....", ".RrdrBWw..", ".rWWWwdBW.", ".RrdrBWdb.", ".rWWWwdBW.", ".RdrdBWdb.", "..dk.dbb..",
             "...k......", ".........."},
            keys);
      break;
    default:
      Stamp(c, 0, 0,
            {"..........", "...EEw....", "..EiiiB...", "..EiPiBr..", "..wiIiBR..", "...wBBrRd.", "......rRd.", ".......dk.",
             "..........", ".........."},
            keys);
      c.Set(3, 2, Ink(255, 255, 255));
      break;
  }
  Outline(c, Ink(pal::Outline));
}

const Painter Items[] = {
    {"lllrrr", PaintStandWalk, 0}, {"kv_zakr", PaintTakeOff, 0}, {"kv_krut", PaintRoll, 0},   {"kv_ruka", PaintHands, 0},
    {"bgl", PaintWornArmour, 0},   {"bgr", PaintWornArmour, 1},  {"byl", PaintWornArmour, 2}, {"byr", PaintWornArmour, 3},
    {"brl", PaintWornArmour, 4},   {"brr", PaintWornArmour, 5},  {"head", PaintHeads, 0},     {"k1", PaintGib, 1},
    {"k2", PaintGib, 2},           {"k3", PaintGib, 3},          {"k4", PaintGib, 4},
};

}  // namespace

const PainterList FighterArt = {Items, static_cast<int>(std::size(Items))};

}  // namespace art
