#include <stdexcept>

#include "platform/errors.h"
#include "shell/passes.h"

// Empty until their subsystems land; the frame already calls each in its place.
void ReadOneKeyboardPlayer() {}
void ReadTwoKeyboardPlayers() {}
void RunBot(int) {}
void NetworkExchange() {}
void StartNetworkMatch() { throw InOutError("No network session could be opened"); }
void ReplayFrameStep() {}
void RespawnPass() {}
void EndOfMatchButtons() {}
void ComputeVisibility() {}
void ControlStep() {}
void FighterLoop() {}
void GameTypeObjects() {}
void DrawFighters() {}
void DrawStatusPanels() {}
void HeadsPass() {}
void ItemsPass() {}
void DoorsPass() {}
void AmmoAndGibsPass() {}
void MarkersAndCrosshairs() {}
void WeaponSoundsAndDelays() {}
void UpdateScorePanel() {}
void SpinningWeaponPass() {}
void ProjectilePhaseOne() {}
void ProjectilePhaseTwo() {}
void TextOverlay() {}
void ReadSettings() {}
void BuildLineOfSightTables() {}
void BuildAimTable() {}
void BuildLetterByKey() {}
