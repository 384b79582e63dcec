#include "effects/particles.h"

#include <algorithm>
#include <cmath>

#include "core/movers.h"
#include "platform/surface.h"
#include "core/components.h"
#include "core/random.h"
#include "core/state.h"
#include "effects/cells.h"
#include "platform/app.h"

ParticleState Particles = {};

namespace {
const SpriteName GibNames[5] = {SpriteName("k1"), SpriteName("k1"), SpriteName("k2"), SpriteName("k3"), SpriteName("k4")};

// Where an open burst's next search starts (0: none open, every search starts at the first).
int BurstFrom = 0;

// The first free record, the last one when all are taken. In a burst the records before the
// last one taken are all in use, so the search goes on from there.
BloodDrop& TakeDrop() {
  for (int i = BurstFrom > 0 ? BurstFrom : 1; i < BloodPoolSize; ++i)
    if (!Particles.Blood[i].Active) {
      if (BurstFrom > 0) BurstFrom = i + 1;
      return Particles.Blood[i];
    }
  if (BurstFrom > 0) BurstFrom = BloodPoolSize;
  return Particles.Blood[BloodPoolSize];
}

double SinDegree(int d) { return CosDegreeTable[(d + 270) % 360]; }

void DrawGib(Surface& dst, const Gib& g) {
  DXImageList1.DrawRotate(dst, GibNames[g.Sprite >= 1 && g.Sprite <= 4 ? g.Sprite : 0], Round(g.X), Round(g.Y), 10, 10, 0, 0.5,
                          0.5, g.Angle);
}
}  // namespace

BloodBurst::BloodBurst() { BurstFrom = 1; }
BloodBurst::~BloodBurst() { BurstFrom = 0; }

void SpawnBlood(int32_t facing, double x, double y) {
  BloodDrop& d = TakeDrop();
  d.X = x;
  d.Y = y;
  d.Active = true;
  d.VY = -Random(300) / 500.0;
  d.VX = Random(500) / 1000.0 * facing;
  d.Life = Random(150) + 105;
}

void SpawnDirectedBlood(double angle, double x, double y) {
  BloodDrop& d = TakeDrop();
  d.X = x;
  d.Y = y;
  d.Active = true;
  double v = Random(200) / 100.0;
  int32_t b = Round(angle + 10) & 255;
  d.VX = CosStep(b) * v;
  d.VY = SinStep(b) * v;
  d.Life = Random(150) + 105;
}

void SpawnGibs(int count, double x, double y) {
  // The gore setting is the player's own and no replay or peer knows it, so a death always takes the
  // numbers of the goriest setting from the generator and only the setting decides how many fly.
  constexpr int MostGibs = 6;
  bool full = false;
  for (int n = 0; n < std::max(count, MostGibs); ++n) {
    int dx = Random(5), dy = Random(5), a = Random(360), b = Random(360), sprite = Random(4);
    if (n >= count || full) continue;
    int i = 1;
    while (i < GibPoolSize && Particles.Gibs[i].Active) ++i;
    Gib& g = Particles.Gibs[i];
    g.X = x + dx - 2;
    g.Y = y + dy - 2;
    g.VX = CosDegreeTable[a];
    g.VY = -std::fabs(SinDegree(b));
    g.Angle = 0;
    g.Sprite = sprite + 1;
    g.Active = true;
    if (i > Particles.GibCount) Particles.GibCount = i;
    if (i == GibPoolSize) full = true;
  }
}

void UpdateBlood() {
  Surface& screen = DXDraw1.Back;
  for (int i = 1; i <= BloodShown; ++i) {
    BloodDrop& d = Particles.Blood[i];
    if (!d.Active) continue;
    d.X += d.VX;
    if (d.Life > 0) d.Life -= 1;
    d.Y += d.VY;
    d.VY += 0.03;
    screen.SetPixel(Round(d.X), Round(d.Y), Rgb565(d.Life, 0, 0));
    if (CellAt(d.X, d.Y) != Empty || d.X < 0 || d.X > 640 || d.Life == 0) d.Active = false;
  }
}

void UpdateGibs() {
  Surface& screen = DXDraw1.Back;
  for (int i = 1; i <= Particles.GibCount; ++i) {
    Gib& g = Particles.Gibs[i];
    if (!g.Active) continue;
    g.Angle += g.VX >= 0 ? 3 : -3;
    g.X += g.VX;
    g.Y += g.VY;
    g.VY += 0.05;
    if (g.X < 2 || g.X > 637 || g.Y < 1) g.Active = false;
    if (g.Active && !CellInStore(g.X, g.Y)) {
      // Fallen out through an open floor: it ends there, leaving no mark.
      g.Active = false;
    } else if (g.Active && CellAt(g.X, g.Y) != Empty) {
      if (std::fabs(g.VX) + std::fabs(g.VY) < 0.3) {
        g.Active = false;
        if (!BackgroundSurface.Empty()) DrawGib(BackgroundSurface, g);
      }
      g.VY = -std::fabs(g.VY / 1.5);
      g.VX = g.VX / 1.5;
    }
    const MoverScope mover(MoverId(MoverGib, i), g.X, g.Y);
    DrawGib(screen, g);
  }
}

void ClearParticles() { Particles = ParticleState{}; }

int ActiveBloodCount() {
  int n = 0;
  for (int i = 1; i <= BloodPoolSize; ++i) n += Particles.Blood[i].Active;
  return n;
}

int ActiveGibCount() {
  int n = 0;
  for (int i = 1; i <= GibPoolSize; ++i) n += Particles.Gibs[i].Active;
  return n;
}
