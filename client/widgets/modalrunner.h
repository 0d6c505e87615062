#pragma once

#include <functional>

class QDialog;

namespace widgets {

// Shows a dialog modally and returns its result. The list windows, edit dialogs and pickers all
// go through here, so a test can drive a dialog in place of a user (the runner is given the
// dialog ready to use and returns the result the dialog closed with).
int execModal(QDialog &dialog);

using ModalRunner = std::function<int(QDialog &)>;
void setModalRunner(ModalRunner runner);

} // namespace widgets
