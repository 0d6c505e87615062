#pragma once

#include "client/shell/billno.h"
#include "client/shell/sqlroutines.h"

#include <QString>

#include <functional>

class QWidget;

// The shared routines that talk to the user (the others are in billno.h, sqlroutines.h,
// valueroutines.h and sqltext.h).
namespace shell {

// The record number of a bill number; an empty one shows "单号格式错误！" and gives 0. A text
// that does not end in a whole number throws common::Error.
qint64 BillNoToID(const QString &billNo);

// Whether the record of that kind and key is still referenced: then shows the kind's message
// ("资料删除失败", warning) and returns true, and the delete must not go on.
bool CheckReference(const QString &kind, const QString &key);

// Creates a window (hourglass cursor meanwhile), shows it modally, frees it; true when it closed
// with OK. A window that is not a dialog is shown application-modal until it closes.
using WindowFactory = std::function<QWidget *(QWidget *parent)>;
bool ShowModalForm(const WindowFactory &create, QWidget *parent = nullptr);

template <class T> bool ShowModalForm(QWidget *parent = nullptr)
{
    return ShowModalForm([](QWidget *p) -> QWidget * { return new T(p); }, parent);
}

} // namespace shell
