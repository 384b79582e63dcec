#include <cstring>

#include "assets/art_draw.h"
#include "assets/catalogue.h"

// Every picture is found by its name in the painters of the art files; a name no painter knows
// would be a catalogue mistake, so it gets a loud magenta box rather than nothing.
void PaintPicture(int, const CatalogueEntry& entry, Surface& pic) {
  static const art::PainterList* const Groups[] = {&art::FighterArt, &art::WeaponArt,    &art::TileArt, &art::EffectArt,
                                                   &art::ItemArt,    &art::InterfaceArt, &art::FontArt};
  for (const art::PainterList* g : Groups)
    for (int i = 0; i < g->Count; ++i)
      if (std::strcmp(g->Items[i].Name, entry.Name) == 0) {
        g->Items[i].Fn(entry, pic, g->Items[i].Arg);
        return;
      }
  pic.Fill(Rgb565(255, 0, 255));
}
