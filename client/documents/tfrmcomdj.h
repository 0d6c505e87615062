#pragma once

#include "client/catalogue/windowkind.h"
#include "client/documents/documentrules.h"
#include "client/shell/mustinput.h"
#include "client/tables/table.h"
#include "client/widgets/gridprinter.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

namespace clientdata {
class ClientDataSet;
class Field;
class ScopedHooks;
} // namespace clientdata

namespace widgets {
class DataGrid;
class DbCheckBox;
class DbComboList;
class DbControl;
class DbEdit;
class DbLookupCombo;
} // namespace widgets

namespace documents {

class InPlaceItemList;

// The document form: one header row and its lines, on the header and line datasets of the data
// module that its window kind names. It owns what every document shares: the toolbar and its
// actions, the states new / edit / browse, saving lines and header in one request, cancelling,
// deleting a whole document, moving between the documents of the calling register, auditing and
// unauditing level by level (server operations), copying, printing and exporting, and the line
// grid with its item entry, prices, running totals and barcode entry.
//
// A document kind is a subclass that builds its header panel, gives its new-document defaults and
// reacts to its fields (the virtual operations below). The form works on the header dataset as
// its opener left it: positioned on the document to show, or empty for a new one.
class TfrmComDj : public QDialog
{
    Q_OBJECT
public:
    enum class Action {
        Prior,       // aPrior "前单"
        Next,        // aNext "后单"
        New,         // aNew "新增"
        Save,        // aSave "保存"
        Cancel,      // aCancel "取消"
        Del,         // aDel "整单删除": the whole document
        Insert,      // aInsert "增加项目": a line
        Delete,      // aDelete "删除项目": the current line
        Audit,       // aAudit "审核"
        UnAudit,     // aUnAudit "反审"
        Refer,       // aRefer "引入" / "选择单据"
        Print,       // aPrint "打印"
        Exit,        // aExit "返回"
        Preview,     // aPreview "退出" (no button)
        Modify,      // aModify "修改" (no button)
        First,       // aFirst "第一张单"
        Last,        // aLast "最后一张单"
        Calendar,    // aCalendar "万年历"
        Calculator,  // aCalculator "计算器"
        Help,        // aHelp "帮助"
        Copy,        // "复制单据"
        ExportExcel, // "导出Excel"
        Barcode,     // "条码录入": shows the barcode panel
    };
    static QString actionName(Action a);

    TfrmComDj(const catalogue::WindowKind &kind, QWidget *parent = nullptr);
    ~TfrmComDj() override;

    // What the opener sets before showing the form.
    void setEditMode(const QString &mode) { m_editMode = mode; } // FEditMode: "A", "I", "M", "V"
    const QString &FEditMode() const { return m_editMode; }
    void setNoNavigate(bool on) { m_noNavigate = on; } // FNoNavigate
    bool FNoNavigate() const { return m_noNavigate; }
    // The variant the register chose (its mode): caption, bill prefix. Unknown codes keep the default.
    void setVariant(const QString &code);
    const catalogue::Variant *variant() const { return m_variant; }

    const catalogue::WindowKind &kind() const { return m_kind; }
    clientdata::ClientDataSet *header() const { return m_zb; }
    clientdata::ClientDataSet *lines() const { return m_mx; }
    widgets::DataGrid *grid() const { return m_grid; }
    QAction *action(Action a) const { return m_actions.value(int(a)); }
    QToolButton *button(Action a) const { return m_buttons.value(int(a)); }
    QLabel *statusLabel() const { return m_status; }
    QLabel *titleLabel() const { return m_title; }
    QWidget *barcodePanel() const { return m_barcodePanel; }
    QLineEdit *barcodeEdit() const { return m_barcodeEdit; }
    InPlaceItemList *itemList() const { return m_itemList; }
    widgets::DbControl *control(QStringView fieldName) const; // a header control by its field
    bool FCanSave() const { return m_canSave; }
    int auditLevels() const { return m_levels; }
    const DocumentRights &rights() const { return m_rights; }
    const QString &strItemFilter() const { return m_itemFilter; }
    // The old value of a line field as last captured for the running totals (numbers: 0 for null).
    QVariant oldValue(QStringView fieldName) const;
    void setOldValue(QStringView fieldName, const QVariant &v);

    // The actions (public for the registers, the drill-down and tests).
    void aNewExecute();
    bool aSaveExecute(); // true when the document was saved
    void aCancelExecute();
    void aDelExecute();
    void aModifyExecute();
    void aAuditExecute();
    void aUnAuditExecute();
    void aInsertExecute();
    void aDeleteExecute();
    void aFirstExecute();
    void aPriorExecute();
    void aNextExecute();
    void aLastExecute() { } // Ctrl+End does nothing
    void aPrintExecute();
    // "选择单据": the form's reference picker appends the ticked open lines of earlier documents.
    virtual void aReferExecute() { referLines(); }
    void copyDocument();
    // "导出Excel": the document as a workbook (title, header panel, lines); the file written, empty
    // when none.
    QString exportExcel();
    tables::DocumentSheet documentSheet() const;
    // The barcode panel's entry: the item whose bar code (or code) it is gets a line, or one more
    // of it on the line it already has. False (and a message) when no item has the code.
    bool enterBarcode(const QString &code);

    // Opens a header dataset for one document, or for none (a new one), with the statement of
    // the register of its kind, so that its joined fields are there.
    static void openHeaderFor(const catalogue::WindowKind &kind, qint64 id);

protected:
    // The header panel: kinds add their captioned controls in rows and columns.
    QWidget *headerPanel() const { return m_headerPanel; }
    QToolBar *toolBar() const { return m_toolBar; }
    // An edit; with a lookup, a dialog button beside it (and a double click, F4) opens it, and
    // `helpField` names the field of strZbHelpFields whose lookup opens when the edit is left empty.
    widgets::DbEdit *addEdit(int row, int column, const QString &label, const QString &fieldName,
                             std::function<void()> lookup = {}, const QString &helpField = {});
    // A partner's edit: it shows the name; a code (or name) typed into it is taken as the partner
    // code `codeField` when the box is left; its button opens `pick`.
    widgets::DbEdit *addPartnerEdit(int row, int column, const QString &label, const QString &nameField,
                                    const QString &codeField, std::function<void()> pick);
    // The status badge right of the header panel, hidden until shown.
    QLabel *addBadge();
    // Shows `text` in the badge in `colour` ("#RRGGBB"), or hides it for an empty text.
    static void showBadge(QLabel *badge, const QString &text, const QString &colour);
    widgets::DbCheckBox *addCheck(int row, int column, const QString &text, const QString &fieldName);
    // A window shortcut that runs `run` (errors shown), kept out of menus and tool bars.
    QAction *addShortcut(const QString &text, const QKeySequence &key, const QString &name,
                         std::function<void()> run);
    widgets::DbComboList *addList(int row, int column, const QString &label, const QString &fieldName,
                                  const QStringList &items);
    widgets::DbLookupCombo *addLookup(int row, int column, const QString &label, const QString &fieldName,
                                      const QString &listDataSet, const QString &keyField,
                                      const QString &listField);

    // The virtual operations, in the order the framework calls them.
    virtual void FormShow();
    virtual void SetCanSave(bool on);
    virtual void sZbDataChange(clientdata::Field *field);
    virtual void sMxDataChange(clientdata::Field *field);
    virtual void ZbOnNewRecord(clientdata::ClientDataSet &ds);
    virtual void ZbBeforePost(clientdata::ClientDataSet &ds);
    virtual void ZbAfterScroll();
    virtual void MxOnNewRecord(clientdata::ClientDataSet &ds);
    virtual void MxBeforePost(clientdata::ClientDataSet &ds);
    virtual void IniRecord();
    virtual void SetButton();
    virtual void SetAuditButton();
    virtual void SetModify(bool editable);
    // Running header totals while lines change: 'E' a line field changed (field given), 'D' a
    // line went, 'C' an edit of a line was cancelled. Nothing in the base.
    virtual void TotalField(char kind, clientdata::Field *field);
    virtual void DBGrid1EditButtonClick(int column);
    // The lines of the document with this ID (text; "0" for a new document).
    virtual QString lineQuery(const QString &id) const;
    // How "打印" prints: the window's print with the header's fields above the lines.
    virtual widgets::GridPrintSettings printSettings() const;
    // Datasets a kind saves with the document, between its lines and its header (return records),
    // and the last changes it makes to them once the header's ID is final.
    virtual QList<clientdata::ClientDataSet *> alsoSaved() const { return {}; }
    virtual void beforeSend() { }
    // Kinds without a first line when new (payments, receipts).
    virtual bool newDocumentHasLine() const { return true; }
    // Whether saving numbers the lines, copies the header's fields into them and totals them (the
    // payroll sheet keeps its line numbers and has no total).
    virtual bool numberLinesOnSave() const { return true; }
    // The item of a line changed: its data and the kind's price go into the line. The base looks
    // the code up and opens the item picker when no item has it.
    virtual void itemChanged(const QString &code);
    // Copies an item's values into the current line (the base: HPID, aPM, aGG, aDW).
    virtual void fillLineFromItem(const QVariantMap &item);
    QString captionOf(widgets::DbControl &c, const clientdata::Field &f) const;

    // The running total of kinds that keep header JE current while lines change (TotalField): a
    // line's amount is the product of `factors` (SL × DJ, or JE) rounded to the cent; a changed
    // factor moves JE by the new amount less the old, a line that goes takes its old amount with
    // it, a cancelled edit puts back the restored amount.
    void runningTotal(char kind, clientdata::Field *field, const QStringList &factors);

    // Opens the form's reference picker (a form without one: nothing); the order pickers start
    // with the partner given. The number of lines appended.
    int referLines(qint64 partnerId = 0, const QString &partnerName = QString());

    // The staff picker; the name of the staff member picked goes into a header field (JSR, YWY).
    void pickStaffInto(QStringView fieldName);

    // Asks to save unsaved changes: false when the user cancelled what asked.
    bool SaveQuery();
    void setActionEnabled(Action a, bool on);
    bool actionEnabled(Action a) const;
    // A field of the header, or null.
    clientdata::Field *zbField(QStringView name) const;
    clientdata::Field *mxField(QStringView name) const;
    bool zbEditing() const;
    bool mxEditing() const;
    // The value of an item column looked up by code ("select * from HP where BH = ..."): the row
    // as a map, empty when no item has the code.
    static QVariantMap itemByCode(const QString &code);
    // The line buttons (insert, delete line) from the state.
    void setLineButtons();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    const catalogue::WindowKind m_kind;
    clientdata::ClientDataSet *m_zb = nullptr;
    clientdata::ClientDataSet *m_mx = nullptr;

private:
    void buildLayout();
    void buildActions();
    void setUpGrid();
    void hookDataSets();
    void captureOldValues();
    bool lineFilled() const;
    void browseState();
    void newDocumentState();
    void runAuditOperation(bool audit);
    bool mustInputMissing(clientdata::ClientDataSet &ds, const shell::MustInputFields &fields, bool header);
    void moveTo(const std::function<void()> &move);
    void enterInGrid();
    void openItemListAt(const QString &typed);

    QString m_editMode;
    bool m_noNavigate = false;
    const catalogue::Variant *m_variant = nullptr;
    QString m_caption;
    int m_levels = 1;
    DocumentRights m_rights;
    QString m_itemFilter;
    shell::MustInputFields m_zbMustInput, m_mxMustInput, m_zbHelpFields;
    QList<QPair<QString, QString>> m_zbToMx;
    QString m_seqField = QStringLiteral("HH");

    bool m_canSave = false;
    bool m_saving = false;
    bool m_totalsArmed = false;
    bool m_shown = false;
    bool m_suspendScrollQuestion = false;
    bool m_deleteLineTag = false;
    int m_visibleColumns = 0;
    QHash<QString, QVariant> m_oldValues; // by upper-case field name

    std::unique_ptr<clientdata::ScopedHooks> m_zbHooks, m_mxHooks;
    QHash<int, QAction *> m_actions;
    QHash<int, QToolButton *> m_buttons;
    QToolBar *m_toolBar = nullptr;
    QToolButton *m_operations = nullptr;
    QMenu *m_operationsMenu = nullptr;
    QAction *m_referSeparator = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_headerPanel = nullptr;
    QGridLayout *m_headerGrid = nullptr;
    QLabel *m_status = nullptr;
    widgets::DataGrid *m_grid = nullptr;
    QWidget *m_barcodePanel = nullptr;
    QLineEdit *m_barcodeEdit = nullptr;
    InPlaceItemList *m_itemList = nullptr;
    QList<widgets::DbControl *> m_controls; // header controls in the order they were made
};

} // namespace documents
