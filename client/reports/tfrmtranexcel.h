#pragma once

#include "client/basedata/itemimport.h"
#include "client/tables/tablereader.h"

#include <QDialog>

#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace reports {

// "从EXCEL文件导入数据库": the items (货品资料) from the first sheet of a workbook or from a CSV
// file (its encoding found by itself, or chosen). The user maps each field to a heading of the
// file's first row ("源字段名" / "对应的Excel字段", found by the headings at first); "2.导入数据到
// 数据库" checks every row and lists every bad one (row, column, reason) before anything is
// written, a list that can be exported; codes the account set has already are listed too and are
// skipped or update their items, as chosen. A file without problems is written after the user
// has seen how many items it adds, updates and skips, in one transaction on the server: all rows
// or none.
class TFrmTranExcel : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTranExcel(QWidget *parent = nullptr);
    ~TFrmTranExcel() override;

    // "1.选择源Excel文件": the open dialog, then the file. Tests install a chooser that answers in
    // the dialog's place (false: cancelled).
    using FileChooser = std::function<bool(QWidget *parent, QString *fileName)>;
    static void setFileChooser(FileChooser chooser);
    void chooseFile();
    // Reads the file (a .csv in the encoding chosen) and maps the fields by its headings; false
    // (and the reason shown) when it cannot be read.
    bool openFile(const QString &fileName);
    void setEncoding(tables::CsvEncoding encoding); // reads an open .csv again
    tables::CsvEncoding encoding() const;

    // The heading mapped to a field ("" when none) and the user's choice of another.
    QString headingOf(const QString &field) const;
    void mapField(const QString &field, const QString &heading);

    // Codes the account set has already: skipped (the default) or updating their items.
    void setUpdateExisting(bool update);

    // "2.导入数据到数据库". True when the rows were written.
    bool importData();

    // What the last check found, as listed.
    const QList<basedata::ImportProblem> &problems() const { return m_problems; }
    const QList<basedata::ItemImport::Duplicate> &duplicates() const;
    // "导出错误清单": the problems to a workbook or CSV file; the file written, empty when none.
    QString exportProblems();
    void exportProblemsTo(const QString &fileName);

private:
    void fillMapping();
    void showProblems();
    QHash<QString, int> mapping() const;

    QString m_fileName;
    QStringList m_headings;
    std::unique_ptr<basedata::ItemImport> m_import;
    QList<basedata::ImportProblem> m_problems;
    QLabel *m_fileLabel;
    QComboBox *m_encoding;
    QTableWidget *m_fields;
    QHash<QString, QComboBox *> m_maps; // the heading chosen for each field
    QButtonGroup *m_existing;
    QTabWidget *m_tabs;
    QTableWidget *m_problemList;
    QTableWidget *m_duplicateList;
    QLabel *m_summary;
    QPushButton *m_exportButton;
};

} // namespace reports
