#pragma once

#include <QtGlobal>

namespace module {

// What one client may take of the server. Each is a setting (README, "The server"); the defaults
// fit a company's clients on a LAN and keep a hostile one from starving the others.
struct ServerLimits {
    // Connections in all and from one address; each holds a thread, a socket and database files.
    // When all are taken, a new connection pushes out the oldest one that has not logged in.
    int maxConnections = 256;
    int maxConnectionsPerAddress = 32;
    // A connection must log in (or attach, for reports) within this time; a logged-in one that
    // sends nothing for the idle time is closed. Only complete messages count as activity.
    int loginTimeoutMs = 300 * 1000;
    int idleTimeoutMs = 8 * 3600 * 1000;
    // The largest message before and after login, and the requests waiting on one connection.
    qint64 maxMessageBytesBeforeLogin = 64 * 1024;
    qint64 maxMessageBytes = 64 * 1024 * 1024;
    int maxQueuedRequests = 64;
    // Replies a client has not read yet; past this the connection is closed.
    qint64 maxUnsentBytes = 256 * 1024 * 1024;
    // How long the statements of one call may run; 0: no limit.
    int statementTimeoutMs = 60 * 1000;
    // Rows a connection holds in memory for its open cursors, and how many cursors it may keep
    // open (each holds an engine statement, rows read ahead and fields however few the rows are).
    qint64 maxBufferedRowBytes = 256 * 1024 * 1024;
    int maxOpenCursors = 1000;
    // Nesting of one statement's expressions, sub-queries and joins.
    int maxExpressionDepth = 256;
    // Memory of the shared translation cache.
    qint64 translationCacheBytes = 32 * 1024 * 1024;
    // How much of each SQLite account set is read through a memory map: the clients of one account
    // set share the system's cached pages instead of each copying them into its own cache. Off
    // unless set: many clients posting to one account set at once lose more to the map's page
    // faults than reads gain.
    qint64 memoryMapBytes = 0;
    // Characters of one statement shown in the statement log (the rest is cut, its length noted).
    int logStatementChars = 2000;
    // The delay before a login answer after failures (doubling from the first, up to the most),
    // counted per user and per address across connections.
    int loginDelayMs = 250;
    int maxLoginDelayMs = 5000;
};

} // namespace module
