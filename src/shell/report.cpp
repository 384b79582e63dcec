#include "shell/report.h"

#include "core/state.h"
#include "platform/errors.h"

void ReportError(const std::string& message) {
  ShowErrorMessage(message);
  // The dialog takes the button's release; a click that caused the error must not act again.
  MouseLeft = false;
  MouseRight = false;
}
