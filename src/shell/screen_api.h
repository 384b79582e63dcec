#pragma once
// What the front end's screens and the end-of-match screen may ask of the form and the frame: a
// menu action, by its code, and an error shown once. They reach nothing else of either.
#include "shell/menu_action.h"
#include "shell/report.h"
