/*
 * Holds one named Qt connection to SQLite or SQL Server and runs statements, transactions and
 * layout lookups on it. open begins by closing and forgetting what was known of the former
 * database; tables and columns are read at the first lookup and then kept. Nested transactions
 * share a single one in the database: m_transactionDepth counts the levels, and m_rollbackOnly
 * remembers that an inner level was rolled back. TransactionGuard ties one level to a scope.
 */
#include "platform/dataset/DbConnection.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/SqlParameters.h"
#include "platform/dataset/SqlRows.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>

namespace
{

QString newConnectionName()
{
    // Qt registers connections by name, and adding a name again would replace the first
    // connection. The counter is atomic because worker threads create connections too.
    static QAtomicInt counter;
    return QStringLiteral("vorn-connection-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

QString odbcBraced(const QString &value)
{
    // Braces let a value contain a semicolon without ending its entry in the connection string. A
    // closing brace inside is doubled: a}b becomes {a}}b}.
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

QString sqlServerHost(const QString &server)
{
    const QString s = server.trimmed();
    // An empty name, (local) and a dot all mean this computer to SQL Server users; the driver is
    // given the loopback address instead.
    if (s.isEmpty() || s.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0 ||
        s == QLatin1String("."))
        return QStringLiteral("127.0.0.1");
    return s;
}

} // namespace

const ColumnInfo *TableInfo::column(const QString &columnName) const
{
    for (const ColumnInfo &c : columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    // The returned pointers refer to entries of columns and hold only while that list is
    // unchanged.
    return nullptr;
}

DbConnection::DbConnection() : m_name(newConnectionName()) {}

DbConnection::DbConnection(const ConnectionSettings &settings)
    : m_settings(settings), m_name(newConnectionName())
{
}

DbConnection::~DbConnection()
{
    // Qt wants no handle in use when a connection is removed; the one close works with is gone
    // when it returns.
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void DbConnection::setSettings(const ConnectionSettings &settings)
{
    // An open connection goes on with its old settings until open is called again.
    m_settings = settings;
}

QString DbConnection::sqliteUri() const
{
    // A question mark or hash in the file name would otherwise end the path within the URI;
    // slashes are kept. Mode rw opens an existing file but does not create one, so a wrong path is
    // an error instead of a new empty database.
    const QByteArray encoded = QUrl::toPercentEncoding(m_settings.databaseFile, "/");
    return QStringLiteral("file:") + QString::fromLatin1(encoded) + QStringLiteral("?mode=rw");
}

void DbConnection::open()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    forgetLayout();

    if (m_settings.kind == DatabaseKind::SQLite) {
        if (m_settings.databaseFile.isEmpty())
            throw DatabaseError(QStringLiteral("ไม่ได้ระบุแฟ้มฐานข้อมูล"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(sqliteUri());
        // The file: name is understood only with the URI option. The busy timeout makes SQLite
        // wait for another connection's lock before it reports an error.
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(m_settings.busyTimeoutMs));
        if (!db.open())
            throw DatabaseError(db.lastError().text());
        // Reading the journal mode also proves that the file is a database of ours.
        QSqlQuery pragma(db);
        if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
            // The text is taken first, then the query is emptied, because a live query would still
            // hold its statement while the connection closes.
            const QString why = pragma.lastError().text();
            pragma = QSqlQuery();
            db.close();
            throw DatabaseError(why);
        }
        // With the write-ahead log this level avoids a disk sync at each commit: a power failure
        // may lose the last commits but does not damage the file.
        pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        return;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    db.setDatabaseName(QStringLiteral("DRIVER={FreeTDS};SERVER=%1;DATABASE=%2;UID=%3;PWD=%4;TDS_Version=7.3;"
                                      "ClientCharset=UTF-8")
                           .arg(odbcBraced(sqlServerHost(m_settings.server)),
                                odbcBraced(m_settings.databaseName), odbcBraced(m_settings.userName),
                                odbcBraced(m_settings.password)));
    if (!db.open())
        throw DatabaseError(db.lastError().text());
}

void DbConnection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    // The false matters: by default Qt would open the connection when it hands out the handle.
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.isOpen())
        db.close();
    // No transaction outlives the connection, so a commit or rollback that comes later finds depth
    // 0 and does nothing.
    m_transactionDepth = 0;
    m_rollbackOnly = false;
}

bool DbConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

std::unique_ptr<DbConnection> DbConnection::cloneForThread() const
{
    // Qt allows a connection to be used only in the thread that created it, so this must be called
    // in the worker thread itself. The clone takes over the settings alone; it has its own name,
    // layout and transaction depth, and belongs to the caller.
    auto clone = std::make_unique<DbConnection>(m_settings);
    clone->open();
    return clone;
}

QSqlDatabase DbConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

void DbConnection::beginTransaction()
{
    // Only the step from 0 to 1 reaches the database; deeper levels are just counted.
    if (m_transactionDepth++ > 0)
        return;
    m_rollbackOnly = false;
    if (!database().transaction()) {
        // After a failed begin no level is open, so a rollback by the caller does nothing.
        m_transactionDepth = 0;
        throw DatabaseError(database().lastError().text());
    }
}

void DbConnection::commit()
{
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth > 0)
        return;
    // An inner level has failed, so nothing may be stored, and the exception tells the outer
    // caller. For begin, begin, rollback, commit the depth goes 1, 2, 1, 0: the rollback sets the
    // flag and the commit undoes everything.
    if (m_rollbackOnly) {
        database().rollback();
        m_rollbackOnly = false;
        throw DatabaseError(QStringLiteral("การบันทึกถูกยกเลิกทั้งชุด"));
    }
    if (!database().commit()) {
        // The reason is read before the rollback, which could replace the last error.
        const QString why = database().lastError().text();
        database().rollback();
        throw DatabaseError(why);
    }
}

void DbConnection::rollback()
{
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth > 0) {
        // The database cannot undo the inner level alone, so the outermost commit is made to fail.
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    database().rollback();
}

void DbConnection::execute(const QString &sql)
{
    // Runs the text as it is, without preparing it or binding values.
    QSqlQuery query(database());
    if (!query.exec(sql))
        throw DatabaseError(query.lastError().text());
}

QSqlQuery DbConnection::exec(const QString &sql, const QVariantMap &params)
{
    const ParsedSql parsed = parseSqlParameters(sql);
    QSqlQuery query(database());
    if (!query.prepare(parsed.positionalSql))
        throw DatabaseError(query.lastError().text());
    const bool textDates = kind() == DatabaseKind::SQLite;
    for (int i = 0; i < parsed.occurrences.size(); ++i) {
        // Values are bound by position, so a name that occurs twice is looked up and bound twice.
        // A name without a value is an error, not a NULL; values that the statement does not name
        // are ignored.
        auto value = params.constFind(parsed.occurrences[i]);
        if (value == params.constEnd())
            throw DatabaseError(QStringLiteral("ไม่มีค่าสำหรับ :%1").arg(parsed.occurrences[i]));
        query.bindValue(i, FieldValue::toParameter(*value, textDates));
    }
    if (!query.exec())
        throw DatabaseError(query.lastError().text());
    return query;
}

const TableInfo *DbConnection::tableInfo(const QString &table) const
{
    loadLayout();
    auto it = m_tables.constFind(table.toLower());
    // The pointer leads into the cached layout, so it must not be kept across forgetLayout or
    // open.
    return it == m_tables.constEnd() ? nullptr : &it.value();
}

ColumnType DbConnection::columnType(const QString &column, const QString &preferredTable) const
{
    // The same column name may have different types in different tables, so the preferred table is
    // asked first. When it does not have the column, the type found under that name elsewhere is
    // used, or a default ColumnType when there is none.
    if (!preferredTable.isEmpty())
        if (const TableInfo *info = tableInfo(preferredTable))
            if (const ColumnInfo *c = info->column(column))
                return c->type;
    loadLayout();
    return m_anyColumn.value(column.toLower());
}

void DbConnection::forgetLayout()
{
    m_layoutLoaded = false;
    m_tables.clear();
    m_anyColumn.clear();
}

void DbConnection::loadLayout() const
{
    // On a closed connection the flag stays false, so the first lookup after opening still reads
    // the layout.
    if (m_layoutLoaded || !isOpen())
        return;
    m_layoutLoaded = true;
    try {
        if (m_settings.kind == DatabaseKind::SQLite)
            loadSqliteLayout();
        else
            loadSqlServerLayout();
    } catch (const ReadError &) {
        // half a layout is never kept: the next use reads it again
        m_tables.clear();
        m_layoutLoaded = false;
        throw;
    }
    // Tables first, so that a column found in a table wins over a view's
    // computed column of the same name.
    for (int pass = 0; pass < 2; ++pass)
        for (const TableInfo &t : std::as_const(m_tables)) {
            // Pass 0 skips the views and pass 1 skips the tables.
            if ((pass == 0) == t.isView)
                continue;
            for (const ColumnInfo &c : t.columns) {
                const QString key = c.name.toLower();
                // The first type found for a name stays. An unknown type is not entered, so that a
                // later table can still supply a usable one.
                if (c.type.kind != FieldKind::Unknown && !m_anyColumn.contains(key)) {
                    ColumnType type = c.type;
                    // Found by name alone, the column may just refer to a key in another table, so
                    // it counts as a plain integer and not as one the database numbers.
                    if (type.kind == FieldKind::AutoInc)
                        type.kind = FieldKind::Int32;
                    m_anyColumn.insert(key, type);
                }
            }
        }
}

void DbConnection::loadSqliteLayout() const
{
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT m.name, p.name, p.type, p.pk, "
                               "m.type "
                               "FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                               "WHERE m.type IN ('table','view') AND m.name NOT LIKE 'sqlite_%' "
                               "ORDER BY m.name, p.cid")))
        return;
    // Holds each key column's place in the key, counted from 1, parallel to keyColumns. The rows
    // arrive in column order, which may differ from the key's order.
    QHash<QString, QVector<int>> keyOrder;
    while (nextRow(q)) {
        const QString table = q.value(0).toString();
        TableInfo &info = m_tables[table.toLower()];
        info.name = table;
        info.isView = q.value(4).toString() == QLatin1String("view");
        ColumnInfo column;
        column.name = q.value(1).toString();
        const QString declared = q.value(2).toString();
        const int pk = q.value(3).toInt();
        column.primaryKey = pk > 0;
        // Only an INTEGER PRIMARY KEY is the row id that the database numbers itself.
        const bool autoInc = pk > 0 && declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        column.type = parseDeclaredType(declared, autoInc);
        if (autoInc)
            info.autoIncColumn = column.name;
        if (pk > 0) {
            keyOrder[table.toLower()].append(pk);
            info.keyColumns.append(column.name);
        }
        info.columns.append(column);
    }
    // Keys in the order of the key declaration.
    for (auto it = m_tables.begin(); it != m_tables.end(); ++it) {
        const QVector<int> order = keyOrder.value(it.key());
        if (order.size() < 2)
            continue;
        QStringList sorted(order.size());
        // For a key declared as (B, A) on columns A, B the order is 2, 1: A goes to index 1 and B
        // to index 0, which gives B, A.
        for (int i = 0; i < order.size(); ++i)
            sorted[order[i] - 1] = it->keyColumns[i];
        it->keyColumns = sorted;
        // In a key of several columns an INTEGER part is an ordinary value that SQLite does not
        // number.
        if (it->keyColumns.size() > 1)
            it->autoIncColumn.clear();
    }
}

void DbConnection::loadSqlServerLayout() const
{
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral(
            "SELECT c.TABLE_NAME, c.COLUMN_NAME, c.DATA_TYPE, c.CHARACTER_MAXIMUM_LENGTH, "
            "COLUMNPROPERTY(OBJECT_ID(c.TABLE_NAME), c.COLUMN_NAME, 'IsIdentity'), t.TABLE_TYPE "
            "FROM INFORMATION_SCHEMA.COLUMNS c JOIN INFORMATION_SCHEMA.TABLES t "
            "ON t.TABLE_SCHEMA = c.TABLE_SCHEMA AND t.TABLE_NAME = c.TABLE_NAME "
            "ORDER BY c.TABLE_NAME, c.ORDINAL_POSITION"))) {
        while (nextRow(q)) {
            const QString table = q.value(0).toString();
            TableInfo &info = m_tables[table.toLower()];
            info.name = table;
            info.isView = q.value(5).toString() == QLatin1String("VIEW");
            ColumnInfo column;
            column.name = q.value(1).toString();
            QString declared = q.value(2).toString();
            const int length = q.value(3).toInt();
            // A length is added only where there is one: nvarchar with 50 becomes nvarchar(50).
            // Numbers have NULL here, read as 0, and the max types have -1, so both keep the bare
            // type name.
            if (length > 0)
                declared += QStringLiteral("(%1)").arg(length);
            const bool identity = q.value(4).toInt() == 1;
            column.type = parseDeclaredType(declared, identity);
            if (identity)
                info.autoIncColumn = column.name;
            info.columns.append(column);
        }
    }
    // The keys come second because they are added to tables the first query has entered; others
    // are skipped. They already arrive in key order, so no sorting is needed as for SQLite.
    if (q.exec(QStringLiteral(
            "SELECT k.TABLE_NAME, k.COLUMN_NAME FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS t "
            "JOIN INFORMATION_SCHEMA.KEY_COLUMN_USAGE k ON k.CONSTRAINT_NAME = t.CONSTRAINT_NAME "
            "WHERE t.CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY k.TABLE_NAME, k.ORDINAL_POSITION"))) {
        while (nextRow(q)) {
            auto it = m_tables.find(q.value(0).toString().toLower());
            if (it == m_tables.end())
                continue;
            it->keyColumns.append(q.value(1).toString());
            for (ColumnInfo &c : it->columns)
                if (c.name == q.value(1).toString())
                    c.primaryKey = true;
        }
    }
}

TransactionGuard::TransactionGuard(DbConnection &connection) : m_connection(connection)
{
    // If this throws, the guard was never completed and its destructor does not run, so no level
    // is rolled back that was not begun.
    m_connection.beginTransaction();
}

TransactionGuard::~TransactionGuard()
{
    // Leaving the scope without commit, by return or exception, undoes the level. Inside another
    // transaction this makes the outer commit fail as well.
    if (!m_done)
        m_connection.rollback();
}

void TransactionGuard::commit()
{
    // Set first because a commit that throws has already rolled back, which leaves nothing for the
    // destructor to undo.
    m_done = true;
    m_connection.commit();
}
