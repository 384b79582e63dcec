#pragma once
// What a death leaves behind: the head of game type 5 and the gibs of the gore setting. The
// damage subsystem gives them their bodies; the death step only calls them in its order.
void SpawnHead(int slot);
void SpawnDeathGibs(int slot);
