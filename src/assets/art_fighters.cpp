// The fighters: a helmeted soldier built from shaded limbs, posed for standing, walking, the
// take-off and the roll, for both facings and both team colours; plus hands, armour worn, the
// severed head and the gibs.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "assets/art_draw.h"

namespace art {
namespace {

struct Vec {
  float X = 0, Y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.X + b.X, a.Y + b.Y}; }
Vec operator-(Vec a, Vec b) { return {a.X - b.X, a.Y - b.Y}; }
Vec operator*(Vec a, float k) { return {a.X * k, a.Y * k}; }
float Dot(Vec a, Vec b) { return a.X * b.X + a.Y * b.Y; }

enum class Mat { Helmet, Neck, Chest, Belly, Vest, Shoulder, Leg, Boot, Arm, Glove, Stump, Pack };

// A capsule from A to B; limbs of one group do not draw contour lines between each other.
struct Limb {
  Vec A, B;
  float R;
  Mat M;
  int Group;
  bool Dim = false;        // the far side of the body
  float ClipTop = -1e9f;   // keeps a vest off the helmet
  float ClipBottom = 1e9f;
};

// Joints of one pose, facing right, in pixels: x forward, y down, the feet's ground point at 0.
struct Pose {
  Vec Head;
  Vec Hip, Chest;               // the belly runs from the hip up to the chest's ball
  Vec BackHip, BackKnee, BackAnkle;
  Vec FrontHip, FrontKnee, FrontAnkle;
  bool Arms = false;
  Vec Shoulder, BackElbow, BackHand, FrontElbow, FrontHand;
  float Glint = 0;  // moves the visor's shine
};

struct Placement {
  float Ox, Oy;      // where the pose origin lands in the frame
  int Facing;        // +1 right, -1 left
  float Turn = 0;    // radians, clockwise on screen, about the origin
};

const float LightX = -0.55f, LightY = -0.7f, LightZ = 0.45f;

struct Figure {
  std::vector<Limb> Limbs;
  Vec Forward{1, 0}, Up{0, -1};
  float Glint = 0;
};

Vec Place(Vec p, const Placement& pl) {
  float x = p.X * pl.Facing, y = p.Y;
  float c = std::cos(pl.Turn), s = std::sin(pl.Turn);
  return {pl.Ox + x * c - y * s, pl.Oy + x * s + y * c};
}

Figure Build(const Pose& p, const Placement& pl, const Ramp* vestOnly) {
  Figure f;
  float c = std::cos(pl.Turn), s = std::sin(pl.Turn);
  f.Forward = {pl.Facing * c, pl.Facing * s};
  f.Up = {s, -c};
  f.Glint = p.Glint;
  auto add = [&](Vec a, Vec b, float r, Mat m, int group, bool dim) {
    f.Limbs.push_back(Limb{Place(a, pl), Place(b, pl), r, m, group, dim});
  };
  Vec belly = p.Hip + (p.Chest - p.Hip) * 0.55f;
  Vec shoulder = p.Chest + (p.Head - p.Chest) * 0.12f + Vec{0.7f, 0.3f};
  if (vestOnly) {
    // The gun and the hands cover the upper chest, so the plates run down over the belly to
    // the hips, and a guard sits on the back shoulder, where the gun never is.
    add(p.Hip + Vec{0, 0.3f}, p.Chest, 3.3f, Mat::Vest, 1, false);
    add(shoulder + Vec{-2.4f, -0.2f}, shoulder + Vec{-2.6f, 0.8f}, 1.7f, Mat::Shoulder, 2, false);
    return f;
  }
  if (p.Arms) {
    add(p.Shoulder, p.BackElbow, 1.1f, Mat::Arm, 10, true);
    add(p.BackElbow, p.BackHand, 1.05f, Mat::Arm, 10, true);
    add(p.BackHand, p.BackHand, 1.35f, Mat::Glove, 10, true);
  }
  add(p.BackHip, p.BackKnee, 1.25f, Mat::Leg, 11, true);
  add(p.BackKnee, p.BackAnkle, 1.15f, Mat::Leg, 11, true);
  add(p.BackAnkle + Vec{-0.3f, 0.6f}, p.BackAnkle + Vec{1.5f, 0.8f}, 1.1f, Mat::Boot, 11, true);
  add(p.FrontHip, p.FrontKnee, 1.25f, Mat::Leg, 12, false);
  add(p.FrontKnee, p.FrontAnkle, 1.15f, Mat::Leg, 12, false);
  add(p.FrontAnkle + Vec{-0.3f, 0.6f}, p.FrontAnkle + Vec{1.5f, 0.8f}, 1.1f, Mat::Boot, 12, false);
  if (!p.Arms) {
    // A pack on the back tells at a glance which way an upright fighter faces.
    Vec up = p.Chest - p.Hip;
    add(p.Chest + Vec{-2.9f, 0.2f}, p.Chest + Vec{-2.9f, 0} - up * 0.5f, 1.8f, Mat::Pack, 5, false);
  }
  add(p.Hip, belly, 2.5f, Mat::Belly, 1, false);
  add(p.Chest + (p.Hip - p.Chest) * 0.25f, p.Chest + (p.Chest - p.Hip) * 0.15f, 2.9f, Mat::Chest, 1,
      false);
  Vec n0 = p.Chest + (p.Head - p.Chest) * 0.5f, n1 = p.Chest + (p.Head - p.Chest) * 0.7f;
  add(n0, n1, 1.2f, Mat::Neck, 3, false);
  add(p.Head, p.Head, 3.4f, Mat::Helmet, 2, false);
  if (p.Arms) {
    add(p.Shoulder, p.FrontElbow, 1.15f, Mat::Arm, 13, false);
    add(p.FrontElbow, p.FrontHand, 1.1f, Mat::Arm, 13, false);
    add(p.FrontHand, p.FrontHand, 1.4f, Mat::Glove, 13, false);
  } else {
    add(shoulder, shoulder + Vec{0.3f, 0.6f}, 1.5f, Mat::Shoulder, 4, false);
  }
  return f;
}

const Ramp Visor = MakeRamp({20, 46, 80}, {40, 116, 170}, {150, 228, 255});

// Shades one pixel of a limb from its surface normal, then applies the material's details.
uint16_t Colour(const Figure& f, const Limb& l, Vec p, float t, Vec d, const Ramp& team,
                const Ramp* vest) {
  float nx = d.X / l.R, ny = d.Y / l.R, nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
  float lit = nx * LightX + ny * LightY + nz * LightZ;
  float level = 0.3f + 0.62f * lit - (l.Dim ? 0.3f : 0);
  switch (l.M) {
    case Mat::Helmet: {
      float fwd = Dot(d, f.Forward) / l.R, up = Dot(d, f.Up) / l.R;
      if (up < 0.25f && up > -0.4f && fwd > 0.05f) {
        // The visor: dark glass with one shine near its front.
        bool shine = up > -0.1f && fwd > 0.45f + f.Glint && fwd < 0.8f + f.Glint;
        return shine ? Visor[4] : Visor.At(level + 0.1f);
      }
      if (up <= -0.4f && fwd > 0.05f) return pal::Flesh.At(level);  // chin
      if (up < 0.2f && up > -0.5f) return team.At(level - 0.35f);   // rim round the back
      return team.At(level + 0.1f);
    }
    case Mat::Neck: return pal::Flesh.At(level - 0.35f);
    case Mat::Chest: return team.At(level - 0.15f);
    case Mat::Belly: {
      float fwd = Dot(d, f.Forward) / l.R;
      if (t < 0.4f) return fwd > 0.35f && fwd < 0.9f ? pal::Brass.At(level + 0.1f)
                                                     : pal::Leather.At(level);
      return team.At(level - 0.3f);
    }
    case Mat::Vest: {
      // Overlapping plates: a dark seam every third row, the lower rows of each plate lit.
      int row = static_cast<int>(std::floor(p.Y));
      if (row % 3 == 0) return vest->At(level - 0.35f);
      return vest->At(level + (row % 3 == 1 ? 0.25f : 0.05f));
    }
    case Mat::Shoulder: return (vest ? *vest : team).At(level + 0.15f);
    case Mat::Leg: return pal::Cloth.At(level);
    case Mat::Boot: return pal::Leather.At(level - 0.1f);
    case Mat::Arm: return pal::Cloth.At(level + 0.05f);
    case Mat::Glove: return team.At(level - 0.05f);
    case Mat::Stump: return pal::Blood.At(level);
    case Mat::Pack: return pal::DarkSteel.At(level + 0.15f);
  }
  return 0;
}

// Paints the figure back to front, then draws contours: a dark line where a part passes in
// front of another, and the outline all round.
void Render(const Canvas& c, const Figure& f, const Ramp& team, const Ramp* vest) {
  std::vector<int> owner(static_cast<size_t>(c.W) * c.H, -1);
  std::vector<uint16_t> ink(owner.size(), 0);
  for (int i = 0; i < static_cast<int>(f.Limbs.size()); ++i) {
    const Limb& l = f.Limbs[static_cast<size_t>(i)];
    Vec ab = l.B - l.A;
    float len2 = Dot(ab, ab);
    for (int y = 0; y < c.H; ++y)
      for (int x = 0; x < c.W; ++x) {
        Vec p{x + 0.5f, y + 0.5f};
        if (p.Y < l.ClipTop || p.Y > l.ClipBottom) continue;
        float t = len2 > 0 ? std::clamp(Dot(p - l.A, ab) / len2, 0.0f, 1.0f) : 0;
        Vec d = p - (l.A + ab * t);
        if (Dot(d, d) > l.R * l.R) continue;
        size_t k = static_cast<size_t>(y) * c.W + x;
        owner[k] = i;
        ink[k] = Colour(f, l, p, t, d, team, vest);
      }
  }
  auto groupAt = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= c.W || y >= c.H) return -1;
    int o = owner[static_cast<size_t>(y) * c.W + x];
    return o < 0 ? -1 : f.Limbs[static_cast<size_t>(o)].Group;
  };
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x) {
      size_t k = static_cast<size_t>(y) * c.W + x;
      int o = owner[k];
      if (o < 0) continue;
      int g = f.Limbs[static_cast<size_t>(o)].Group;
      bool behind = false;
      const int nx[4] = {-1, 1, 0, 0}, ny[4] = {0, 0, -1, 1};
      for (int n = 0; n < 4; ++n) {
        int xx = x + nx[n], yy = y + ny[n];
        if (xx < 0 || yy < 0 || xx >= c.W || yy >= c.H) continue;
        int o2 = owner[static_cast<size_t>(yy) * c.W + xx];
        if (o2 > o && groupAt(xx, yy) != g) behind = true;
      }
      uint16_t colour = ink[k];
      if (behind) colour = Ink(Mix(ToRgb(colour), pal::Outline, 0.6f));
      c.Set(x, y, colour);
    }
  Outline(c, Ink(pal::Outline));
}

// ---- poses ----------------------------------------------------------------------------------

Pose Standing(int phase) {
  Pose p;
  float bob = phase * 0.5f;
  p.Head = {0.5f, -20.5f + bob};
  p.Hip = {0, -10.6f};
  p.Chest = {0.3f, -14.1f};
  float spread = phase == 2 ? 0.4f : 0.0f;
  p.BackHip = {-0.7f, -9.4f};
  p.BackKnee = {-1.0f - spread, -5.3f};
  p.BackAnkle = {-1.7f - spread, -1.9f};
  p.FrontHip = {0.7f, -9.4f};
  p.FrontKnee = {1.1f + spread, -5.3f};
  p.FrontAnkle = {1.6f + spread, -1.9f};
  p.Glint = phase * 0.12f;
  return p;
}

// Three evenly spaced moments of one stride cycle, so the loop runs on without a jump.
Pose Walking(int phase) {
  Pose p = Standing(0);
  auto leg = [](float q, float hipX, Vec& knee, Vec& ankle) {
    float swing = std::sin(q), lift = std::max(0.0f, std::cos(q));
    ankle = {hipX + 3.3f * swing, -1.9f - 1.7f * lift};
    knee = {(hipX + ankle.X) / 2 + 0.9f + 0.5f * lift, -5.5f - 0.7f * lift};
  };
  float q = phase * 2.0943951f;
  leg(q, -0.7f, p.BackKnee, p.BackAnkle);
  leg(q + 3.14159265f, 0.7f, p.FrontKnee, p.FrontAnkle);
  float rise = 0.5f * (1 - std::fabs(std::sin(q)));
  p.Head.Y -= rise;
  p.Chest.Y -= rise;
  p.Head.X += 0.4f;  // leaning into the walk
  return p;
}

// Knees drawn up to the chest, arms round the shins; centred on the ball's middle.
Pose Tucked() {
  Pose p;
  p.Hip = {-1.6f, 2.4f};
  p.Chest = {0.4f, -2.8f};
  p.Head = {2.9f, -4.6f};
  p.BackHip = {-1.2f, 2.8f}, p.BackKnee = {3.0f, 1.0f}, p.BackAnkle = {0.2f, 5.2f};
  p.FrontHip = {-0.8f, 3.0f}, p.FrontKnee = {3.8f, 1.8f}, p.FrontAnkle = {0.9f, 5.8f};
  p.Arms = true;
  p.Shoulder = {0.9f, -2.2f};
  p.BackElbow = {3.0f, -0.8f}, p.BackHand = {4.0f, 2.8f};
  p.FrontElbow = {3.6f, -0.2f}, p.FrontHand = {4.8f, 3.4f};
  return p;
}

Pose Shifted(Pose p, Vec by) {
  Vec* joints[] = {&p.Head, &p.Hip, &p.Chest, &p.BackHip, &p.BackKnee, &p.BackAnkle,
                   &p.FrontHip, &p.FrontKnee, &p.FrontAnkle, &p.Shoulder, &p.BackElbow,
                   &p.BackHand, &p.FrontElbow, &p.FrontHand};
  for (Vec* j : joints) *j = *j + by;
  return p;
}

// Take-off, frames 1..6: crouch, push, stretch, knees up, tucking, tucked (landing plays them
// backwards).
Pose TakeOff(int frame) {
  Pose p;
  p.Arms = true;
  auto legs = [&](Vec hip, Vec bk, Vec ba, Vec fk, Vec fa) {
    p.BackHip = hip + Vec{-0.7f, 1.2f}, p.BackKnee = bk, p.BackAnkle = ba;
    p.FrontHip = hip + Vec{0.7f, 1.2f}, p.FrontKnee = fk, p.FrontAnkle = fa;
  };
  switch (frame) {
    case 1:
      p.Hip = {-0.2f, -8.0f}, p.Chest = {1.2f, -11.4f}, p.Head = {2.2f, -16.4f};
      legs(p.Hip, {1.6f, -4.8f}, {-1.4f, -1.9f}, {2.6f, -5.0f}, {0.4f, -1.9f});
      p.Shoulder = {1.3f, -11.6f};
      p.BackElbow = {-1.2f, -9.6f}, p.BackHand = {-3.4f, -8.2f};
      p.FrontElbow = {-0.6f, -9.2f}, p.FrontHand = {-2.6f, -7.6f};
      break;
    case 2:
      p.Hip = {0, -10.4f}, p.Chest = {0.7f, -14.2f}, p.Head = {1.3f, -19.4f};
      legs(p.Hip, {0.6f, -6.0f}, {-1.6f, -2.4f}, {1.6f, -6.2f}, {0.0f, -2.2f});
      p.Shoulder = {0.9f, -14.2f};
      p.BackElbow = {2.0f, -12.2f}, p.BackHand = {3.6f, -14.6f};
      p.FrontElbow = {2.6f, -12.6f}, p.FrontHand = {4.4f, -15.2f};
      break;
    case 3:
      p.Hip = {0, -12.6f}, p.Chest = {0.2f, -16.4f}, p.Head = {0.6f, -21.6f};
      legs(p.Hip, {-0.4f, -8.0f}, {-1.0f, -3.8f}, {0.5f, -8.2f}, {0.2f, -3.6f});
      p.Shoulder = {0.5f, -16.6f};
      p.BackElbow = {-1.4f, -19.8f}, p.BackHand = {-2.0f, -23.6f};
      p.FrontElbow = {3.6f, -18.4f}, p.FrontHand = {5.2f, -21.2f};
      break;
    case 4:
      p.Hip = {-0.4f, -13.2f}, p.Chest = {0.5f, -17.0f}, p.Head = {1.3f, -22.0f};
      legs(p.Hip, {2.2f, -10.8f}, {0.6f, -7.0f}, {3.0f, -11.2f}, {1.6f, -7.2f});
      p.Shoulder = {0.8f, -17.0f};
      p.BackElbow = {3.0f, -16.8f}, p.BackHand = {4.6f, -15.0f};
      p.FrontElbow = {3.6f, -16.6f}, p.FrontHand = {5.4f, -14.8f};
      break;
    case 5:
      p.Hip = {-1.0f, -14.0f}, p.Chest = {0.6f, -18.4f}, p.Head = {2.2f, -22.4f};
      legs(p.Hip, {3.0f, -14.6f}, {1.0f, -10.6f}, {3.6f, -15.2f}, {1.6f, -11.2f});
      p.Shoulder = {1.0f, -18.2f};
      p.BackElbow = {3.4f, -17.6f}, p.BackHand = {4.2f, -14.6f};
      p.FrontElbow = {3.8f, -17.2f}, p.FrontHand = {4.8f, -14.2f};
      break;
    default: return Shifted(Tucked(), {0, -17.0f});
  }
  return p;
}

// ---- sheets ---------------------------------------------------------------------------------

// Frame layouts: each colour row holds both facings, the left-facing half first.
void PaintStandWalk(const CatalogueEntry& e, Surface& pic, int) {
  for (int row = 0; row < 2; ++row)
    for (int d = 0; d < 2; ++d)
      for (int k = 0; k < 3; ++k) {
        Placement pl{10, 25, d ? 1 : -1};
        Render(FrameOf(e, pic, 12 * row + 3 * d + k), Build(Standing(k), pl, nullptr),
               pal::Team(row), nullptr);
        Render(FrameOf(e, pic, 12 * row + 3 * d + 6 + k), Build(Walking(k), pl, nullptr),
               pal::Team(row), nullptr);
      }
}

void PaintTakeOff(const CatalogueEntry& e, Surface& pic, int) {
  for (int row = 0; row < 2; ++row)
    for (int d = 0; d < 2; ++d)
      for (int k = 1; k <= 6; ++k) {
        Placement pl{10, 37, d ? 1 : -1};
        Render(FrameOf(e, pic, 12 * row + 6 * d + k - 1), Build(TakeOff(k), pl, nullptr),
               pal::Team(row), nullptr);
      }
}

// The roll: the tucked body turned an eighth further in each frame, clockwise.
void PaintRoll(const CatalogueEntry& e, Surface& pic, int) {
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < 8; ++k) {
      Placement pl{10.5f, 17.5f, 1, k * 3.14159265f / 4};
      Render(FrameOf(e, pic, 8 * row + k), Build(Tucked(), pl, nullptr), pal::Team(row), nullptr);
    }
}

// A small glove that closes over the underside of the gun line: the hand sprite's top row
// lies just above that line.
void PaintHands(const CatalogueEntry& e, Surface& pic, int) {
  for (int row = 0; row < 2; ++row) {
    Canvas c = FrameOf(e, pic, row);
    const Ramp& t = pal::Team(row);
    Box(c, 3, 1, 3, 3, t[1]);
    Box(c, 3, 1, 2, 2, t[2]);
    c.Set(3, 1, t[3]);
    Outline(c, Ink(pal::Outline));
  }
}

// Armour worn: the chest plate and shoulder guard of the standing body, arg = kind * 2 + facing.
void PaintWornArmour(const CatalogueEntry& e, Surface& pic, int arg) {
  static const Ramp* const Kinds[] = {&pal::Green, &pal::Gold, &pal::Red};
  static const Ramp Metal[] = {
      MakeRamp({30, 90, 70}, {70, 170, 120}, {150, 230, 180}),
      MakeRamp({130, 100, 20}, {210, 180, 50}, {250, 236, 130}),
      MakeRamp({120, 24, 36}, {200, 60, 60}, {250, 140, 120}),
  };
  (void)Kinds;
  int kind = arg / 2, facing = arg % 2 ? 1 : -1;
  Canvas c = Whole(pic);
  Placement pl{10, 25, facing};
  Figure f = Build(Standing(0), pl, &Metal[kind]);
  Render(c, f, Metal[kind], &Metal[kind]);
  (void)e;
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

// Gibs: a chunk of meat, a bone, a rib piece, a torn bit of armour.
void PaintGib(const CatalogueEntry& e, Surface& pic, int kind) {
  Canvas c = Whole(pic);
  (void)e;
  switch (kind) {
    case 1:
      Ball(c, 5, 5, 3.6f, pal::Blood);
      Disc(c, 3.5f, 6.5f, 1.3f, pal::Flesh[2]);
      c.Set(3, 3, pal::Flesh[4]);
      break;
    case 2:
      ThickLine(c, 2, 7, 7, 2, 2, pal::Bone[2]);
      Disc(c, 2.5f, 7.5f, 1.6f, pal::Bone[3]);
      Disc(c, 7.5f, 2.5f, 1.6f, pal::Bone[3]);
      c.Set(7, 2, pal::Bone[4]);
      Disc(c, 5, 5, 1.5f, pal::Blood[2]);
      break;
    case 3:
      Ball(c, 5, 5.5f, 3.4f, pal::Flesh);
      for (int i = 0; i < 3; ++i) Line(c, 2, 3 + 2 * i, 7, 4 + 2 * i, pal::Bone[3]);
      c.Set(6, 7, pal::Blood[1]);
      break;
    default:
      Ball(c, 5, 5, 3.2f, pal::Steel);
      Disc(c, 6, 6, 1.8f, pal::Blood[2]);
      c.Set(6, 5, pal::Blood[4]);
      break;
  }
  Outline(c, Ink(pal::Outline));
}

const Painter Items[] = {
    {"lllrrr", PaintStandWalk, 0}, {"kv_zakr", PaintTakeOff, 0}, {"kv_krut", PaintRoll, 0},
    {"kv_ruka", PaintHands, 0},    {"bgl", PaintWornArmour, 0},  {"bgr", PaintWornArmour, 1},
    {"byl", PaintWornArmour, 2},   {"byr", PaintWornArmour, 3},  {"brl", PaintWornArmour, 4},
    {"brr", PaintWornArmour, 5},   {"head", PaintHeads, 0},      {"k1", PaintGib, 1},
    {"k2", PaintGib, 2},           {"k3", PaintGib, 3},          {"k4", PaintGib, 4},
};

}  // namespace

const PainterList FighterArt = {Items, static_cast<int>(std::size(Items))};

}  // namespace art
