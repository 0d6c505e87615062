#pragma once

#include "client/data/datasethooks.h"

#include <QPointer>

namespace clientdata {

class ClientDataSet;

// Records a shared dataset's hooks when a window starts borrowing the dataset and puts them back
// when the window is done with it (at destruction), whatever the window installed meanwhile:
//
//     ScopedHooks m_hooks{data.dataSet(u"Cgsh")};
//     m_hooks->beforePost = [this](ClientDataSet &ds) { ... };
//
// Hooks the window does not replace (the module's calculated fields, before-open chains) keep
// working. Windows nest: each puts back what it found. A dataset destroyed first is left alone.
class ScopedHooks
{
public:
    explicit ScopedHooks(ClientDataSet &ds);
    ~ScopedHooks();
    ScopedHooks(const ScopedHooks &) = delete;
    ScopedHooks &operator=(const ScopedHooks &) = delete;

    DataSetHooks *operator->(); // the dataset's live hooks, to install into
    DataSetHooks &hooks() { return *operator->(); }
    const DataSetHooks &saved() const { return m_saved; } // as found, to chain to
    void restore();                                       // put back now (idempotent)

private:
    QPointer<ClientDataSet> m_ds;
    DataSetHooks m_saved;
    bool m_restored = false;
};

} // namespace clientdata
