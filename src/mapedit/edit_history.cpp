#include "mapedit/edit_history.h"

#include <cstring>

void RememberBefore(EditHistory& h, const MapFile& m) {
  // A press that changed nothing (a wall painted over a wall) is no step to undo.
  if (!h.Past.empty() && SameMap(h.Past.back(), m)) return;
  h.Past.push_back(m);
  if (h.Past.size() > UndoSteps) h.Past.erase(h.Past.begin());
  h.Future.clear();
}

bool UndoEdit(EditHistory& h, MapFile& m) {
  // A remembered state the change left as it was is skipped: every undo shows a change.
  while (!h.Past.empty() && SameMap(h.Past.back(), m)) h.Past.pop_back();
  if (h.Past.empty()) return false;
  h.Future.push_back(m);
  m = h.Past.back();
  h.Past.pop_back();
  return true;
}

bool RedoEdit(EditHistory& h, MapFile& m) {
  if (h.Future.empty()) return false;
  h.Past.push_back(m);
  m = h.Future.back();
  h.Future.pop_back();
  return true;
}

bool SameMap(const MapFile& a, const MapFile& b) {
  for (int i = 0; i < 3; ++i)
    if (a.Texts[i] != b.Texts[i]) return false;
  return std::memcmp(a.Grid, b.Grid, sizeof a.Grid) == 0 && a.Doors == b.Doors && a.Buttons == b.Buttons && a.Extra == b.Extra &&
         a.Old == b.Old;
}
