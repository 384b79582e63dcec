#pragma once
// Milliseconds of a steady clock: the network's waits and timeouts and the dialog's. Nothing
// simulated ever reads it.
long long NowMs();
