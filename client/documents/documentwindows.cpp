#include "client/documents/documentwindows.h"

#include "client/data/clientdataset.h"
#include "client/documents/tfrmcomdj.h"
#include "client/documents/tfrmpurin.h"
#include "client/documents/tfrmsalount.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellroutines.h"
#include "client/shell/sqlroutines.h"
#include "common/error.h"

#include <QHash>

#include <functional>

namespace documents {

namespace {

using FormFactory = std::function<TfrmComDj *(const catalogue::WindowKind &, QWidget *)>;

template <class T> FormFactory form()
{
    return
        [](const catalogue::WindowKind &kind, QWidget *parent) -> TfrmComDj * { return new T(kind, parent); };
}

const QHash<QString, FormFactory> &forms()
{
    static const QHash<QString, FormFactory> factories{
        {QStringLiteral("TfrmPurIn"), form<TfrmPurIn>()},
        {QStringLiteral("TfrmSalOunt"), form<TfrmSalOunt>()},
    };
    return factories;
}

} // namespace

TfrmComDj *createDocumentForm(const catalogue::WindowKind &kind, QWidget *parent)
{
    const FormFactory create = forms().value(kind.className);
    return create ? create(kind, parent) : nullptr;
}

bool createDocumentFormAvailable(const catalogue::WindowKind &kind)
{
    return forms().contains(kind.className);
}

bool openNewDocument(const catalogue::WindowKind &registerKind, QWidget *parent)
{
    const catalogue::WindowKind *formKind = catalogue::kindByClass(registerKind.form);
    if (!formKind)
        throw common::Error(QStringLiteral("没有“%1”这个单据。").arg(registerKind.form));
    TfrmComDj::openHeaderFor(*formKind, 0);
    return shell::ShowModalForm(
        [formKind, &registerKind](QWidget *p) -> QWidget * {
            TfrmComDj *f = createDocumentForm(*formKind, p);
            if (f) {
                f->setVariant(registerKind.mode);
                f->setEditMode(QStringLiteral("A"));
            }
            return f;
        },
        parent);
}

void registerWindows(shell::WindowRegistry &registry)
{
    for (auto it = forms().cbegin(); it != forms().cend(); ++it) {
        const FormFactory create = it.value();
        // A form opened by its class name alone (not by a register or a drill-down, which position
        // the header first) shows the newest document of its kind.
        registry.registerClass(
            it.key(), [create](const catalogue::WindowKind &kind, QWidget *parent) -> QWidget * {
                if (!shell::Data().dataSet(kind.dataSet)->isActive()) {
                    const qint64 newest =
                        shell::GetSQLValue(
                            QStringLiteral("select max(ID) from %1 where ID > 0").arg(kind.dataSet.toUpper()))
                            .toLongLong();
                    TfrmComDj::openHeaderFor(kind, newest);
                }
                TfrmComDj *f = create(kind, parent);
                f->setEditMode(shell::Data().dataSet(kind.dataSet)->isEmpty() ? QStringLiteral("A")
                                                                              : QStringLiteral("M"));
                return f;
            });
    }
}

} // namespace documents
