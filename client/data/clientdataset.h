#pragma once

#include "client/data/datasethooks.h"
#include "client/data/field.h"
#include "client/data/recordview.h"
#include "client/data/rowstore.h"
#include "client/data/updateerror.h"

#include <QCborMap>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace clientdata {

class RemoteConnection;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// A client-side table of rows read from one provider of the server: the dataset every window
// works on. Rows come in packets of packetRecords() as the cursor passes the rows already
// fetched; the client edits them locally (a change log of old and new values) and sends the
// changes back in one apply, to the same provider, where the server writes them and runs their
// postings in one transaction.
//
// Server failures throw common::Error with the server's text; hooks refuse by throwing (Abort).
class ClientDataSet : public QObject
{
    Q_OBJECT
public:
    explicit ClientDataSet(const QString &name = QString(), QObject *parent = nullptr);
    ~ClientDataSet() override;

    // Binding.
    const QString &name() const { return m_name; }
    void setConnection(RemoteConnection *c) { m_conn = c; }
    RemoteConnection *connection() const { return m_conn; }
    void setProviderName(const QString &p) { m_provider = p; }
    const QString &providerName() const { return m_provider; }
    // SQL that replaces the provider's statement; empty for the provider's own.
    void setCommandText(const QString &sql) { m_commandText = sql; }
    const QString &commandText() const { return m_commandText; }
    // Rows per fetch; -1 fetches every row at open.
    void setPacketRecords(int n) { m_packetRecords = n; }
    int packetRecords() const { return m_packetRecords; }
    // A read-only dataset refuses edit, insert and delete (view mode).
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const { return m_readOnly; }
    // Before a row is posted: null numbers become 0, and numbers are rounded to the decimals of
    // their display format (dialogs and document forms switch this on).
    void setNormalizeNumbersOnPost(bool on) { m_normalizeOnPost = on; }
    bool normalizeNumbersOnPost() const { return m_normalizeOnPost; }
    // The same on the current row's values, for a before-post hook that needs it at its own time.
    void normalizeNumbers(bool nullAsZero = true);

    // Fields: the columns of the open result in the order the server sends them, then fields
    // added here and not in the result, then calculated fields.
    const QList<Field *> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    Field *fieldAt(int i) const { return m_fields.at(i); }
    Field *findField(QStringView name) const; // active fields only; null when none
    Field *field(QStringView name) const;     // throws common::Error when there is none
    // The persistent set-up of a field (label, formats, text handler), kept across opens and
    // applied whenever a result has that column; made when it does not exist yet. A data field
    // takes its type and write flag from the result; a calculated one is always present.
    Field *fieldSetup(const QString &name, schema::FieldType type = schema::FieldType::Text,
                      Field::Kind kind = Field::Kind::Data, int size = 0);
    // Adds a field at the end (a calculated field, or a data field the result may lack); the
    // dataset must be closed. Returns the existing field when one of that name exists.
    Field *addField(const QString &name, schema::FieldType type, Field::Kind kind = Field::Kind::Data,
                    int size = 0);

    // Open and close.
    void open();
    void close();
    // Sends the Open request without waiting for its rows: the server reads them while the caller
    // reads something else (on another connection). open() then takes them; until it does, the
    // dataset stays closed, and close() takes them too, to close the server's cursor.
    void requestOpen();
    bool isActive() const { return m_state != DataSetState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    // Runs the command text as a statement that returns no rows; the rows it affected.
    qint64 execute();
    // Reads the rows again with the same statement, staying on the same record number.
    void refresh();
    DataSetState state() const { return m_state; }

    // Cursor. Record numbers count from 1.
    void first();
    void prior();
    void next();
    void last(); // fetches every row
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return m_view.empty(); }
    int recordCount() const { return int(m_view.size()); } // rows fetched so far (after filtering)
    int recNo() const { return m_cur + 1; }                // 0 when empty
    void setRecNo(int recNo);
    Bookmark bookmark() const;
    void gotoBookmark(Bookmark b);
    bool bookmarkValid(Bookmark b) const;
    bool locate(QStringView fieldName, const QVariant &value); // from the first row; moves when found
    bool allFetched() const { return m_allFetched; }
    // Whether a call of this dataset is waiting for the server (other work runs meanwhile).
    bool isBusy() const { return m_busy > 0; }
    // One more packet, cursor unmoved; false when none was left or a call of this dataset is
    // still waiting for the server (a view laying out inside that wait asks again later).
    bool fetchMore();
    void fetchAll();
    // The rest in packets of packetRows, telling onPacket the rows fetched so far after each; stops
    // when onPacket returns false or closes the dataset. True when every row is in. (A window shows
    // its progress this way; the rows fetched stay either way.)
    bool fetchAll(const std::function<bool(int rows)> &onPacket, int packetRows);

    // Editing. Moving the cursor posts a changed row and cancels an unchanged new one.
    void append();
    void insert(); // before the current row
    void edit();   // on an empty dataset: append()
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode();
    bool modified() const { return m_modified; }

    // Change log.
    int changeCount() const { return int(m_log.size()); }
    // The pending change of the current row, or none.
    bool updateStatus(ChangeKind *kind) const;
    void cancelUpdates();  // every pending change undone, rows as fetched
    void revertRecord();   // the current row's pending change undone
    void mergeChangeLog(); // pending changes kept here as if applied
    // Sends the change log; returns the number of refused rows. With maxErrors 0 one refused row
    // rolls every write back (-1: no limit). Refused rows go to onReconcileError; without one the
    // call throws the server's text. Values the server stored differently are merged back.
    int applyUpdates(int maxErrors);
    // One request and one transaction for the change logs of several datasets, in the order
    // given (a document's lines, then its header).
    static int applyTogether(std::initializer_list<ClientDataSet *> sets, int maxErrors);
    static int applyTogether(const QList<ClientDataSet *> &sets, int maxErrors);
    // The rows of this dataset that the server refused in the last apply it took part in.
    int lastRefusedRows() const { return m_lastRefused; }

    // Local order and filter.
    struct SortKey {
        QString field;
        bool descending = false;
    };
    void setSortKeys(const QList<SortKey> &keys); // fetches every row; empty: natural order
    const QList<SortKey> &sortKeys() const { return m_sortKeys; }
    void setIndexFieldNames(const QString &names); // "A;B", ascending
    QString indexFieldNames() const;
    void setFiltered(bool on); // rows pass hooks().filterRecord
    bool isFiltered() const { return m_filtered; }
    void refilter(); // after the filter callback changed
    // Every fetched row in its natural order, whether the filter passes it or not.
    int unfilteredCount() const { return int(m_natural.size()); }
    RecordView unfilteredRow(int i) const { return RecordView(this, m_natural[size_t(i)]); }

    // Sum of a numeric field over the rows (the current row as being edited), kept up to date
    // at every change once asked for.
    double sum(QStringView fieldName);

    // Views. While disabled no view is told about changes; enabling tells them all at once.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Hooks. A window that borrows a shared dataset records them, installs its own and puts the
    // recorded ones back when it closes (ScopedHooks does that).
    DataSetHooks &hooks() { return m_hooks; }
    const DataSetHooks &hooks() const { return m_hooks; }
    void setHooks(const DataSetHooks &h) { m_hooks = h; }
    void clearHooks() { m_hooks = DataSetHooks(); }

    // A closed dataset over the same connection, provider, statement, packet size and fields
    // (labels, formats, text handlers, calculated fields with their onCalcFields).
    ClientDataSet *clone(QObject *parent = nullptr) const;

    // Row access for views, by position in the current order.
    RecordView record(int pos) const;
    QVariant valueAt(int pos, int fieldIndex) const;
    QString displayTextAt(int pos, int fieldIndex) const;
    QString editTextAt(int pos, int fieldIndex) const;

Q_SIGNALS:
    void aboutToReset();
    void reset();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowChanged(int pos);
    void currentChanged(int pos);
    void stateChanged(clientdata::DataSetState state);
    void fieldChanged(clientdata::Field *field);
    void sumsChanged();
    void controlsEnabledChanged(bool enabled);
    // A fetch of further rows has ended (with its rows in, or failed), no other call of the
    // dataset waiting.
    void fetched();

private:
    // Back to browsing after a post or cancel: the edit buffer goes, views and footers follow.
    void leaveEditing();
    friend class Field;
    friend class RecordView;
    enum RowStatus : quint8 { Unchanged, Modified, Inserted, Deleted, Dropped, Pending };
    struct Delta;

    // values
    RecordView currentRecord() const;
    QVariant *writableValues();
    QVariant fieldValue(const Field *f) const;
    void setFieldValue(Field *f, const QVariant &v);
    QVariant fetchLong(const Field *f, int row) const;
    std::vector<QVariant> rowValues(int row) const;
    void calculate(QVariant *values);
    // Calculates a stored row's calculated fields again.
    void recalculate(int row);

    // rows
    void buildFields(const QCborArray &fields);
    void appendRows(const QCborArray &rows);
    // The rows of an Open or Fetch reply read straight from its frame into the store, so that a
    // long list is never held as a tree of values; returns the rest of the reply.
    QCborMap appendReply(const QByteArray &frame, bool withFields);
    int serverColumns() const; // the leading fields that are columns of the result
    void appendRow(std::vector<QVariant> &cells, std::vector<int> &shown);
    void showAppended(const std::vector<int> &shown);
    int newStorageRow();
    bool passes(int row) const;
    void rebuildView();
    void sortView();
    void fetchPacket();
    void fetchRest(); // every row still on the server
    void endFetch();
    void ensureFetched(int pos);
    void moveTo(int pos);
    void startInsert(int pos);
    void setState(DataSetState s);
    void revertRow(int row);
    void acceptRow(int row, bool dropLog = true);
    void dropFromLog(int row);
    void dropFromLog(const std::vector<int> &rows); // in one pass
    void recomputeSums();
    void addToSums(int row, double sign);
    QVariantMap rowMap(const QVariant *values, bool writtenOnly, bool skipLong) const;
    int positionOf(int row) const;
    void checkActive() const;
    void checkWritable() const;

    // notifications, quiet while controls are disabled
    void notifyReset(bool before);
    void notifyRowChanged(int pos);
    void notifyCurrent();
    void notifyRecordChange();

    static int applyDeltas(const QList<ClientDataSet *> &sets, int maxErrors);

    QString m_name, m_provider, m_commandText;
    RemoteConnection *m_conn = nullptr;
    int m_packetRecords = -1;
    bool m_readOnly = false, m_normalizeOnPost = false;
    DataSetHooks m_hooks;

    std::vector<std::unique_ptr<Field>> m_allFields;
    QList<Field *> m_fields;
    int m_width = 0;

    DataSetState m_state = DataSetState::Inactive;
    qint64 m_cursor = 0;
    bool m_allFetched = true;
    RowStore m_store;             // the rows, in the order they arrived or were added
    std::vector<quint8> m_status; // RowStatus per stored row
    std::unordered_map<int, std::vector<QVariant>> m_original; // values as read, of changed rows
    std::unordered_set<qint64> m_longLoaded; // row * width + column of memo values read or set
    std::vector<int> m_natural;              // stored rows in their natural order (inserts in place)
    std::vector<int> m_view;                 // visible rows in the current order
    std::vector<int> m_log;                  // changed rows, in the order of their first change
    int m_cur = -1;
    bool m_bof = true, m_eof = true;

    std::vector<QVariant> m_buffer; // the current row while editing or inserting
    int m_editRow = -1;
    bool m_modified = false;
    QVariant *m_calcValues = nullptr; // the row being calculated

    QList<SortKey> m_sortKeys;
    bool m_filtered = false;
    std::unordered_map<int, double> m_sums; // field index → sum over the visible rows
    int m_disableCount = 0;
    int m_busy = 0;              // server calls of this dataset under way
    bool m_holdingShown = false; // rows fetched are put in view only when the fetch ends
    std::vector<int> m_heldShown;
    quint64 m_opened = 0;  // counts the closes: a fetch under way sees its rows went
    qint64 m_openSent = 0; // the Open request of requestOpen(), its reply not yet taken
    int m_lastRefused = 0;
};

} // namespace clientdata
