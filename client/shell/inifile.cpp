/*
 * Reads and edits a settings file as a list of lines, without building a tree of its sections.
 * Lookups and changes start from a fresh load, which also notes line ends and encoding in Content,
 * and a change ends in save, which writes all the lines back in that form. sectionOf and
 * splitEntry sort the lines into headers, entries and the rest.
 */
#include "client/shell/inifile.h"

#include "common/error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace shell {

namespace {

// The section a "[name]" line opens, or nothing.
std::optional<QString> sectionOf(const QString &line)
{
    // "[ Db ]" opens "Db"; "[]" opens a section with an empty name, which differs from the nullopt
    // of an ordinary line.
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']'))
        return t.mid(1, t.size() - 2).trimmed();
    return std::nullopt;
}

// Name and value of a "name=value" line.
bool splitEntry(const QString &line, QString *name, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#') || t.startsWith(u'['))
        return false;
    // The first "=" separates, so "dsn=a=b" gives "dsn" and "a=b". A line without "=" or starting
    // with it is no entry, and name and value are then left untouched.
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return false;
    *name = t.left(eq).trimmed();
    *value = t.mid(eq + 1).trimmed();
    return true;
}

bool same(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{ }

bool IniFile::exists() const { return QFileInfo::exists(m_path); }

IniFile::Content IniFile::load() const
{
    Content c;
    QFile f(m_path);
    // A missing file reads as no lines, so lookups give their fallback and a first write creates
    // the file as UTF-8 with "\n".
    if (!f.exists())
        return c;
    if (!f.open(QIODevice::ReadOnly))
        throw common::Error(f.errorString());
    const QByteArray bytes = f.readAll();
    // UTF-8 is tried first because its byte rules are strict and GBK text with Chinese in it
    // rarely meets them. Plain ASCII counts as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder gbk("GBK");
        if (gbk.isValid()) {
            text = gbk.decode(bytes);
            c.gbk = true;
        }
    }
    // A byte-order mark left in place would become part of the first line and hide a section
    // header there.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    c.crlf = text.contains(QStringLiteral("\r\n"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    c.lines = text.split(u'\n');
    // The last line break yields an empty final element. save puts a break after each line, so
    // keeping the element would add a blank line at every write.
    if (!c.lines.isEmpty() && c.lines.last().isEmpty())
        c.lines.removeLast();
    return c;
}

void IniFile::save(const Content &c) const
{
    const QString eol = c.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const QString &l : c.lines)
        text += l + eol;
    QByteArray bytes;
    if (c.gbk) {
        QStringEncoder gbk("GBK");
        bytes = gbk.encode(text);
    } else {
        bytes = text.toUtf8();
    }
    QSaveFile f(m_path);
    // QSaveFile renames over the file; a folder that denies that still lets us write in place.
    f.setDirectWriteFallback(true);
    // The new content takes the file's place only at commit; an earlier failure leaves the old
    // file, except when the direct-write fallback is in use.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw common::Error(f.errorString());
}

QString IniFile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const Content c = load();
    bool inSection = false;
    for (const QString &line : c.lines) {
        if (const auto s = sectionOf(line)) {
            inSection = same(*s, section);
            continue;
        }
        QString name, value;
        // The first match wins. An entry with an empty value returns that empty text and not the
        // fallback.
        if (inSection && splitEntry(line, &name, &value) && same(name, key))
            return value;
    }
    return fallback;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Content c = load();
    const QString entry = key + u'=' + value;
    int sectionLine = -1, lastInSection = -1;
    bool inSection = false;
    for (int i = 0; i < c.lines.size(); ++i) {
        if (const auto s = sectionOf(c.lines[i])) {
            // The search ends with the first section of that name. A new entry is put there, where
            // readString meets it first.
            if (inSection)
                break;
            inSection = same(*s, section);
            if (inSection)
                lastInSection = sectionLine = i;
            continue;
        }
        if (!inSection)
            continue;
        QString name, old;
        if (splitEntry(c.lines[i], &name, &old) && same(name, key)) {
            // The name keeps the spelling it has in the file; only the value changes.
            c.lines[i] = name + u'=' + value;
            save(c);
            return;
        }
        // Trailing blank lines do not count, so a new entry joins the others. For "[A]", "x=1",
        // "", "[B]" a new key of A is inserted at index 2, before the blank line.
        if (!c.lines[i].trimmed().isEmpty())
            lastInSection = i;
    }
    if (sectionLine < 0) {
        // A blank line sets the new section off from what stands before it.
        if (!c.lines.isEmpty() && !c.lines.last().trimmed().isEmpty())
            c.lines.append(QString());
        c.lines.append(u'[' + section + u']');
        c.lines.append(entry);
    } else {
        c.lines.insert(lastInSection + 1, entry);
    }
    save(c);
}

std::optional<QString> IniFile::firstValue(const QString &name) const
{
    for (const QString &line : load().lines) {
        QString n, v;
        if (splitEntry(line, &n, &v) && same(n, name))
            return v;
    }
    return std::nullopt;
}

void IniFile::removeKeyOutside(const QString &section, const QString &name)
{
    Content c = load();
    bool inSection = false, changed = false;
    for (int i = 0; i < c.lines.size();) {
        if (const auto s = sectionOf(c.lines[i])) {
            inSection = same(*s, section);
            ++i;
            continue;
        }
        QString n, v;
        if (!inSection && splitEntry(c.lines[i], &n, &v) && same(n, name)) {
            // The next line moves into position i, so i must not advance here.
            c.lines.removeAt(i);
            changed = true;
            continue;
        }
        ++i;
    }
    // Without a match the file is not rewritten.
    if (!changed)
        return;
    // Removing entries above the first section can leave blank lines at the top.
    while (!c.lines.isEmpty() && c.lines.first().trimmed().isEmpty())
        c.lines.removeFirst();
    save(c);
}

} // namespace shell
