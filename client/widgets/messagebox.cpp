/*
 * Builds the client's message boxes with Chinese button captions, or hands them to an installed
 * responder instead. The four plain calls all end in show(), which picks icon and buttons by kind;
 * askYesNoCancel() builds its own box because a bool cannot carry three answers. The responders
 * are process-wide state, looked up at each call before a box is created.
 */
#include "client/widgets/messagebox.h"

#include <QPushButton>

namespace widgets {

namespace {
// Returned by reference so that setResponder() can assign through it; the static is created on
// first use, which avoids any dependence on initialization order.
MessageBox::Responder &responder()
{
    static MessageBox::Responder r;
    return r;
}
MessageBox::AnswerResponder &answerResponder()
{
    static MessageBox::AnswerResponder r;
    return r;
}
} // namespace

void MessageBox::setResponder(Responder r) { responder() = std::move(r); }
// An empty function switches it off again. clearResponder() empties only the plain responder and
// leaves this one in place.
void MessageBox::setAnswerResponder(AnswerResponder r) { answerResponder() = std::move(r); }

MessageBox::Answer MessageBox::askYesNoCancel(QWidget *parent, const QString &title, const QString &text)
{
    if (answerResponder())
        return answerResponder()({Kind::Question, title, text});
    // The plain responder returns a bool, so Cancel can only come from an answer responder.
    if (responder())
        return responder()({Kind::Question, title, text}) ? Answer::Yes : Answer::No;
    QMessageBox box(QMessageBox::Question, title, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Closing the box or pressing Escape also ends here, since Cancel is the box's escape button.
    default: return Answer::Cancel;
    }
}

bool MessageBox::show(QWidget *parent, Kind kind, const QString &title, const QString &text)
{
    // The result is passed on for every kind, but only question() uses it; the other callers drop
    // it.
    if (responder())
        return responder()({kind, title, text});
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case Kind::Information: icon = QMessageBox::Information; break;
    case Kind::Warning: icon = QMessageBox::Warning; break;
    case Kind::Error: icon = QMessageBox::Critical; break;
    case Kind::Question: icon = QMessageBox::Question; break;
    }
    QMessageBox box(icon, title, text,
                    kind == Kind::Question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    // button() returns null for a button the box was not given, so the captions must follow the
    // same condition as the button set above.
    if (kind == Kind::Question) {
        box.setDefaultButton(QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    } else {
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    }
    // A box with only an OK button therefore gives false, as does a question closed without an
    // answer.
    return box.exec() == QMessageBox::Yes;
}

void MessageBox::information(QWidget *p, const QString &t, const QString &x)
{
    show(p, Kind::Information, t, x);
}
void MessageBox::warning(QWidget *p, const QString &t, const QString &x) { show(p, Kind::Warning, t, x); }
void MessageBox::error(QWidget *p, const QString &t, const QString &x) { show(p, Kind::Error, t, x); }
bool MessageBox::question(QWidget *p, const QString &t, const QString &x)
{
    return show(p, Kind::Question, t, x);
}

} // namespace widgets
