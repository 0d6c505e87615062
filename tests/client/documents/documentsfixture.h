// The document forms' test fixture: a logged-in client against a real appserver over the demo
// account set, with the steps a clerk takes in a form (type, choose, a line) and the figures the
// server keeps.
#pragma once

#include "client/catalogue/windowkind.h"
#include "client/data/clientdataset.h"
#include "client/documents/documentwindows.h"
#include "client/documents/tfrmcomdj.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/modalrunner.h"
#include "tests/client/basedata/basedatafixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>

using clientdata::ClientDataSet;
using documents::TfrmComDj;

inline double round3(double x) { return std::round(x * 1000) / 1000; }

struct Documents : BaseDataTest {
    void SetUp() override
    {
        BaseDataTest::SetUp();
        // A dialog no test step expects fails the test instead of waiting for a user.
        widgets::setModalRunner([](QDialog &d) {
            ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
            return int(QDialog::Rejected);
        });
    }

    // A form of the kind as its register opens it: in `mode`, in the register's `variant` if any.
    template <class T>
    std::unique_ptr<T> open(const char *className, const QString &mode = QStringLiteral("A"),
                            const QString &variant = {})
    {
        const catalogue::WindowKind *kind = catalogue::kindByClass(QString::fromLatin1(className));
        if (mode == u"A")
            TfrmComDj::openHeaderFor(*kind, 0);
        std::unique_ptr<T> form(dynamic_cast<T *>(documents::createDocumentForm(*kind)));
        if (!variant.isEmpty())
            form->setVariant(variant);
        form->setEditMode(mode);
        form->show();
        QApplication::processEvents();
        return form;
    }
    // Types into a header edit as a user does, then leaves it.
    static void type(TfrmComDj &f, const char *field, const QString &text)
    {
        auto *edit = dynamic_cast<QLineEdit *>(f.control(QString::fromLatin1(field))->widget());
        ASSERT_NE(edit, nullptr) << field;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QInputMethodEvent input;
        input.setCommitString(text);
        QApplication::sendEvent(edit, &input);
        f.grid()->setFocus();
        QApplication::processEvents();
    }
    static void choose(TfrmComDj &f, const char *field, const QString &text)
    {
        auto *list = dynamic_cast<widgets::DbComboList *>(f.control(QString::fromLatin1(field)));
        ASSERT_NE(list, nullptr) << field;
        ASSERT_TRUE(list->chooseText(text)) << field;
    }
    static void chooseKey(TfrmComDj &f, const char *field, qint64 key)
    {
        auto *combo = dynamic_cast<widgets::DbLookupCombo *>(f.control(QString::fromLatin1(field)));
        ASSERT_NE(combo, nullptr) << field;
        ASSERT_TRUE(combo->chooseKey(key)) << field;
    }
    // One line: item by code, quantity, price (the grid's cells as the user fills them).
    static void line(TfrmComDj &f, const QString &code, double quantity, std::optional<double> price = {})
    {
        ClientDataSet *mx = f.lines();
        if (mx->recordCount() != 1 || !mx->field(u"aBH")->asString().isEmpty()
            || mx->state() != clientdata::DataSetState::Insert)
            f.aInsertExecute();
        mx->field(u"aBH")->setAsString(code);
        mx->field(u"SL")->setValue(quantity);
        if (price)
            mx->field(u"DJ")->setValue(*price);
        mx->post();
    }
    // Saves as the toolbar button does: a refusal is shown (and recorded), not thrown.
    bool save(TfrmComDj &f)
    {
        bool saved = false;
        shell::guarded(nullptr, [&] { saved = f.aSaveExecute(); });
        return saved;
    }
    static double number(const QString &sql) { return value(sql).toDouble(); }
    static double stock(int item, int warehouse)
    {
        return number(
            QStringLiteral("select JCS from HPKC where HPID = %1 and CKID = %2").arg(item).arg(warehouse));
    }
    static double totalStock(int item)
    {
        return number(QStringLiteral("select sum(JCS) from HPKC where HPID = %1").arg(item));
    }
    static double cost(int item)
    {
        return number(QStringLiteral("select JQJ from HP where ID = %1").arg(item));
    }
    void setAuditLevels(int n)
    {
        shell::ExecSQLText(QStringLiteral("update CompanyInfo set fAuditNum = %1").arg(n));
    }
    void TearDown() override
    {
        if (!IsSkipped())
            setAuditLevels(1);
        BaseDataTest::TearDown();
    }
};
