/*
 * Runs a pool of heads that bounce through the arena until a fighter of another team touches them.
 * A death fills a free record, and the per-frame update moves, draws and hands out the active
 * ones; a pickup ends the record and leaves only a count on the fighter. Banking at the altar then
 * turns that count into frags and team score.
 */
#include "actors/heads.h"

#include <cmath>

#include "actors/death_effects.h"
#include "core/fighters.h"
#include "actors/kill_log.h"
#include "core/movers.h"
#include "platform/surface.h"
#include "core/components.h"
#include "core/mathx.h"
#include "core/random.h"
#include "core/state.h"
#include "effects/particles.h"
#include "platform/app.h"
#include "world/grid.h"

namespace {
// Found once, drawn every frame.
const SpriteName HeadPicture("head");
}  // namespace

Head Heads[HeadPoolSize + 1] = {};

void SpawnHead(int slot) {
  int i = HeadPoolSize;
  while (i > 0 && Heads[i].Active) --i;
  Head& h = Heads[i];
  const PlayerSlot& s = Slots[slot];
  h.X = s.X;
  h.Y = s.Y - 22;
  h.Spin = Random(4) + 3;
  h.VY = -1.1;
  h.Angle = 192;
  h.Team = s.Team;
  h.Active = true;
}

void UpdateHeads() {
  for (int i = 1; i <= HeadPoolSize; ++i) {
    Head& h = Heads[i];
    if (!h.Active) continue;
    h.Angle += h.Spin;
    h.VY += 0.05;
    if (h.Angle > 255) h.Angle -= 256;
    if (h.Angle < 0) h.Angle += 256;
    int c = Round(h.X) / 10, r = Round(h.Y + 4) / 10;
    if (!InGridStore(c, r)) {
      // Fallen through an open floor: the head is lost.
      h.Active = false;
      continue;
    }
    // The cell 4 pixels below the centre decides the bounce. The speed is replaced, not reflected,
    // so hops do not die down: from the last touch, 1.5 + 1.45 + ... + 0.05 lifts the head about
    // 23 pixels in open air.
    if (MapGrid(c, r) == Platform || MapGrid(c, r) == Wall) h.VY = -1.5;
    h.Y += h.VY;
    SpawnDirectedBlood(h.Angle, h.X, h.Y);
    if (h.Team >= 1) {
      const MoverScope mover(MoverId(MoverHead, i), h.X, h.Y);
      DXImageList1.DrawRotate(DXDraw1.Back, HeadPicture, Round(h.X), Round(h.Y), 15, 15, h.Team - 1, 0.5, 0.5, Round(h.Angle));
    }
    for (int k = 1; k <= MaxSlots; ++k) {
      PlayerSlot& s = Slots[k];
      if (s.Alive && std::fabs(h.X - s.X) < 12 && std::fabs(h.Y - s.Y) < 15 && s.Heads < 5 && s.Team != h.Team) {
        h.Active = false;
        s.Heads += 1;
      }
    }
  }
}

void BankHeads(int greenColumn, int greenRow, int redColumn, int redRow) {
  // Row 0 is padding so that the team number indexes the table directly.
  const int altar[3][2] = {{0, 0}, {greenColumn, greenRow}, {redColumn, redRow}};
  for (int t = 1; t <= 2; ++t) {
    for (int k = 1; k <= MaxSlots; ++k) {
      PlayerSlot& s = Slots[k];
      int32_t n = s.Heads;
      if (!s.Alive || n <= 0 || std::fabs(10 * altar[t][0] - s.X) >= 15 || std::fabs(10 * altar[t][1] - s.Y) >= 15 || s.Team != t)
        continue;
      // Carrying more pays more than in proportion: one head gives 1, three give 6, and five,
      // where pickups stop, give 15.
      s.Frags += n * (n + 1) / 2;
      RaiseTeamScore(t, n * (n + 1) / 2);
      LogMessage(KillHeads, k, 0, 0, n);
      for (int g = 0; g < n; ++g) SpawnDeathGibs(k);
      s.Heads = 0;
    }
  }
}

void ClearHeads() {
  for (Head& h : Heads) h = Head{};
}
