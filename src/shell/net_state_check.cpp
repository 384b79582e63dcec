#include "shell/net_state_check.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "replay/sim_state.h"

bool StateIsSound(std::string& why) {
  for (const fields::FieldRef& f : SimulatedFields()) {
    if (f.IsBool) {
      uint8_t b = 0;
      std::memcpy(&b, f.Address, 1);
      if (b > 1) return why = f.Path + " is neither true nor false", false;
    } else if (f.IsFloat && f.Size == sizeof(double)) {
      double d = 0;
      std::memcpy(&d, f.Address, sizeof d);
      if (!std::isfinite(d)) return why = f.Path + " is not a number", false;
    }
  }
  return true;
}
