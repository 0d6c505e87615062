/*
 * Turns one command line into a finished file or an item import, in two phases. The first reads
 * the arguments into a Job, a closure that already holds the checked dates, output file and
 * catalogue entry. The second logs in and runs that closure, which asks for the user's right
 * before it builds a table or reads an import file. Errors travel as exceptions up to run(), which
 * alone turns them into a message and an exit code. Whatever needs the server's date therefore
 * belongs inside a closure, and whatever can be judged from the arguments belongs before it.
 */
#include "client/batch/batchcommand.h"

#include "client/basedata/itemimport.h"
#include "client/batch/batchfailure.h"
#include "client/batch/batchsession.h"
#include "client/batch/batchtables.h"
#include "client/catalogue/windowkind.h"
#include "client/data/remoteconnection.h"
#include "client/reports/registerquery.h"
#include "client/reports/reportdefinitions.h"
#include "client/shell/clientpaths.h"
#include "client/shell/inifile.h"
#include "client/shell/registerrange.h"
#include "client/shell/sysconfig.h"
#include "client/tables/tablereader.h"
#include "client/tables/tablewriter.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <memory>

namespace batch {

namespace {

using catalogue::Family;
using catalogue::WindowKind;

// Printed by --help ahead of the generated option list. It restates rules that are enforced
// further down, such as the two file suffixes, the order of the settings' sources and the exit
// codes, so a change there has to be repeated here.
const QString kSummary =
    QStringLiteral(R"(veltor-cli: reports, registers, lists and imports without the desktop.

  veltor-cli report MENU [--from DATE] [--to DATE] [--cond NAME=VALUE ...] --out FILE.csv|FILE.xlsx
  veltor-cli register MENU [--from DATE --to DATE | --all-dates] --out FILE.csv|FILE.xlsx
  veltor-cli list MENU --out FILE.csv|FILE.xlsx
  veltor-cli import items FILE.xlsx|FILE.csv [--update]

MENU is the name of the menu item (mnuBbYfkZb), or for a report its class (TFrmRptYfkZb); a detail
ledger goes by its class (TfrmArapSalmx) with --cond ID=N for one partner, account or category.
Conditions name a report's drop-down (CombVendor, or its caption: 供应商). Dates are YYYY-MM-DD; a
report runs from the first of the server's month to the server's date unless told otherwise, a
register over the desktop's default range. CSV files are UTF-8 with a byte-order mark unless
--encoding gbk; numbers are written plain, dates ISO.

The server, account set and user come from the options, else from VELTOR_HOST, VELTOR_PORT,
VELTOR_ACCOUNT and VELTOR_USER, else from SysConfig.ini (HostName, Port, Account, User) where the
desktop client finds it (--config-dir, VELTOR_CLIENT_DIR, or its settings folder). The password
comes from --password-file, from --password-stdin, or from VELTOR_PASSWORD; it is never an
option's value.

Exit codes: 0 done, 1 refused (rights, a wrong password, bad rows; the reason on stderr), 2 usage,
3 the server cannot be reached.)");

// Callers rely on this not returning: kindOf(), for one, dereferences its pointer right after the
// check that calls it. The exception ends in run() as exit code 2.
[[noreturn]] void usage(const QString &message) { throw BatchFailure(Usage, message); }

// The first source that has a value wins: option, environment, then SysConfig.ini. An option given
// with an empty value still wins, while an empty environment variable counts as unset. Only the
// ini value is trimmed.
QString firstOf(const QCommandLineParser &p, const QString &option, const char *env, const QString &iniKey)
{
    if (p.isSet(option))
        return p.value(option);
    if (const QString v = qEnvironmentVariable(env); !v.isEmpty())
        return v;
    // Host and port pass no ini key, because connectionSettings() takes the address from SysConfig
    // as a whole.
    if (iniKey.isEmpty())
        return {};
    return shell::IniFile(shell::SysConfig().readPath()).firstValue(iniKey).value_or(QString()).trimmed();
}

ConnectionSettings connectionSettings(const QCommandLineParser &p)
{
    ConnectionSettings s;
    try {
        const QString port = firstOf(p, QStringLiteral("port"), "VELTOR_PORT", {});
        const QString host = firstOf(p, QStringLiteral("host"), "VELTOR_HOST", {});
        shell::ServerAddress a;
        // A host from the option or environment leaves the ini address out altogether, its port
        // included. With the ini address, a separately given port replaces only the port. With
        // neither, the default host of ConnectionSettings is used.
        if (!host.isEmpty())
            a = shell::SysConfig::parseAddress(host, port);
        else if (shell::SysConfig config; config.exists()) {
            a = config.serverAddress();
            // The port text goes through parseAddress() so that it meets the same check as one
            // given together with a host.
            if (!port.isEmpty())
                a.port = shell::SysConfig::parseAddress(a.host, port).port;
        } else
            a = shell::SysConfig::parseAddress(s.host, port);
        s.host = a.host;
        s.port = a.port;
    } catch (const common::Error &e) { // a port that is none
        // Rethrown as a usage error; left as a plain common::Error it would reach run() before any
        // session exists and end with exit code 1 instead of 2.
        usage(e.message());
    }
    s.account = firstOf(p, QStringLiteral("account"), "VELTOR_ACCOUNT", QStringLiteral("Account"));
    s.user = firstOf(p, QStringLiteral("user"), "VELTOR_USER", QStringLiteral("User"));
    if (s.account.isEmpty())
        usage(QStringLiteral("no account set: give --account, VELTOR_ACCOUNT or Account= in SysConfig.ini"));
    if (s.user.isEmpty())
        usage(QStringLiteral("no user: give --user, VELTOR_USER or User= in SysConfig.ini"));
    // The sources exclude each other in this order: a password file wins over stdin, and the
    // environment is looked at only when neither option is set.
    if (p.isSet(QStringLiteral("password-file"))) {
        QFile f(p.value(QStringLiteral("password-file")));
        if (!f.open(QIODevice::ReadOnly))
            usage(QStringLiteral("%1: %2").arg(f.fileName(), f.errorString()));
        // Only the line end is removed, as LF or CRLF, so that blanks belonging to the password
        // survive.
        s.password = QString::fromUtf8(f.readLine()).remove(u'\n').remove(u'\r');
    } else if (p.isSet(QStringLiteral("password-stdin"))) {
        QFile in;
        if (in.open(stdin, QIODevice::ReadOnly))
            s.password = QString::fromUtf8(in.readLine()).remove(u'\n').remove(u'\r');
    } else {
        s.password = qEnvironmentVariable("VELTOR_PASSWORD");
    }
    return s;
}

// A null date means the option was not given, and callers test isValid() to choose their default.
// A text that is no date, such as 2024-02-30, must not come back as null, or it would silently
// turn into that default.
QDate dateOption(const QCommandLineParser &p, const QString &name)
{
    if (!p.isSet(name))
        return {};
    const QDate d = QDate::fromString(p.value(name), Qt::ISODate);
    if (!d.isValid())
        usage(QStringLiteral("--%1: not a date (YYYY-MM-DD): %2").arg(name, p.value(name)));
    return d;
}

// What the command writes, found out before connecting: the file and a way to make its table.
struct Output {
    QString file;
    bool xlsx = false;
    // Used for CSV only; a workbook is written without it.
    tables::TextEncoding encoding = tables::TextEncoding::Utf8Bom;
};

Output outputOf(const QCommandLineParser &p)
{
    Output o;
    if (!p.isSet(QStringLiteral("out")))
        usage(QStringLiteral("--out FILE is missing"));
    o.file = p.value(QStringLiteral("out"));
    // Lower-cased, so Report.XLSX is accepted as a workbook. Only the text after the last dot
    // counts: a.b.csv is a CSV file.
    const QString suffix = QFileInfo(o.file).suffix().toLower();
    if (suffix == u"xlsx")
        o.xlsx = true;
    else if (suffix != u"csv")
        usage(QStringLiteral("--out: the file must end in .csv or .xlsx: %1").arg(o.file));
    // An unset option reads as empty and keeps the default, UTF-8 with a byte-order mark. The name
    // is checked even when the output is a workbook.
    const QString encoding = p.value(QStringLiteral("encoding")).toLower();
    if (encoding == u"gbk")
        o.encoding = tables::TextEncoding::Gbk;
    else if (!encoding.isEmpty() && encoding != u"utf8" && encoding != u"utf-8")
        usage(QStringLiteral("--encoding: utf8 or gbk, not %1").arg(encoding));
    return o;
}

void write(const tables::Table &t, const Output &o)
{
    if (o.xlsx)
        tables::writeXlsx(t, o.file);
    else
        tables::writeCsv(t, o.file, o.encoding);
}

// The condition texts by control name; a name may be the caption without its colon and spaces.
QHash<QString, QString> conditionsOf(const QStringList &given, const reports::ReportDefinition &report)
{
    QHash<QString, QString> out;
    for (const QString &g : given) {
        // The first equals sign splits the text, so CombVendor=A=B gives the value A=B. Position 0
        // would mean an empty name and is refused like a missing sign.
        const qsizetype eq = g.indexOf(u'=');
        if (eq <= 0)
            usage(QStringLiteral("--cond NAME=VALUE, not %1").arg(g));
        const QString name = g.left(eq).trimmed();
        const reports::ConditionControl *found = nullptr;
        QStringList known;
        // The loop runs through all controls without stopping, since the refusal below lists every
        // name the report knows. Control names match in any case, captions only exactly: a label
        // 供应商： is found as 供应商.
        for (const reports::ConditionControl &c : report.conditions) {
            QString caption = c.label;
            caption.remove(u'：').remove(u':').remove(u' ');
            known << c.name + QStringLiteral(" (") + caption + u')';
            if (name.compare(c.name, Qt::CaseInsensitive) == 0 || name == caption)
                found = &c;
        }
        if (!found)
            usage(QStringLiteral("“%1” has no condition %2; it has: %3")
                      .arg(report.caption, name,
                           known.isEmpty() ? QStringLiteral("none") : known.join(QStringLiteral(", "))));
        // Keyed by the control's own name, however the user wrote it. A condition given twice for
        // one control keeps the last value.
        out.insert(found->name, g.mid(eq + 1));
    }
    return out;
}

// The menu items of a kind's right: its own, or those of every kind of the class.
QStringList menusOfClass(QStringView className, Family family)
{
    QStringList menus;
    for (const WindowKind &k : catalogue::windowKinds())
        if (k.family == family && k.className == className && !k.rightsName().isEmpty())
            menus << k.rightsName();
    return menus;
}

// Looks the name up as a menu item first and as a class second, then insists on one of the
// families the command can handle. The result refers to the catalogue's own entry, and the jobs
// keep that reference until they run.
const WindowKind &kindOf(const QString &name, std::initializer_list<Family> families, const char *what)
{
    const WindowKind *kind = catalogue::kindByMenu(name);
    if (!kind)
        kind = catalogue::kindByClass(name);
    if (!kind || std::find(families.begin(), families.end(), kind->family) == families.end())
        usage(QStringLiteral("no %1 %2").arg(QLatin1String(what), name));
    if (kind->planned)
        usage(QStringLiteral("“%1”此功能尚未提供，将在以后的版本中提供。").arg(kind->caption.trimmed()));
    return *kind;
}

using Job = std::function<void(BatchSession &, QTextStream &out)>;

// The name is tried as a ledger class, then as a report's menu item, then as a report's class. The
// ledger comes first because its conditions follow other rules: only ID=N, not the drop-downs of a
// report.
Job reportJob(const QCommandLineParser &p, const QString &name)
{
    const Output output = outputOf(p);
    QDate from = dateOption(p, QStringLiteral("from")), to = dateOption(p, QStringLiteral("to"));
    const QStringList conditions = p.values(QStringLiteral("cond"));
    // A ledger, by its class: the report menus that open it hold its right.
    if (const reports::LedgerDefinition *ledger = reports::ledgerDefinition(name)) {
        qint64 id = 0;
        for (const QString &c : conditions) {
            // Stays false for a condition that does not start with ID= as well as for one whose
            // number does not parse, so a single test refuses both. ID=12 gives 12; of several,
            // the last counts.
            bool ok = false;
            if (c.startsWith(QStringLiteral("ID="), Qt::CaseInsensitive))
                id = c.mid(3).toLongLong(&ok);
            if (!ok)
                usage(QStringLiteral("“%1” takes only --cond ID=N, not %2").arg(ledger->caption, c));
        }
        QStringList menus;
        for (const reports::ReportDefinition *r : reports::reportsOpening(name))
            menus << menusOfClass(r->className, Family::Report);
        // The server's date is known only after login, so the defaults are worked out here. Each
        // end is filled in by itself: with a server date of 2024-03-15, no options give 2024-03-01
        // to 2024-03-15, and --from 2024-01-10 alone gives 2024-01-10 to 2024-03-15.
        return [=](BatchSession &session, QTextStream &) {
            session.requireRight(menus, ledger->caption);
            const QDate today = QDate::fromString(session.connection().serverDate(), Qt::ISODate);
            write(batch::ledgerTable(*ledger, id,
                                     from.isValid() ? from : QDate(today.year(), today.month(), 1),
                                     to.isValid() ? to : today),
                  output);
        };
    }
    QStringList menus;
    const reports::ReportDefinition *report = nullptr;
    if (const WindowKind *kind = catalogue::kindByMenu(name); kind && kind->family == Family::Report) {
        report = reports::reportDefinition(kind->className);
        if (!report)
            usage(QStringLiteral("“%1”此功能尚未提供，将在以后的版本中提供。").arg(kind->caption.trimmed()));
        // A menu name asks for that item's right alone, whereas a class name collects the rights
        // of all the menu items that open the report.
        menus << kind->rightsName();
    } else if ((report = reports::reportDefinition(name))) {
        menus = menusOfClass(name, Family::Report);
    } else {
        usage(QStringLiteral("no report %1").arg(name));
    }
    const QHash<QString, QString> byControl = conditionsOf(conditions, *report);
    // The closure copies the pointer, not the definition behind it, so the definition has to stay
    // in place until the job has run.
    return [=](BatchSession &session, QTextStream &) {
        session.requireRight(menus, report->caption);
        const QDate today = QDate::fromString(session.connection().serverDate(), Qt::ISODate);
        const reports::ReportInput input =
            reports::makeReportInput(from.isValid() ? from : QDate(today.year(), today.month(), 1),
                                     to.isValid() ? to : today, byControl, reports::companyAuditLevels());
        write(batch::reportTable(*report, input), output);
    };
}

Job registerJob(const QCommandLineParser &p, const QString &name)
{
    const WindowKind &kind = kindOf(name, {Family::Register}, "register");
    const Output output = outputOf(p);
    const QDate from = dateOption(p, QStringLiteral("from")), to = dateOption(p, QStringLiteral("to"));
    const bool allDates = p.isSet(QStringLiteral("all-dates"));
    if (allDates && (from.isValid() || to.isValid()))
        usage(QStringLiteral("--all-dates goes without --from and --to"));
    // Half a range is refused here, unlike in a report, so the job below can test one date and
    // know about both.
    if (from.isValid() != to.isValid())
        usage(QStringLiteral("a register takes both --from and --to"));
    // The kind is captured by reference to avoid copying it; it refers to the catalogue's entry,
    // not to a local of this function.
    return [=, &kind](BatchSession &session, QTextStream &) {
        session.requireRight({kind.rightsName()}, kind.caption);
        reports::RegisterQuery q;
        if (allDates) {
            q.dated = false;
        } else if (from.isValid()) {
            q.from = from;
            q.to = to;
        } else {
            const shell::RegisterRange range = shell::defaultRegisterRange(
                QDate::fromString(session.connection().serverDate(), Qt::ISODate));
            // The default range may itself be unfiltered, in which case the register covers every
            // date just as with --all-dates.
            q.dated = range.filtered;
            q.from = range.from;
            q.to = range.to;
        }
        write(batch::registerTable(kind, q), output);
    };
}

Job listJob(const QCommandLineParser &p, const QString &name)
{
    const WindowKind &kind =
        kindOf(name, {Family::List, Family::CategorisedList, Family::TreeList}, "base-data list");
    const Output output = outputOf(p);
    return [=, &kind](BatchSession &session, QTextStream &) {
        session.requireRight({kind.rightsName()}, kind.caption);
        write(batch::listTable(kind), output);
    };
}

Job importJob(const QCommandLineParser &p, const QStringList &args)
{
    // The command word itself is counted, so three words are import, items and the file.
    if (args.size() != 3 || args[1] != u"items")
        usage(QStringLiteral("import items FILE.xlsx|FILE.csv [--update]"));
    const QString file = args[2];
    const bool update = p.isSet(QStringLiteral("update"));
    if (!QFileInfo::exists(file))
        usage(QStringLiteral("%1: no such file").arg(file));
    // The file's existence was checked before login, but it is read only after the right is
    // granted, so an unreadable content shows up here.
    return [=](BatchSession &session, QTextStream &out) {
        const WindowKind *items = catalogue::kindByClass(u"TfrmHp");
        session.requireRight({items->rightsName()}, items->caption);
        basedata::ItemImport import(tables::readTableFile(file));
        QList<basedata::ImportProblem> problems = import.check(
            update ? basedata::ItemImport::Existing::Update : basedata::ItemImport::Existing::Refuse);
        basedata::ItemImport::Result written;
        // Writing starts only when the check found no problem at all. Rows that write() refuses
        // then go through the same report as those of the check.
        if (problems.isEmpty()) {
            written = import.write();
            problems = written.refused;
        }
        if (!problems.isEmpty()) {
            QStringList lines;
            // Column and reason go into one arg() call, so a percent sign with a digit inside a
            // column's name is not taken for a placeholder.
            for (const basedata::ImportProblem &x : std::as_const(problems))
                lines << (x.column.isEmpty()
                              ? QStringLiteral("第 %1 行：%2").arg(x.row).arg(x.reason)
                              : QStringLiteral("第 %1 行，%2：%3").arg(x.row).arg(x.column, x.reason));
            // This line tells the user that nothing was stored, also after a refusal by write(),
            // so it depends on write() keeping no rows when it refuses some. The hint about
            // --update appears only when it was not given.
            lines << (update ? QStringLiteral("没有导入任何货品。")
                             : QStringLiteral("没有导入任何货品。（已有的货品要更新时，加 --update）"));
            throw BatchFailure(Refused, lines.join(u'\n'));
        }
        out << QStringLiteral("新增 %1 个货品，更新 %2 个货品。").arg(written.inserted).arg(written.updated)
            << Qt::endl;
    };
}

} // namespace

int BatchCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser p;
    p.setApplicationDescription(kSummary);
    // Lets a single dash introduce a long name: -out is read as --out, not as the letters o, u and
    // t.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("This text."));
    p.addOption(help);
    p.addOptions({
        {QStringLiteral("host"), QStringLiteral("Server host, or host:port."), QStringLiteral("host")},
        {QStringLiteral("port"), QStringLiteral("Server port (default 2110)."), QStringLiteral("port")},
        {QStringLiteral("account"), QStringLiteral("Account set code."), QStringLiteral("code")},
        {QStringLiteral("user"), QStringLiteral("User code."), QStringLiteral("code")},
        {QStringLiteral("password-file"), QStringLiteral("Read the password from the file's first line."),
         QStringLiteral("file")},
        {QStringLiteral("password-stdin"), QStringLiteral("Read the password from the first line of stdin.")},
        {QStringLiteral("config-dir"), QStringLiteral("Folder of SysConfig.ini and System/."),
         QStringLiteral("dir")},
        {QStringLiteral("from"), QStringLiteral("First date, YYYY-MM-DD."), QStringLiteral("date")},
        {QStringLiteral("to"), QStringLiteral("Last date, YYYY-MM-DD."), QStringLiteral("date")},
        {QStringLiteral("all-dates"), QStringLiteral("A register of every date.")},
        {QStringLiteral("cond"), QStringLiteral("A report condition; may be repeated."),
         QStringLiteral("NAME=VALUE")},
        {QStringLiteral("out"), QStringLiteral("The file to write: .csv or .xlsx."), QStringLiteral("file")},
        {QStringLiteral("encoding"), QStringLiteral("CSV encoding: utf8 (with BOM, default) or gbk."),
         QStringLiteral("name")},
        {QStringLiteral("update"), QStringLiteral("Import: change items whose codes exist already.")},
    });
    // Feeds the help text only; the parser does not check the words, which is done further down.
    p.addPositionalArgument(QStringLiteral("command"), QStringLiteral("report, register, list or import"));

    // Declared outside the try block so that the last handler can still ask whether the connection
    // holds.
    std::unique_ptr<BatchSession> session;
    try {
        // parse() hands errors back, whereas process() would print them and end the program,
        // bypassing the streams and exit codes of this function.
        if (!p.parse(arguments))
            usage(p.errorText());
        if (p.isSet(help)) {
            out << p.helpText();
            return Success;
        }
        // Has to come before connectionSettings(), which looks for SysConfig.ini through the
        // client's paths.
        if (p.isSet(QStringLiteral("config-dir")))
            shell::ClientPaths::setBaseDir(p.value(QStringLiteral("config-dir")));
        const QStringList args = p.positionalArguments();
        if (args.isEmpty())
            usage(QStringLiteral("no command: report, register, list or import (--help)"));
        const QString &command = args.first();
        Job job;
        if (command == u"import") {
            job = importJob(p, args);
        } else {
            if (args.size() != 2)
                usage(QStringLiteral("%1 MENU --out FILE (--help)").arg(command));
            if (command == u"report")
                job = reportJob(p, args[1]);
            else if (command == u"register")
                job = registerJob(p, args[1]);
            else if (command == u"list")
                job = listJob(p, args[1]);
            else
                usage(QStringLiteral("no command %1: report, register, list or import").arg(command));
        }
        // Read after the job is built, so that a mistake in the command is reported before a
        // password is taken from stdin.
        const ConnectionSettings settings = connectionSettings(p);
        session = std::make_unique<BatchSession>();
        session->open(settings);
        job(*session, out);
        return Success;
    } catch (const BatchFailure &f) {
        // This handler must stay ahead of the one for common::Error, the base class, which would
        // otherwise catch the failure and lose its exit code.
        err << f.message() << Qt::endl;
        return f.exitCode();
    } catch (const common::Error &e) {
        // With no session yet, or one still connected, the code is 1; a session that is not
        // connected gives 3.
        err << e.message() << Qt::endl;
        // A call that found the connection gone could not be answered; anything else was refused.
        return session && !session->connection().isConnected() ? Connection : Refused;
    }
}

} // namespace batch
