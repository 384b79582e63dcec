/*
 * Runs the two team flags through Flags, where entry 0 is unused and Carrier decides whether a
 * flag is home. UpdateFlags draws the home flags, then hands out carriers and captures;
 * ReturnFlags frees a flag whose carrier is out of play and puts it on its base. Carried flags and
 * their sparkles take their place from the carrier's slot, not from Column and Row.
 */
#include "rules/flags.h"

#include <cmath>

#include "actors/fighter_draw.h"
#include "core/fighters.h"
#include "actors/kill_log.h"
#include "actors/movement.h"
#include "actors/tally.h"
#include "core/movers.h"
#include "platform/surface.h"
#include "core/components.h"
#include "core/mathx.h"
#include "core/random.h"
#include "core/state.h"
#include "rules/control_points.h"

namespace {
// Found once, drawn every frame.
const SpriteName FlagsPicture("flags");
const SpriteName TakepPicture("takep");
const SpriteName FlagNesPicture("flag_nes");
}  // namespace

FlagRecord Flags[3];

namespace {
const int FlagFrames[16] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};

bool Carried(const FlagRecord& f) { return f.Carrier != 0; }

bool Touches(const PlayerSlot& s, int column, int row) {
  return std::fabs(10 * column - s.X) < 15 && std::fabs(10 * row - s.Y) < 15;
}

// A carrier number outside the slots (a damaged record) is treated as out of play.
bool CarrierInPlay(const FlagRecord& f) { return f.Carrier >= 1 && f.Carrier <= MaxSlots && Slots[f.Carrier].Alive; }

void DrawHomeFlagsAndBases() {
  Surface& screen = DXDraw1.Back;
  const FlagRecord &green = Flags[1], &red = Flags[2];
  if (!Carried(green))
    DXImageList1.Draw(screen, FlagsPicture, 10 * green.Column + 3, 10 * green.Row - 13, FlagFrames[Match.FrameCounter % 16]);
  // Red runs four frames ahead of Green in the wave and uses the second set of eight pictures.
  if (!Carried(red))
    DXImageList1.Draw(screen, FlagsPicture, 10 * red.Column + 3, 10 * red.Row - 13,
                      FlagFrames[(Match.FrameCounter + 4) % 16] + 8);
  const int base = PadFrames[Match.FrameCounter % 10];
  DXImageList1.Draw(screen, TakepPicture, 10 * green.BaseColumn, 10 * green.BaseRow, base + 5);
  DXImageList1.Draw(screen, TakepPicture, 10 * red.BaseColumn, 10 * red.BaseRow, base + 10);
}

void StepSparkle(FlagSparkle& p, int t, const PlayerSlot& c, bool seen) {
  // A sparkle may start again before it is quite dark. The order of the random draws matters:
  // swapping them would change the state that recording and playback must agree on.
  if (p.Brightness <= 20 && Random(5) == 0) {
    int dx = Random(10);
    int dy = Random(15);
    p.X = Round(c.X + dx - 2);
    p.Y = Round(c.Y - dy - 12);
    p.Brightness = 255;
    // Set once at the start, so a sparkle keeps its direction when the carrier turns round.
    p.Drift = -c.Facing;
  }
  if (p.Brightness > 0) {
    p.X += Random(2) * p.Drift;
    if (seen) DXDraw1.Back.SetPixel(p.X, p.Y, t == 1 ? Rgb565(0, p.Brightness, 0) : Rgb565(p.Brightness, 0, 0));
    p.Brightness -= Random(20);
  }
}
}  // namespace

void UpdateFlags() {
  DrawHomeFlagsAndBases();
  for (int t = 1; t <= 2; ++t) {
    FlagRecord& flag = Flags[t];
    // The flag of the team that attacks flag t: for t = 1 it is flag 2, which must be home for a
    // capture.
    FlagRecord& own = Flags[3 - t];
    for (int i = 1; i <= MaxSlots; ++i) {
      PlayerSlot& s = Slots[i];
      if (!s.Alive) continue;
      // The first slot in order to touch the flag gets it, since Carried then holds for the rest.
      if (!Carried(flag) && s.Team != t && Touches(s, flag.Column, flag.Row)) {
        flag.Carrier = static_cast<uint8_t>(i);
        TallyFlagPickup(i);
      }
      // Taking needs only a different team, but capturing needs the opposing one, so a fighter of
      // neither team can carry a flag and not score with it.
      if (flag.Carrier == i && s.Team == 3 - t && !Carried(own) && Touches(s, own.Column, own.Row)) {
        flag.Carrier = 0;
        s.Frags += 10;
        TallyCapture(i);
        RaiseTeamScore(s.Team, 1);
        LogMessage(KillCapture, i, 0, 0);
      }
    }
  }
}

void DrawCarriedFlags() {
  for (int t = 1; t <= 2; ++t) {
    const FlagRecord& f = Flags[t];
    if (!CarrierInPlay(f) || !DrawnFlag[f.Carrier]) continue;
    const PlayerSlot& c = Slots[f.Carrier];
    if (!OnFeet(c.Pose)) continue;
    const MoverScope mover(MoverId(MoverFighter, f.Carrier), c.X, c.Y);
    // Two pictures per team, the second for a negative Facing: Green uses 0 and 1, Red 2 and 3.
    // The shift of 7 against Facing puts the flag on the back.
    DXImageList1.Draw(DXDraw1.Back, FlagNesPicture, Round(c.X - 10) - 7 * c.Facing, Round(c.Y - 28),
                      2 * t - 2 + (c.Facing < 0 ? 1 : 0));
  }
}

void ReturnFlags() {
  for (int t = 1; t <= 2; ++t) {
    FlagRecord& f = Flags[t];
    // Carrier 0 fails this test too, so a flag at home has its sparkles put out on every call and
    // the next trail starts from dark.
    if (!CarrierInPlay(f)) {
      f.Carrier = 0;
      for (FlagSparkle& p : f.Particles) p.Brightness = 0;
    }
    if (!Carried(f)) {
      f.Column = f.BaseColumn;
      f.Row = f.BaseRow;
    }
  }
}

void UpdateFlagSparkles() {
  for (int t = 1; t <= 2; ++t) {
    FlagRecord& f = Flags[t];
    // The trail runs for every carrier, seen or not, and only its pixels wait for the carrier
    // to be drawn: what one machine sees must not change the next random number.
    if (!CarrierInPlay(f)) continue;
    const PlayerSlot& c = Slots[f.Carrier];
    const bool seen = DrawnFlag[f.Carrier];
    for (FlagSparkle& p : f.Particles) StepSparkle(p, t, c, seen);
  }
}

void ClearFlagCarriers() { Flags[1].Carrier = Flags[2].Carrier = 0; }

// Only the bases are zeroed; Column and Row keep their values until SetFlagBase or ReturnFlags
// sets them.
void ClearFlagBases() {
  for (FlagRecord& f : Flags) f.BaseColumn = f.BaseRow = 0;
}

void SetFlagBase(int team, int column, int row) {
  if (team < 1 || team > 2) return;
  Flags[team].BaseColumn = column;
  Flags[team].BaseRow = row;
  // A flag nobody carries stands on its base, from the match's first picture on; the frame puts
  // it back there only after drawing it.
  if (Flags[team].Carrier == 0) {
    Flags[team].Column = column;
    Flags[team].Row = row;
  }
}
