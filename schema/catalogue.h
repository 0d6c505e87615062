#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <span>

// The layout of an account set and of the system database: every table, column and served
// dataset with its read statement, write flags, captions and display formats.
namespace schema {

enum class FieldType : quint8 {
    Integer,
    SmallInt,
    Float,
    Decimal,
    Text,
    Date,
    DateTime,
    Boolean,
    Memo,
    Blob
};

// Write flags of a dataset column: W written; WM written and used to find the row on update and
// delete; WMK as WM and the key of the dataset; R never written.
enum class WriteFlag : quint8 { W, WM, WMK, R };

// How an update or delete finds its row: by all WM/WMK columns (Default), by the key and the
// changed columns (KeyAndChanged), or by the key columns only (KeyOnly).
enum class RowMatch : quint8 { Default, KeyAndChanged, KeyOnly };

// What unique index a table carries: Base and Header on ID (Header also on its bill number among
// documents with a positive ID), Line on (ZBID, HH), Stock on (HPID, CKID), Plain none.
enum class TableRole : quint8 { Plain, Base, Header, Line, Stock };

namespace ColumnAttr {
constexpr quint8 Wide = 1, Fixed = 2, Stored = 4;
// A password column: the server keeps a salted hash in it, checks the plain text's size itself,
// and never lets a client read or write it directly.
constexpr quint8 Secret = 8;
} // namespace ColumnAttr

struct Column {
    const char *name;
    FieldType type;
    qint16 size; // characters of a text column; 0 for other types
    WriteFlag flag;
    quint8 attrs;        // ColumnAttr bits
    const char *caption; // "" when the column has no caption
    const char *format;  // display format such as "#,0.00"; "" when none

    QString qname() const { return QString::fromLatin1(name); }
    QString qcaption() const { return QString::fromUtf8(caption); }
    QString qformat() const { return QString::fromUtf8(format); }
    // A column of the written table; false for joined and computed columns of a read statement.
    bool stored() const { return attrs & ColumnAttr::Stored; }
    bool wide() const { return attrs & ColumnAttr::Wide; }
    bool fixed() const { return attrs & ColumnAttr::Fixed; }
    bool secret() const { return attrs & ColumnAttr::Secret; }
    bool written() const { return flag != WriteFlag::R && stored(); }
    bool matches() const { return flag == WriteFlag::WM || flag == WriteFlag::WMK; }
    bool isKey() const { return flag == WriteFlag::WMK; }
    bool isNumeric() const;
    bool isText() const { return type == FieldType::Text || type == FieldType::Memo; }
    bool isDate() const { return type == FieldType::Date || type == FieldType::DateTime; }
    // Memo and blob values are not sent with rows and never used to find a row.
    bool isLong() const { return type == FieldType::Memo || type == FieldType::Blob; }
};

struct Dataset;

struct Table {
    QString name;
    TableRole role = TableRole::Plain;
    QList<const Column *> columns;  // stored columns in table order
    QString uniqueCode;             // a code column with a unique index of its own, if any
    const Dataset *owner = nullptr; // the dataset that defines the table; null for tables only
                                    // client statements reach

    const Column *column(QStringView name) const; // case-insensitive
    bool hasColumn(QStringView name) const { return column(name) != nullptr; }
};

struct Dataset {
    const char *name;
    const char *provider;
    const char *table; // the written table: the first table after FROM in the read statement
    const char *readSql;
    std::span<const Column> columns;
    RowMatch match;
    bool readOnly; // picker views over another dataset's table; never written

    QString qname() const { return QString::fromLatin1(name); }
    QString qprovider() const { return QString::fromLatin1(provider); }
    QString qtable() const { return QString::fromLatin1(table); }
    QString qreadSql() const { return QString::fromUtf8(readSql); }
    const Column *column(QStringView name) const; // case-insensitive
};

class Catalogue
{
public:
    static const Catalogue &instance();

    const QList<Table> &tables() const { return m_tables; }
    const QList<Table> &systemTables() const { return m_systemTables; }
    std::span<const Dataset> datasets() const;       // datasets of an account set
    std::span<const Dataset> systemDatasets() const; // datasets of the system database
    bool isSystemDataset(const Dataset *d) const;

    // Lookups ignore case, as the database does.
    const Table *table(QStringView name) const;
    const Table *systemTable(QStringView name) const;
    const Dataset *dataset(QStringView name) const;
    const Dataset *datasetByProvider(QStringView provider) const; // system datasets included

private:
    Catalogue();
    QList<Table> m_tables;
    QList<Table> m_systemTables;
};

QString fieldTypeName(FieldType type);

} // namespace schema
