/*
 * Keeps a partner's or account's opening amount in step with its balance and, where the settings
 * name an opening table, with a pseudo document stored under the negated ID. install() binds one
 * settings record to a provider, and post() then receives each row event. The balance is moved by
 * the difference, so what other postings added to it stays, while the pseudo document is given the
 * full new amount.
 */
#include "server/posting/partnerposting.h"

#include "server/module/posting.h"
#include "server/posting/numbers.h"
#include "server/posting/rowchanges.h"

#include <memory>

namespace posting {

using module::Change;

namespace {
const QString kId = QStringLiteral("ID");
const QString kOpening = QStringLiteral("QCJE");
} // namespace

void PartnerPosting::install(module::PostingRegistry &registry, const PartnerSettings &settings)
{
    // The handler's copy of the pointer keeps this object alive after install() returns. The
    // settings hold bare character pointers, so the texts they point to must live as long as the
    // registry does.
    auto posting = std::make_shared<const PartnerPosting>(settings);
    registry.add(
        QLatin1String(settings.provider),
        [posting](module::PostingContext &ctx, const module::RowEvent &e) { posting->post(ctx, e); });
}

void PartnerPosting::post(module::PostingContext &ctx, const module::RowEvent &e) const
{
    const QString table = QLatin1String(m_s.table);
    switch (e.change) {
    case Change::Insert: {
        const qint64 id = identifier(e.newValues.value(kId));
        const double opening = number(e.newValues.value(kOpening));
        if (!sameAmount(opening, 0))
            ctx.exec(QStringLiteral("update %1 set QMJE = QMJE + %2 where ID = %3")
                         .arg(table, numberText(opening), numberText(id)));
        // Done for a zero opening amount too, so the pseudo document exists from the start with JE
        // = 0.
        if (m_s.openingTable)
            keepOpeningDocument(ctx, id, opening);
        return;
    }
    case Change::Modify: {
        if (!fieldChanged(e, kOpening))
            return;
        // A change of QCJE from 100 to 70 gives -30 and the text "QMJE - 30": the sign becomes the
        // operator and the number is written without one.
        const double delta = number(e.newValues.value(kOpening)) - number(e.oldValues.value(kOpening));
        if (!sameAmount(delta, 0))
            ctx.exec(QStringLiteral("update %1 set QMJE = QMJE %2 %3 where ID = %4")
                         .arg(table, delta < 0 ? QStringLiteral("-") : QStringLiteral("+"),
                              numberText(qAbs(delta)), numberText(identifier(e.oldValues.value(kId)))));
        if (m_s.openingTable)
            keepOpeningDocument(ctx, identifier(e.newValues.value(kId)), number(e.newValues.value(kOpening)));
        return;
    }
    case Change::Delete:
        if (m_s.openingTable)
            ctx.exec(
                QStringLiteral("delete from %1 where ID = -%2")
                    .arg(QLatin1String(m_s.openingTable), numberText(identifier(e.oldValues.value(kId)))));
        return;
    }
}

void PartnerPosting::keepOpeningDocument(module::PostingContext &ctx, qint64 id, double amount) const
{
    const QString doc = QLatin1String(m_s.openingTable);
    const QString pseudo = numberText(-id);
    // An existing pseudo document gets only a new JE; its settled amount must survive, since
    // payments may already count against it.
    if (!ctx.value(QStringLiteral("select ID from %1 where ID = %2").arg(doc, pseudo)).isNull()) {
        ctx.exec(QStringLiteral("update %1 set JE = %2 where ID = %3").arg(doc, numberText(amount), pseudo));
        return;
    }
    // The nine arguments are filled in by one call, so a percent sign inside the number or remark
    // is not taken for a placeholder. Partner 7 gives ID -7 with 7 in the partner column.
    ctx.exec(
        QStringLiteral("insert into %1 (ID, DJBH, %2, JE, %3, %4, BZ) values(%5, '%6', %7, %8, 0, 0, '%9')")
            .arg(doc, QLatin1String(m_s.partnerField), QLatin1String(m_s.settledField),
                 QLatin1String(m_s.kindField), pseudo, QString::fromUtf8(m_s.number), numberText(id),
                 numberText(amount), QString::fromUtf8(m_s.remark)));
}

} // namespace posting
