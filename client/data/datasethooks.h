#pragma once

#include "client/data/recordview.h"
#include "client/data/updateerror.h"
#include "common/error.h"

#include <functional>

namespace clientdata {

class ClientDataSet;
class Field;

// The silent refusal: a hook throws it to stop the operation that called it (a post, an insert,
// a scroll) without a message of its own; the caller shows nothing for an empty message.
class Abort : public common::Error
{
public:
    Abort()
        : common::Error(QString())
    { }
};

// Every event hook of a client dataset. A before-hook refuses by throwing (Abort, or
// common::Error with a message); the operation then does not happen and the dataset stays in the
// state it was in.
struct DataSetHooks {
    using Event = std::function<void(ClientDataSet &)>;

    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert;
    Event onNewRecord; // defaults of a new row; a throw cancels the new row
    Event beforeEdit, afterEdit;
    Event beforePost, afterPost;
    Event beforeCancel, afterCancel;
    Event beforeDelete, afterDelete;
    Event beforeScroll, afterScroll;
    Event beforeRefresh, afterRefresh;
    Event beforeApplyUpdates, afterApplyUpdates;
    // Computes the calculated fields of the row being read or changed; field reads and writes
    // inside it go to that row.
    Event onCalcFields;
    // Whether onCalcFields has anything to work out from the fields of this open (a copy of a
    // column the statement does not have has not): asked once the fields are known. When it says
    // no, rows are read without running onCalcFields. Unset: it always has.
    std::function<bool(const ClientDataSet &)> calcNeeded;
    Event onStateChange;
    // A field of the current row changed (field set), or the current row itself did (null):
    // scroll, open, post, cancel, delete.
    std::function<void(ClientDataSet &, Field *)> onDataChange;
    // Row filter, asked while filtering is on; false hides the row.
    std::function<bool(const RecordView &)> filterRecord;
    // A row the server refused; without a handler the apply call fails with the server's text.
    std::function<ReconcileAction(ClientDataSet &, UpdateError &)> onReconcileError;
};

} // namespace clientdata
