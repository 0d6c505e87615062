#pragma once

#include <QDialog>
#include <QPixmap>

namespace shell {

// The start window: a borderless picture (400 × 300, or the product's own picture file) centred
// on the desktop, shown while the client starts. In about mode it is the About box of the main
// window, and a click on the picture closes it.
class TfrmStart : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStart(QWidget *parent = nullptr);

    bool aboutMode() const { return m_aboutMode; }
    void setAboutMode(bool on);
    const QPixmap &picture() const { return m_picture; }
    void reject() override; // Esc closes the About box, never the start picture

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void loadPicture();

    bool m_aboutMode = false;
    bool m_ownPicture = false;
    QPixmap m_picture;
};

} // namespace shell
