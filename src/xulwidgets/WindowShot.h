#pragma once

#include <string>

class QWidget;

namespace XulWidgets {

// Writes a PNG picture of a window as it is shown now (pending layout and
// paint work done first), in one step (temporary file and rename). Returns
// false, with `problem` telling why, when it cannot be written.
bool SaveWindowShot(QWidget* window, const std::string& path, std::string& problem);

} // namespace XulWidgets
