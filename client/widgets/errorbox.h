#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace widgets {

// The standard error box of a failed operation: the error's own text under the product's title
// (the shell gives the title). An empty text (a silent refusal) shows nothing.
void showError(QWidget *parent, const QString &text);
void setErrorTitle(std::function<QString()> title);

// Runs a window action; a common::Error (or any other exception) thrown by it stops the action
// and shows its text in the standard error box. True when the action ran to its end.
bool guarded(QWidget *parent, const std::function<void()> &action);

} // namespace widgets
