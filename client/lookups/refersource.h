#pragma once

#include <QString>

namespace lookups {

// Where "选择单据" takes lines from: the earlier documents' header and line tables, and the line
// table of the documents that take them (whose SRCNO / SRCSEQ name the line taken). A line is open
// while its quantity is above what the taking documents' lines already took of it.
struct ReferSource {
    QString caption; // "引用采购订单"
    QString header;  // "CGDDZB"
    QString lines;   // "CGDD"
    QString target;  // "CGSH"
    // The order pickers: the partner column the documents are chosen by ("GYSID", "KHID"), and
    // whether the partner is a supplier; empty: no partner choice.
    QString partnerColumn = {};
    bool supplier = true;
    QString person = QStringLiteral("JSR"); // the header column shown as the person ("YWY")
    // "wlxq": a product taken brings the components of its audited bill of material instead.
    QString mode = {};
    QString note = {}; // shown above the lists
};

} // namespace lookups
