#pragma once

#include <QDialog>

namespace shell {

// The root of the client's small dialogs (reference pickers, single-table editors): centred on
// the screen, and Enter moves to the next control, except that a grid keeps Enter for itself.
class TFrmRoot : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmRoot(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

// Centres a window on the screen it is on (or the primary screen).
void centreOnScreen(QWidget *window);

} // namespace shell
