#pragma once
// Every input/output failure ends here: shown once, the operation abandoned.
#include <string>

void ReportError(const std::string& message);
