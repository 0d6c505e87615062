#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace widgets {

// Every message box of the client goes through here: captions and texts exactly as given,
// questions with Yes/No and No as the default. Tests install a responder that answers instead
// of a user and sees every box.
class MessageBox
{
public:
    enum class Kind { Information, Warning, Error, Question };

    struct Shown {
        Kind kind;
        QString title;
        QString text;
    };
    // Answers a box (for questions: true = Yes) without showing it.
    using Responder = std::function<bool(const Shown &)>;

    static void information(QWidget *parent, const QString &title, const QString &text);
    static void warning(QWidget *parent, const QString &title, const QString &text);
    static void error(QWidget *parent, const QString &title, const QString &text);
    // Yes/No with No as the default; true when the user chose Yes.
    static bool question(QWidget *parent, const QString &title, const QString &text);

    // Yes/No/Cancel with the question icon and Cancel as the default (a save before moving on).
    // A test's answer responder answers it; without one the plain responder sees it as a
    // question (true = Yes, false = No).
    enum class Answer { Yes, No, Cancel };
    static Answer askYesNoCancel(QWidget *parent, const QString &title, const QString &text);
    using AnswerResponder = std::function<Answer(const Shown &)>;
    static void setAnswerResponder(AnswerResponder responder);

    static void setResponder(Responder responder);
    static void clearResponder() { setResponder({}); }

private:
    static bool show(QWidget *parent, Kind kind, const QString &title, const QString &text);
};

} // namespace widgets
