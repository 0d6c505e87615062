// The root form's Enter rule, ShowModalForm and the About box (no server needed).
#include "client/shell/shellroutines.h"
#include "client/shell/tfrmroot.h"
#include "client/shell/tfrmstart.h"
#include "tests/client/shell/shellfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace shell;

using RootForm = ShellTest;

// Sends real key events and follows the focus: edit to edit, edit to grid, and then no further.
TEST_F(RootForm, EnterMovesToTheNextControlButAGridKeepsIt)
{
    TFrmRoot form;
    auto *layout = new QVBoxLayout(&form);
    auto *first = new QLineEdit(&form);
    auto *second = new QLineEdit(&form);
    auto *grid = new QTableView(&form);
    QStandardItemModel model(3, 2);
    grid->setModel(&model);
    auto *ok = new QPushButton(QStringLiteral("确定"), &form);
    for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second),
                       static_cast<QWidget *>(grid), static_cast<QWidget *>(ok)})
        layout->addWidget(w);
    bool pressed = false;
    QObject::connect(ok, &QPushButton::clicked, [&pressed] { pressed = true; });
    form.show();
    // The application's focus widget belongs to its active window. Without this step setFocus
    // would just be remembered by the form and the checks below would not see it.
    QApplication::setActiveWindow(&form);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // The keypad's Enter is a key code of its own, Key_Enter and not Key_Return, so both are
    // tried.
    QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    grid->setCurrentIndex(model.index(0, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), grid); // the grid had it for itself
    EXPECT_FALSE(pressed);
    EXPECT_TRUE(form.isVisible()); // Enter never pressed a default button
}

TEST_F(RootForm, ShowModalFormGivesTheResultAndFreesTheWindow)
{
    // A QPointer turns null when its object is destroyed, which is how the test sees that the
    // window was freed.
    QPointer<QDialog> made;
    auto factory = [&made](int result) {
        return [&made, result](QWidget *parent) -> QWidget * {
            auto *d = new QDialog(parent);
            made = d;
            // The zero timer fires when an event loop runs, so the dialog ends inside the modal
            // loop and not before it has started. With d as context the call is dropped if the
            // dialog is gone.
            QTimer::singleShot(0, d, [d, result] { d->done(result); });
            return d;
        };
    };
    EXPECT_TRUE(ShowModalForm(factory(QDialog::Accepted)));
    EXPECT_TRUE(made.isNull());
    EXPECT_FALSE(ShowModalForm(factory(QDialog::Rejected)));
    EXPECT_TRUE(made.isNull());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // a window that is no dialog: modal until it closes, even when it frees itself on closing
    QPointer<QWidget> plain;
    // A plain widget has no result to accept, so the answer is false.
    EXPECT_FALSE(ShowModalForm([&plain](QWidget *) {
        auto *w = new QWidget;
        // Closing deletes this window, so the routine must not touch or free it again after the
        // loop ends.
        w->setAttribute(Qt::WA_DeleteOnClose);
        plain = w;
        QTimer::singleShot(0, w, &QWidget::close);
        return w;
    }));
    EXPECT_TRUE(plain.isNull());
}

TEST_F(RootForm, TheAboutBoxClosesOnAClickTheStartPictureDoesNot)
{
    TfrmStart start;
    EXPECT_EQ(start.size(), QSize(400, 300));
    start.show();
    // A QDialog by default closes on Escape, so the start picture has to hold back both the click
    // and the key.
    QTest::mouseClick(&start, Qt::LeftButton);
    QTest::keyClick(&start, Qt::Key_Escape);
    EXPECT_TRUE(start.isVisible());

    TfrmStart about;
    about.setAboutMode(true);
    about.show();
    QTest::mouseClick(&about, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    // The click ends the box as accepted, not merely hidden.
    EXPECT_EQ(about.result(), QDialog::Accepted);
}
