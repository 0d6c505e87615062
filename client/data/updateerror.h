#pragma once

#include <QString>
#include <QVariantMap>

namespace clientdata {

// A row's place in its dataset that survives sorting, filtering and fetching; -1 is none.
using Bookmark = qint64;

// The kind of a pending change of a row.
enum class ChangeKind { Insert, Modify, Delete };

// What the update-error handler asks the apply step to do with a row the server refused.
enum class ReconcileAction {
    Skip,    // leave the change pending
    Abort,   // leave it pending and stop handling the remaining refused rows
    Merge,   // keep the row's values here and drop the change from the log
    Correct, // keep the change pending with the values the handler put into newValues
    Cancel,  // revert the row to its values as read
    Refresh, // revert the row; its server values come with the next open
};

// A row the server refused, as handed to the dataset's update-error handler.
struct UpdateError {
    ChangeKind kind = ChangeKind::Modify;
    QString message;       // the server's text
    QVariantMap oldValues; // the row as read (modify, delete)
    QVariantMap newValues; // the row as it stands here (insert, modify); editable for Correct
    Bookmark bookmark = -1;
};

} // namespace clientdata
