#pragma once

#include "client/widgets/dbcontrols.h"
#include "client/widgets/modalrunner.h"
#include "client/basedata/tfrmcomedit.h"
#include "client/data/clientdataset.h"
#include "client/data/numberformat.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/gridexporter.h"
#include "client/widgets/gridprinter.h"
#include "client/widgets/messagebox.h"
#include "tests/client/shell/shellfixture.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// Logged in to the demo account set, with a folder for the files the windows write (grid layouts,
// exports, prints) and the modal dialogs driven by the test instead of a user.
struct BaseDataTest : LoggedInTest {
    QTemporaryDir files;

    void SetUp() override
    {
        LoggedInTest::SetUp();
        ASSERT_TRUE(files.isValid());
        widgets::DataGrid::setLayoutFile(files.filePath(QStringLiteral("GridLayout.ini")));
    }
    void TearDown() override
    {
        widgets::setModalRunner({});
        widgets::GridExporter::setFileChooser({});
        widgets::GridPrinter::setPreviewHandler({});
        widgets::MessageBox::setAnswerResponder({});
        widgets::DataGrid::setLayoutFile(QString());
        LoggedInTest::TearDown();
    }

    // The next edit dialogs are handed to `drive`, shown; it returns the dialog's result.
    void onEditDialog(std::function<void(basedata::TfrmComEdit &)> drive)
    {
        widgets::setModalRunner([drive](QDialog &d) {
            auto *edit = dynamic_cast<basedata::TfrmComEdit *>(&d);
            EXPECT_NE(edit, nullptr);
            if (!edit)
                return int(QDialog::Rejected);
            d.show();
            drive(*edit);
            return d.result();
        });
    }

    // Types into the edit of a field as a user does.
    static void type(basedata::TfrmComEdit &d, const char *field, const QString &text)
    {
        auto *edit = dynamic_cast<QLineEdit *>(d.control(QString::fromLatin1(field))->widget());
        ASSERT_NE(edit, nullptr) << field;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Chinese comes through the input method, as it does from a user.
        QInputMethodEvent input;
        input.setCommitString(text);
        QApplication::sendEvent(edit, &input);
    }
    static void chooseKey(basedata::TfrmComEdit &d, const char *field, const QVariant &key)
    {
        auto *combo = dynamic_cast<widgets::DbLookupCombo *>(d.control(QString::fromLatin1(field)));
        ASSERT_NE(combo, nullptr) << field;
        ASSERT_TRUE(combo->chooseKey(key)) << field;
    }

    static QVariant value(const QString &sql) { return shell::GetSQLValue(sql); }
    static qint64 count(const QString &sql) { return shell::GetSQLValue(sql).toLongLong(); }
    // A text unique to this run, so tests that share the server do not meet each other's rows.
    static QString unique(const QString &prefix)
    {
        static int n = 0;
        return prefix + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000) + QString::number(++n);
    }
};
