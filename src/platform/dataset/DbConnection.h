#pragma once

#include "platform/dataset/FieldKind.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <memory>

// The kind of database behind a connection.
enum class DatabaseKind {
    SQLite,    // the file database
    SqlServer, // through ODBC and FreeTDS
};

struct ConnectionSettings {
    DatabaseKind kind = DatabaseKind::SQLite;
    QString databaseFile; // SQLite: the file
    QString server;       // SQL Server
    QString databaseName; // SQL Server
    QString userName;     // SQL Server
    QString password;     // SQL Server; never logged
    int busyTimeoutMs = 5000;
};

struct ColumnInfo {
    QString name;
    ColumnType type;
    bool primaryKey = false;
};

struct TableInfo {
    QString name;
    bool isView = false;
    QVector<ColumnInfo> columns;
    QStringList keyColumns;
    QString autoIncColumn;

    const ColumnInfo *column(const QString &name) const;
};

// One database connection of one thread. A worker thread makes its own with
// cloneForThread() inside that thread; a QSqlDatabase is never shared.
class DbConnection
{
  public:
    DbConnection();
    explicit DbConnection(const ConnectionSettings &settings);
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    void setSettings(const ConnectionSettings &settings);
    const ConnectionSettings &settings() const { return m_settings; }
    DatabaseKind kind() const { return m_settings.kind; }

    // Opens the database; throws DatabaseError with the reason when it cannot.
    // The file database is opened read-write only: a missing file fails and is
    // never created.
    void open();
    void close();
    bool isOpen() const;

    // A new connection with the same settings, for the calling thread.
    std::unique_ptr<DbConnection> cloneForThread() const;

    QSqlDatabase database() const;
    QString connectionName() const { return m_name; }

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }

    // Executes one statement without parameters; throws DatabaseError.
    void execute(const QString &sql);
    // Executes one statement with a value bound to each of its :Name
    // placeholders (a name may stand at several places); throws DatabaseError
    // when it fails or a placeholder has no value. The executed statement is
    // returned for its rows (read with nextRow) or its numRowsAffected().
    QSqlQuery exec(const QString &sql, const QVariantMap &params);

    // The declared columns and keys of a table or view; null when unknown.
    // The layout is read at the first use; a read of it that fails part-way
    // throws ReadError here and in columnType.
    const TableInfo *tableInfo(const QString &table) const;
    // The declared type of a column of any table or view, preferring the
    // given table; kind Unknown when no table has the column.
    ColumnType columnType(const QString &column, const QString &preferredTable = {}) const;
    void forgetLayout();

  private:
    void loadLayout() const;
    void loadSqliteLayout() const;
    void loadSqlServerLayout() const;
    QString sqliteUri() const;

    ConnectionSettings m_settings;
    QString m_name;
    int m_transactionDepth = 0;
    bool m_rollbackOnly = false;
    mutable bool m_layoutLoaded = false;
    mutable QHash<QString, TableInfo> m_tables; // by lower-case name
    mutable QHash<QString, ColumnType> m_anyColumn;
};

// Runs a block of writes as one transaction: commits in commit(), rolls back
// when destroyed without it. Nested guards join the outer transaction.
class TransactionGuard
{
  public:
    explicit TransactionGuard(DbConnection &connection);
    ~TransactionGuard();
    void commit();

  private:
    DbConnection &m_connection;
    bool m_done = false;
};
