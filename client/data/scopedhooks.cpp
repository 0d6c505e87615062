/*
 * Copies a dataset's hooks on construction and writes the copy back once, by restore() or the
 * destructor.
 */
#include "client/data/scopedhooks.h"

#include "client/data/clientdataset.h"

namespace clientdata {

ScopedHooks::ScopedHooks(ClientDataSet &ds)
    : m_ds(&ds)
    , m_saved(ds.hooks())
{ }

ScopedHooks::~ScopedHooks() { restore(); }

DataSetHooks *ScopedHooks::operator->()
{
    if (!m_ds)
        throw common::Error(QStringLiteral("数据集已不存在"));
    return &m_ds->hooks();
}

void ScopedHooks::restore()
{
    if (m_restored)
        return;
    // Keeps the destructor from overwriting hooks installed after an explicit restore().
    m_restored = true;
    if (m_ds)
        m_ds->setHooks(m_saved);
}

} // namespace clientdata
