#pragma once
// Phase 11: the dead come back. Everywhere but Rocket Arena a fighter returns when it asks; in
// Rocket Arena a round ends when at most one fighter stands at a multiple of 100 frames, and the
// next starts with everyone together once every fighter of the match has asked.
void RespawnPass();
