#pragma once
// The computer players' platform graph, rebuilt from the grid at every map load.
void BuildNavigation();
