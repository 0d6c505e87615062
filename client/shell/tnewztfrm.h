#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;

namespace shell {

// The small dialogs of account-set management: "新建帐套" (code, name, company name), "修改帐套"
// (name) and "帐套恢复" (code, name). Each box that is required must be filled before the dialog
// closes with OK; the first empty one is named in a message.
class TNewZTFrm : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { New, Rename, Restore };
    explicit TNewZTFrm(Mode mode, QWidget *parent = nullptr);

    QLineEdit *edtCode = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtCompany = nullptr;

    // OK: checks the required boxes; true (and the dialog accepted) when they are filled.
    bool confirm();

private:
    Mode m_mode;
};

} // namespace shell
