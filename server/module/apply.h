#pragma once

#include <QByteArrayView>
#include <QCborMap>

namespace module {

class AccountDb;
class PostingRegistry;

// Applies the deltas of one request (docs/protocol.md, Apply) in one transaction: each row is
// written, then its provider's posting handler runs; a row whose write or postings fail leaves
// nothing behind; when more rows fail than the request allows, everything is rolled back.
QCborMap applyDeltas(AccountDb &db, const PostingRegistry &postings, const QCborMap &params);
// The same, with the params read from their CBOR bytes as they go (a request of many rows).
QCborMap applyDeltas(AccountDb &db, const PostingRegistry &postings, QByteArrayView params);

} // namespace module
