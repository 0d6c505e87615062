#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace shell {

// A small INI file as the client's settings files are written: "[section]" lines and
// "name=value" lines, sections and names compared without regard to case, values trimmed.
// Reading goes to the file every time; writing changes only the line it concerns and keeps every
// other line (comments, unknown keys, line ends, the file's encoding: UTF-8, or GBK when the file
// is not valid UTF-8). A failed write throws common::Error with the file system's text.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    bool exists() const;

    QString readString(const QString &section, const QString &key, const QString &fallback = QString()) const;
    void writeString(const QString &section, const QString &key, const QString &value);

    // The value of the first line whose name is `name`, in any section or before the first one.
    std::optional<QString> firstValue(const QString &name) const;
    // Drops every line named `name` that is not in `section`.
    void removeKeyOutside(const QString &section, const QString &name);

private:
    struct Content {
        QStringList lines;
        bool crlf = false;
        bool gbk = false;
    };
    Content load() const;
    void save(const Content &c) const;

    QString m_path;
};

} // namespace shell
