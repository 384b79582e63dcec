#include "platform/errors.h"
#include "shell/passes.h"

// Empty until their subsystems land; the frame already calls each in its place.
void RunBot(int) {}
