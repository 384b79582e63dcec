#include "platform/errors.h"
#include "shell/passes.h"

// Empty until their subsystems land; the frame already calls each in its place.
void RunBot(int) {}
void NetworkExchange() {}
void StartNetworkMatch() { throw InOutError("No network session could be opened"); }
