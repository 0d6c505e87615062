/*
 * Turns exceptions thrown by window actions into a message box: guarded() runs the action and
 * hands a caught error's text to showError(), whose title comes from a callback kept in a
 * function-local static.
 */
#include "client/widgets/errorbox.h"

#include "client/widgets/messagebox.h"
#include "common/error.h"

namespace widgets {

namespace {
std::function<QString()> &titleSource()
{
    static std::function<QString()> title;
    return title;
}
} // namespace

void setErrorTitle(std::function<QString()> title) { titleSource() = std::move(title); }

void showError(QWidget *parent, const QString &text)
{
    if (text.isEmpty())
        return;
    // The title callback is asked at each showing; without one the title is 提示.
    MessageBox::error(parent, titleSource() ? titleSource()() : QStringLiteral("提示"), text);
}

bool guarded(QWidget *parent, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const common::Error &e) {
        showError(parent, e.message());
    } catch (const std::exception &e) {
        showError(parent, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace widgets
