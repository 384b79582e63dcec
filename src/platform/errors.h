#pragma once
#include <stdexcept>
#include <string>

// Any failed file or device operation. It abandons the operation in progress; the handler
// that started it catches it and shows the message, and the next tick starts fresh.
struct InOutError : std::runtime_error {
  explicit InOutError(const std::string& what) : std::runtime_error(what) {}
};

// Shows an error the way the standard message box does: a dialog with a window, stderr headless.
void ShowErrorMessage(const std::string& text);
// Headless runs and tests turn the dialog off.
void SetMessageBoxesEnabled(bool on);
