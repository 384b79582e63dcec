#pragma once
// Renders the loaded map into BackgroundSurface and re-seeds the generator.
void BuildBackground();
// Phase 12: every frame's drawing starts from the background picture.
void CopyBackgroundToScreen();
