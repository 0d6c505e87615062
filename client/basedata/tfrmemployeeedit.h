#pragma once

#include "client/basedata/tfrmcomedit.h"

#include <QByteArray>

class QLabel;

namespace widgets {
class DataGrid;
}

namespace basedata {

// The staff dialog ("员工信息"): the staff member's particulars in three columns with the code
// pick lists of the option lists, a picture (kept in yg_pict, at most one per staff member), and
// the training, reward and penalty, transfer and appraisal records as read-only pages.
class TfrmEmployeeEdit : public TfrmComEdit
{
    Q_OBJECT
public:
    explicit TfrmEmployeeEdit(clientdata::ClientDataSet *ds, QWidget *parent = nullptr);

    void showStep(const QString &mode) override;

    QLabel *pictureBox() const { return m_picture; }
    bool hasPicture() const { return m_hasPicture; }
    // "载入图片" with a file: shown, and stored at once for a staff member the server has.
    bool loadPicture(const QString &fileName);
    void clearPicture(); // "清空图片"
    // The file chooser of "载入图片" (tests replace it): the file, empty when cancelled.
    static void setPictureChooser(std::function<QString(QWidget *)> chooser);

    // The record pages: 1 "培训", 2 "奖惩", 3 "调动", 4 "考评".
    widgets::DataGrid *recordGrid(int page) const;
    clientdata::ClientDataSet *records() const { return m_records; }
    void showRecords(int page);

protected:
    void dsOnNewRecord(clientdata::ClientDataSet &ds) override;
    void sDataChange(clientdata::ClientDataSet &ds, clientdata::Field *field) override;

private:
    struct RecordPage;
    static const QList<RecordPage> &recordPages();
    void showPicture();
    void nameLeft();
    QString staffId() const;

    QLabel *m_picture;
    bool m_hasPicture = false;
    clientdata::ClientDataSet *m_records;
    QList<widgets::DataGrid *> m_recordGrids;
    QString m_shownFor; // the staff ID whose picture is shown
};

} // namespace basedata
