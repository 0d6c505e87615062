#pragma once

#include <QFrame>

class QLineEdit;

namespace clientdata {
class ClientDataSet;
}

namespace widgets {
class DataGrid;
}

namespace documents {

// The in-place item list of a document's lines: typing into the item code column opens it over
// the cell with what was typed; it lists the active items (code, name, model)
// whose code or whose name's pinyin initials begin with the text, and Enter hands back the chosen
// code. Escape or leaving it closes it without a choice. Each keystroke asks the server for the
// matching items (their first packet): with tens of thousands of items, fetching them all into the
// client would cost far more than one keystroke may take.
class InPlaceItemList : public QFrame
{
    Q_OBJECT
public:
    InPlaceItemList(clientdata::ClientDataSet *items, QWidget *parent);

    // The form's statement of the items, up to its conditions (" where ..."), and its order clause:
    // the typed text's condition goes between the two.
    void setStatement(const QString &select, const QString &order);
    // Shows the list over `cell` (in the parent's coordinates) with the typed text.
    void popUp(const QRect &cell, const QString &typed);
    QLineEdit *edit() const { return m_edit; }
    widgets::DataGrid *grid() const { return m_grid; }
    clientdata::ClientDataSet *items() const { return m_items; }
    // Chooses the current row, as Enter does.
    void choose();

Q_SIGNALS:
    void chosen(const QString &code);
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filter(const QString &text);
    void close();

    clientdata::ClientDataSet *m_items;
    QLineEdit *m_edit;
    widgets::DataGrid *m_grid;
    QString m_prefix;
    QString m_select, m_order;
};

} // namespace documents
