#include <stdexcept>

#include "platform/errors.h"
#include "shell/passes.h"

// Empty until their subsystems land; the frame already calls each in its place.
void RunBot(int) {}
void NetworkExchange() {}
void StartNetworkMatch() { throw InOutError("No network session could be opened"); }
void EndOfMatchButtons() {}
void GameTypeObjects() {}
void DrawCarriedFlags() {}
void ReturnFlags() {}
void TeamMarkers() {}
void UpdateScorePanel() {}
void ReplayNameFieldAndCursor() {}
void FlagParticlesAndControlPoints() {}
void DrawViewOutline() {}
void TextOverlay() {}
void ReadSettings() {}
void BuildLineOfSightTables() {}
