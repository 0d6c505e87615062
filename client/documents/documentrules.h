#pragma once

#include "client/lookups/refersource.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of document forms that need no window: field lists, captions, filters and rates that
// the form framework and the document kinds read.
namespace documents {

// The pairs of strZbToMx ("ID,ZBID; RQ,RQ; CKID,CKID;DJBH,DJBH"): a header field and the line
// field it is copied into before the lines are sent; blanks around names do not count.
QList<QPair<QString, QString>> headerToLinePairs(const QString &list);

// The caption of the audit button at audit level `level` of `levels`: "审核" with one level,
// otherwise the Chinese numeral of the next level (or of the last one when fully audited)
// followed by "审": 一审, 二审, 三审.
QString auditCaption(int level, int levels);
// The status a form shows for a level: "已审核" when fully audited, "草稿" otherwise.
QString statusText(int level, int levels);

// The title of a form: its caption with two blanks after every character of two bytes, trimmed
// ("采购入库单" → "采  购  入  库  单").
QString spacedTitle(const QString &caption);

// The condition the in-place item list of a form adds to " where 1=1 ": products, materials or
// every active item, by the form's name.
QString itemFilter(const QString &formName);
// The item picker's boxes "物料" and "成品" as a form presets them.
struct ItemBoxes {
    bool materials = false;
    bool products = false;
};
ItemBoxes itemBoxes(const QString &formName);

// Whether a form offers "选择单据" (pulling lines from an earlier document).
bool offersReferencePicker(const QString &formName);
// Where "选择单据" of a form (and of its variant, by code) takes lines from; nothing for a form
// or variant that takes none.
std::optional<lookups::ReferSource> referSource(const QString &formName, const QString &variantCode = {});

// The tax rate (%) of a new line on a purchase or sales document, by invoice type: 1 "收据" 0,
// 2 "普通发票" 3, 3 "增值税发票" 17.
double taxRate(int invoiceType);

// The rights of the operator on one kind of document. Until groups carry rights per operation,
// an operator holding the kind's right may do everything with it; SYS always may.
struct DocumentRights {
    bool insert = false, del = false, audit = false, unaudit = false, print = false;
    QList<int> auditSteps; // the audit steps the operator may take (1 to the number of levels)
    bool mayAuditLevel(int level) const { return audit && auditSteps.contains(level); }
    // The rights of the operator's group for the object (LoadRights): everything for SYS.
    static DocumentRights forObject(const QString &objectName, int levels);
};

} // namespace documents
