#include "client/shell/shellmessages.h"

#include "client/shell/productsettings.h"
#include "client/widgets/messagebox.h"
#include "common/error.h"

namespace shell {

const QString kNotYetAvailableTitle = QStringLiteral("提示");

QString notYetAvailableText(const QString &caption)
{
    return QStringLiteral("“%1”此功能尚未提供，将在以后的版本中提供。").arg(caption.trimmed());
}

void showMessage(QWidget *parent, const QString &text)
{
    widgets::MessageBox::information(parent, ProductSettings::current().title, text);
}

void showError(QWidget *parent, const QString &text)
{
    if (text.isEmpty())
        return;
    widgets::MessageBox::error(parent, ProductSettings::current().title, text);
}

void showNotYetAvailable(QWidget *parent, const QString &caption)
{
    widgets::MessageBox::information(parent, kNotYetAvailableTitle, notYetAvailableText(caption));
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

} // namespace shell
