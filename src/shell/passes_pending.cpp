#include <stdexcept>

#include "platform/errors.h"
#include "shell/passes.h"

// Empty until their subsystems land; the frame already calls each in its place.
void RunBot(int) {}
void NetworkExchange() {}
void StartNetworkMatch() { throw InOutError("No network session could be opened"); }
void ReplayFrameStep() {}
void EndOfMatchButtons() {}
void GameTypeObjects() {}
void DrawCarriedFlags() {}
void ReturnFlags() {}
void HeadsPass() {}
void ItemsPass() {}
void DoorsPass() {}
void AmmoAndGibsPass() {}
void TeamMarkers() {}
void UpdateScorePanel() {}
void SpinningWeaponPass() {}
void ProjectilePhaseOne() {}
void ProjectilePhaseTwo() {}
void TextOverlay() {}
void ReadSettings() {}
void BuildLineOfSightTables() {}
