/*
 * Gives the shell's messages their titles and wording and hands them to the widgets library for
 * display. Plain messages and error boxes take the product title from ProductSettings; the error
 * boxes get it through a function registered during static initialisation.
 */
#include "client/shell/shellmessages.h"

#include "client/shell/productsettings.h"
#include "client/widgets/errorbox.h"
#include "client/widgets/messagebox.h"
#include "common/error.h"

namespace shell {

// The header's extern declaration gives this constant external linkage; a namespace-scope const
// would otherwise be local to this source.
const QString kNotYetAvailableTitle = QStringLiteral("提示");

QString notYetAvailableText(const QString &caption)
{
    return QStringLiteral("“%1”此功能尚未提供，将在以后的版本中提供。").arg(caption.trimmed());
}

void showMessage(QWidget *parent, const QString &text)
{
    widgets::MessageBox::information(parent, ProductSettings::current().title, text);
}

// Error boxes of every library carry the product's title.
[[maybe_unused]] const bool kErrorTitle =
    (widgets::setErrorTitle([] { return ProductSettings::current().title; }), true);

void showError(QWidget *parent, const QString &text) { widgets::showError(parent, text); }

void showNotYetAvailable(QWidget *parent, const QString &caption)
{
    widgets::MessageBox::information(parent, kNotYetAvailableTitle, notYetAvailableText(caption));
}

bool guarded(QWidget *parent, const std::function<void()> &action)
{
    // What the action did before it threw is not undone here.
    return widgets::guarded(parent, action);
}

} // namespace shell
