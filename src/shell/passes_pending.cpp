#include <stdexcept>

#include "platform/errors.h"
#include "shell/passes.h"

// Empty until their subsystems land; the frame already calls each in its place.
void NetworkExchange() {}
void StartNetworkMatch() { throw InOutError("No network session could be opened"); }
void EndOfMatchButtons() {}
void UpdateScorePanel() {}
void ReplayNameFieldAndCursor() {}
void TextOverlay() {}
void ReadSettings() {}
