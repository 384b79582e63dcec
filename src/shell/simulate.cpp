// One frame of the match: the phases 6a..33 in their order, as one step.
#include "shell/simulate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "actors/control_step.h"
#include "actors/damage.h"
#include "actors/fighter_draw.h"
#include "actors/heads.h"
#include "actors/kill_log.h"
#include "actors/movement.h"
#include "actors/slots.h"
#include "effects/sound_at.h"
#include "actors/visibility.h"
#include "actors/weapons.h"
#include "arena/passes.h"
#include "bots/bots.h"
#include "bots/sight_pairs.h"
#include "core/components.h"
#include "core/vocabulary.h"
#include "effects/particles.h"
#include "effects/projectiles.h"
#include "platform/surface.h"
#include "platform/sound.h"
#include "rules/flags.h"
#include "rules/game_types.h"
#include "rules/limits.h"
#include "rules/rounds.h"
#include "rules/score_panel.h"
#include "shell/end_screen.h"
#include "shell/input.h"
#include "shell/menu_state.h"
#include "shell/passes.h"
#include "shell/player_hints.h"
#include "world/background.h"
#include "world/doors.h"
#include "world/pickups.h"
#include "world/powerups.h"

namespace {
// What the last frame drew, played and recorded.
struct FrameOutput {
  DrawList Picture;
  std::vector<FrameSound> Sounds;
  RecordedFrame Record;
} Last;
// Where the moving things stood in the frame before the last (none when it was not drawn).
std::vector<Mover> MoversBefore;
// Further than this in one frame is a jump (a respawn, a pool record taken anew), not a motion.
constexpr double MoverJump = 40;

// Phases 8..31. A frame nobody sees (`drawn` false) leaves out the passes that only draw, and
// keeps what they write: which fighters are in sight, the ageing of the kill messages.
void RunPhases(const PlayedFrame& played, bool drawn) {
  // 8. Match clock and limits.
  if (Match.MatchClockRunning) {
    Match.FrameCounter += 1;
    if (Match.FrameCounter == FrameCounterWrap) Match.FrameCounter = 0;
    CheckLimits();
  }
  // 9. Match-over hold.
  if (Match.MatchOver) {
    HoldScorePanelOpen();
    if (RecordedMatch()) {
      ReplayNameFieldVisible = true;
      ReplayNameFieldX = 350;
      ReplayNameFieldY = 460;
    }
    ReleaseAllInputs();
  }
  // 10..11.
  if (ReplayRunning()) ReplayFrameStep(played, Last.Record);
  RespawnPass();
  // 12. Drawing starts from the background picture.
  CopyBackgroundToScreen();
  // 13..15. The end-of-match buttons take the player's clicks when the picture is put down.
  if (Match.MatchOver) Last.Picture.Call(EndOfMatchButtons);
  ComputeVisibility();
  MarkShotVisibility();
  MarkProjectileVisibility();
  ControlStep();
  // 16..17. Deaths and movement, slot by slot.
  FighterLoop();
  // 18..21.
  GameTypeObjects();
  if (drawn) DrawHitMarks();
  CountDownHitMarks();
  CapAmmunition();
  if (drawn) DrawFighters();
  else MarkDrawnFighters();
  if (Match.GameType == GameCaptureTheFlag) DrawCarriedFlags();
  if (drawn) DrawFrontHands();
  ReturnFlags();
  // A played-back match that is over shows its end screen's "Ok" where the panels stand.
  if (!InFrontEnd() && !ReplayNameFieldVisible && !(PlayingBack() && Match.MatchOver)) DrawStatusPanels();
  if (Match.GameType == GameHeads) UpdateHeads();
  // 22..28.
  ItemsPass();
  DoorsPass();
  AmmoPickupsPass();
  UpdateGibs();
  DrawHumanMarkers();
  if (!ReplayNameFieldVisible) DrawLocalPlayerMarks();
  PointAimingMarks();
  DrawAimingMarks();
  WeaponSoundsAndDelays();
  UpdateScorePanel();
  HeldBulletGunPass();
  // 29..31. The replay's name field, like the buttons, acts when the picture is put down; it and
  // the pointer show only at a match's end, so the pictures between ticks, which know nothing
  // of what a call may draw, need not draw everything again for it.
  UpdateBullets();
  if (ReplayNameFieldVisible || Match.MatchOver) Last.Picture.Call(ReplayNameFieldAndCursor);
  UpdateRocketBlasts();
  UpdateRockets();
  UpdateGrenadeBlasts();
  UpdateGrenades();
  UpdateOrbs();
  UpdateOrbSparks();
  FlagParticlesAndControlPoints();
  UpdateGrenadeSmoke();
  UpdateRocketSmoke();
  // 30.
  UpdateBlood();
  if (!ViewAll) DrawViewOutline();
  UpdateCasings();
  PowerUpAuras();
  DrawTraces();
  UpdateBolts();
  if (drawn) DrawNameTags();
  TextOverlay();
  DrawPlayerHints();
  if (drawn) DrawKillMessages();
  else if (KillMessagesShown()) AgeKillMessages();
}

// Which sounds go where for the step; the ones before come back after it.
class SoundsOfTheStep {
 public:
  explicit SoundsOfTheStep(bool heard) : Recorder(SoundRecorder), Heard(SoundsHeard) {
    SoundRecorder = &Last.Sounds;
    SoundsHeard = SoundsHeard && heard;
  }
  ~SoundsOfTheStep() {
    SoundRecorder = Recorder;
    SoundsHeard = Heard;
  }
  SoundsOfTheStep(const SoundsOfTheStep&) = delete;
  SoundsOfTheStep& operator=(const SoundsOfTheStep&) = delete;

 private:
  std::vector<FrameSound>* Recorder;
  bool Heard;
};
}  // namespace

bool PicturesBetweenTicks = false;

void SimulateFrame(const FrameInputs& in) {
  MoversBefore = Last.Picture.Movers();
  std::stable_sort(MoversBefore.begin(), MoversBefore.end(), [](const Mover& a, const Mover& b) { return a.Id < b.Id; });
  Last.Picture.Clear();
  Last.Sounds.clear();
  Last.Record.Made = false;
  Surface& back = DXDraw1.Back;
  // A frame nobody draws leaves out its pixels as an unseen surface does; one that is drawn
  // keeps its draws in place of them.
  const bool drawn = in.Drawn && !Unseen(back);
  const UnseenScope unseen(drawn ? UnseenSurface : &back);
  const DrawRecording recording(drawn ? &Last.Picture : nullptr, &back);
  const SoundsOfTheStep sounds(in.Drawn);
  // 6a. The humans, then the computers.
  if (in.TakesInputs && !Match.MatchOver) {
    for (int i = 1; i <= in.Humans && i <= MaxSlots; ++i) {
      FighterInput& f = FighterInputs[i];
      for (int b = 1; b <= ControlButtons; ++b) f.Buttons[b] = in.Human[i].Buttons[b];
      f.Aim = in.Human[i].Aim;
      TakeAim(i);
    }
    // Every pair's sight is walked once for all the bots.
    const BotSightPass sights;
    for (int i = 1; i <= MaxSlots; ++i) {
      if (Match.SlotKind[i] != SlotComputer) continue;
      RunBot(i);
      TakeAim(i);
    }
  }
  // 7..31.
  RunPhases(in.Played, drawn);
  // 33.
  if (in.TakesInputs) EndOfFrameRelease();
}

void DrawFrame() { PlayDrawList(Last.Picture, DXDraw1.Back, DXImageList1); }

void DrawFrameBetween(double t) { PlayDrawListBetween(Last.Picture, DXDraw1.Back, DXImageList1, MoversBefore, t, MoverJump); }

namespace {
PictureBetween LastBetween;
}

void DrawFrameBetweenAgain(double t, const DrawList& over) {
  PlayDrawListBetween(Last.Picture, DXDraw1.Back, DXImageList1, MoversBefore, t, MoverJump, &LastBetween, &over);
}

size_t DrawsOfLastPicture() { return LastBetween.Played; }

bool FrameHasPicture() { return !Last.Picture.Empty(); }

bool MoverPlaceBetween(int32_t id, double t, double& x, double& y) {
  const std::vector<Mover>& now = Last.Picture.Movers();
  const auto m = std::find_if(now.begin(), now.end(), [id](const Mover& v) { return v.Id == id; });
  if (m == now.end()) return false;
  x = m->X, y = m->Y;
  const auto b =
      std::lower_bound(MoversBefore.begin(), MoversBefore.end(), id, [](const Mover& v, int32_t i) { return v.Id < i; });
  if (b == MoversBefore.end() || b->Id != id || std::abs(b->X - x) > MoverJump || std::abs(b->Y - y) > MoverJump) return true;
  // In whole pixels, as the picture moves the fighter.
  x += std::lround((b->X - x) * (1 - t));
  y += std::lround((b->Y - y) * (1 - t));
  return true;
}

void PlayFrameSounds() {
  for (const FrameSound& s : Last.Sounds) DXWaveList1.PlayEffect(s.Name, s.Volume, s.Pan);
}

void WriteFrameRecord() { WriteRecordedFrame(Last.Record); }

const RecordedFrame& LastFrameRecord() { return Last.Record; }
