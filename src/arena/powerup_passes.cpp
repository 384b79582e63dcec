#include "arena/passes.h"

#include <cmath>

#include "core/fighters.h"
#include "effects/sound_at.h"
#include "core/components.h"
#include "core/mathx.h"
#include "core/random.h"
#include "core/state.h"
#include "world/powerups.h"

namespace {
// The orb swells over frames 1..8 and shrinks back; entry 0 is the picture before the first step.
constexpr int32_t PowerUpFrames[17] = {1, 1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1};

// The two differ in picture, sounds and how their glow lives; everything else is shared.
struct PowerUpKind {
  PowerUp& P;
  AuraParticle* Aura;
  const char* Picture;
  bool Sounds;
  bool Quad;
};

bool HolderAlive(const PowerUp& p) { return IsFighterSlot(p.Holder) && Slots[p.Holder].Alive; }

void PlaceAround(AuraParticle& a, const PlayerSlot& f) {
  a.X = Round(f.X) + Random(20) - 10;
  a.Y = Round(f.Y) - Random(20);
}

void UpdateAura(const PowerUpKind& k) {
  PowerUp& p = k.P;
  for (int i = 0; i < AuraParticles; ++i) {
    AuraParticle& a = k.Aura[i];
    if (a.Life > (k.Quad ? 80 : 100)) {
      if (k.Quad) {
        a.Life -= Random(15);
        a.Y += 1;
      } else {
        a.Life -= 2;
      }
    } else if (p.Taken && Random(2) == 1) {
      // Taken implies a holder in play: the death check just before releases a dead one.
      a.Life = k.Quad ? 255 : 205 + Random(50);
      PlaceAround(a, Slots[p.Holder]);
    }
  }
}

void TryPickUp(const PowerUpKind& k) {
  PowerUp& p = k.P;
  if (p.Taken || p.Countdown != 0) return;
  // Every fighter in reach takes it in turn, so the highest slot ends up holding it.
  for (int s = 1; s <= MaxSlots; ++s) {
    const PlayerSlot& f = Slots[s];
    if (!f.Alive || std::fabs(f.X - p.X) >= 10 || std::fabs(f.Y - (p.Y + 5)) >= 10) continue;
    if (k.Sounds) PlaySoundAtPoint("quadb", f.X, f.Y);
    p.Taken = true;
    p.EffectTimer = PowerUpEffectFrames;
    p.Holder = s;
    for (int i = 0; i < AuraParticles; ++i) {
      AuraParticle& a = k.Aura[i];
      a.Life = k.Quad ? 0 : 100 + Random(150);
      PlaceAround(a, f);
    }
  }
}

void Update(const PowerUpKind& k) {
  PowerUp& p = k.P;
  if (!p.Present) return;
  if (!p.Taken) {
    if (p.Countdown == 0) {
      if (Match.FrameCounter % 2 == 0 && ++p.AnimFrame > 16) p.AnimFrame = 1;
      DXImageList1.Draw(DXDraw1.Back, k.Picture, p.X - 7, p.Y - 7, PowerUpFrames[p.AnimFrame] - 1);
    } else {
      p.Countdown -= 1;
    }
  } else if (p.EffectTimer < 1) {
    p.Taken = false;
    p.Countdown = 4000;
  } else {
    p.EffectTimer -= 1;
    if (p.EffectTimer == 100 && k.Sounds) PlaySoundAtPoint("quade", k.Aura[0].X, k.Aura[0].Y);
  }
  if (p.Taken && !HolderAlive(p)) {
    p.Taken = false;
    p.Countdown = 3000;
  }
  UpdateAura(k);
  TryPickUp(k);
}

void DrawAura(const AuraParticle* aura, bool quad) {
  Surface& screen = DXDraw1.Back;
  for (int i = 0; i < AuraParticles; ++i) {
    const AuraParticle& a = aura[i];
    if (a.Life <= 100) continue;
    screen.SetPixel(a.X, a.Y, quad ? Rgb565(a.Life / 2, a.Life / 2, a.Life) : Rgb565(a.Life, a.Life, 0));
  }
}
}  // namespace

void UpdatePowerUps() {
  Update(PowerUpKind{PowerUps.Quad, PowerUps.QuadAura, "quad", true, true});
  Update(PowerUpKind{PowerUps.God, PowerUps.GodAura, "god", false, false});
}

void PowerUpAuras() {
  DrawAura(PowerUps.QuadAura, true);
  DrawAura(PowerUps.GodAura, false);
}
