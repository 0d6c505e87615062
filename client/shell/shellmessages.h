#pragma once

#include <QString>

#include <functional>

class QWidget;

// The client's standard messages, all through widgets::MessageBox.
namespace shell {

// A plain message titled with the product title (the texts the Parts give without a title).
void showMessage(QWidget *parent, const QString &text);
// The standard error box of a failed operation: the error's own text, titled with the product
// title. An empty text (a silent refusal) shows nothing.
void showError(QWidget *parent, const QString &text);
// Says that a function comes with a later version of the program.
void showNotYetAvailable(QWidget *parent, const QString &caption);

// Runs a window action; a common::Error (or any other exception) thrown by it stops the action
// and shows its text in the standard error box. True when the action ran to its end.
bool guarded(QWidget *parent, const std::function<void()> &action);

extern const QString kNotYetAvailableTitle;
QString notYetAvailableText(const QString &caption);

} // namespace shell
