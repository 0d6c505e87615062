#include "client/widgets/modalrunner.h"

#include <QDialog>

namespace widgets {

namespace {
ModalRunner &runner()
{
    static ModalRunner r;
    return r;
}
} // namespace

void setModalRunner(ModalRunner r) { runner() = std::move(r); }

int execModal(QDialog &dialog)
{
    if (runner()) {
        // The runner may open further dialogs that go through here themselves.
        const ModalRunner r = runner();
        return r(dialog);
    }
    return dialog.exec();
}

} // namespace widgets
