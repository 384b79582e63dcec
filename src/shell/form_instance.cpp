// The one form of the process.
#include "shell/form.h"

TForm1* Form1 = nullptr;
