/*
 * Builds an SQLite file from a fixed table of column names and types, then fills it with rows
 * given as maps. The constructor creates the tables, less the omitted ones, and the add methods
 * insert through the same named connection, which stays registered until the destructor. Failures
 * do not stop the work: they are kept in one error text that a later failure overwrites and a
 * later success leaves alone, so a caller can check it once at the end.
 */
#include "support/GpaSource.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace
{

// The layout, as column and declared type.
const QHash<QString, QList<QPair<QString, QString>>> &layout()
{
    // The hash gives the tables in no fixed order, but each column list keeps the order written
    // here, which CREATE TABLE and columns() both follow. Names that start with a digit, contain a
    // space or are in Thai are valid only when quoted.
    static const QHash<QString, QList<QPair<QString, QString>>> tables = {
        {"STUDENT",
         {{"STUDID13", "VARCHAR(13)"},
          {"COURSE_ID", "VARCHAR(2)"},
          {"BRANCH_ID", "VARCHAR(2)"},
          {"SBRANCH_ID", "VARCHAR(2)"},
          {"TITLE", "VARCHAR(20)"},
          {"FNAME", "VARCHAR(30)"},
          {"LNAME", "VARCHAR(40)"},
          {"SEX", "VARCHAR(1)"},
          {"PPLID", "VARCHAR(17)"},
          {"BDATE", "DATETIME"},
          {"NATIONALITY", "VARCHAR(30)"},
          {"RACE", "VARCHAR(30)"},
          {"RELIG", "VARCHAR(30)"},
          {"STUDENT_ADDRESS", "VARCHAR(80)"},
          {"STUDENT_TBO", "VARCHAR(50)"},
          {"STUDENT_AMP", "VARCHAR(50)"},
          {"STUDENT_CWD", "VARCHAR(50)"},
          {"STUDENT_ZIP", "VARCHAR(5)"},
          {"STUDENT_TEL", "VARCHAR(30)"},
          {"PARENT_ADDRESS", "VARCHAR(80)"},
          {"PARENT_TBO", "VARCHAR(50)"},
          {"PARENT_AMP", "VARCHAR(50)"},
          {"PARENT_CWD", "VARCHAR(50)"},
          {"PARENT_ZIP", "VARCHAR(5)"},
          {"FATHER_TITLE", "VARCHAR(20)"},
          {"FATHER_FNAME", "VARCHAR(30)"},
          {"FATHER_LNAME", "VARCHAR(40)"},
          {"MOTHER_TITLE", "VARCHAR(20)"},
          {"MOTHER_FNAME", "VARCHAR(30)"},
          {"MOTHER_LNAME", "VARCHAR(40)"},
          {"PARENT_TITLE", "VARCHAR(20)"},
          {"PARENT_FNAME", "VARCHAR(30)"},
          {"PARENT_LNAME", "VARCHAR(40)"},
          {"BOOK_NO", "VARCHAR(10)"},
          {"DOC1_NO", "VARCHAR(10)"},
          {"COMMENT1", "TEXT"},
          {"01", "DOUBLE"},
          {"02", "DOUBLE"},
          {"03", "DOUBLE"},
          {"04", "DOUBLE"},
          {"05", "DOUBLE"},
          {"06", "DOUBLE"},
          {"07", "DOUBLE"},
          {"08", "DOUBLE"},
          {"ONET 20", "DOUBLE"},
          {"DATE_IN", "DATETIME"},
          {"FINDATE", "DATETIME"},
          {"DATE_OUT", "DATETIME"},
          {"RESON_OUT", "VARCHAR(60)"},
          {"SCHOOL_PRE", "VARCHAR(100)"},
          {"CWD_PRE", "VARCHAR(50)"},
          {"ROOM_PRE", "VARCHAR(10)"},
          {"GPAX_PRE", "DOUBLE"},
          {"CREDIT_TRF", "DOUBLE"},
          {"FINYEAR", "VARCHAR(4)"},
          {"ROOM NO", "TINYINT"}}},
        {"SBRANCH",
         {{"COURSE_ID", "VARCHAR(2)"},
          {"BRANCH_ID", "VARCHAR(2)"},
          {"SBRANCH_ID", "VARCHAR(2)"},
          {"NAME", "VARCHAR(50)"}}},
        {"MASTER",
         {{"STUDID13", "VARCHAR(13)"},
          {"COURSE_ID", "VARCHAR(2)"},
          {"YEARS", "VARCHAR(4)"},
          {"YEAR", "VARCHAR(4)"},
          {"TERM", "VARCHAR(1)"},
          {"SUJ_ID", "VARCHAR(10)"},
          {"GRADE_ID", "VARCHAR(4)"},
          {"คุณลักษณะ", "VARCHAR(2)"},
          {"อ่านคิดวิเคราะห์", "VARCHAR(2)"},
          {"แก้ตัว", "VARCHAR(4)"}}},
        {"SUBJECT",
         {{"COURSE_ID", "VARCHAR(2)"},
          {"YEARS", "VARCHAR(4)"},
          {"SUJ_ID", "VARCHAR(10)"},
          {"NAME", "VARCHAR(100)"},
          {"SUJ_ID_ENG", "VARCHAR(10)"},
          {"NAME_ENG", "VARCHAR(100)"},
          {"TYPE_ID", "VARCHAR(2)"},
          {"GROUP_ID", "VARCHAR(2)"},
          {"CREDIT", "DOUBLE"},
          {"HOUR", "SMALLINT"}}},
        {"SCHOOL",
         {{"SCHOOLID", "VARCHAR(10)"},
          {"DEP_ID", "VARCHAR(4)"},
          {"NAME", "VARCHAR(100)"},
          {"TBO", "VARCHAR(50)"},
          {"AMP", "VARCHAR(50)"},
          {"CWD", "VARCHAR(50)"},
          {"TEL", "VARCHAR(30)"},
          {"FAX", "VARCHAR(30)"},
          {"ZIP", "VARCHAR(5)"},
          {"NAME1", "VARCHAR(80)"},
          {"POS1", "VARCHAR(80)"},
          {"NAME2", "VARCHAR(80)"},
          {"POS2", "VARCHAR(80)"}}},
        {"DEPART", {{"DEP_ID", "VARCHAR(4)"}, {"NAME", "VARCHAR(100)"}}},
    };
    return tables;
}

QString quoted(const QString &name)
{
    // A quote inside a name is doubled, as SQL requires: ONET 20 becomes "ONET 20", and a"b
    // becomes "a""b". The copy is needed because replace changes the string in place.
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace

QStringList GpaSource::columns(const QString &table)
{
    QStringList names;
    // An unknown table gives an empty list. The names come from the full layout, so columns
    // omitted from a particular file are still listed.
    for (const auto &column : layout().value(table))
        names << column.first;
    return names;
}

// The random connection name lets several sources be open at once in one process.
GpaSource::GpaSource(const QString &file, const QStringList &omit)
    : m_file(file), m_connection(QUuid::createUuid().toString())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(file);
    if (!db.open()) {
        m_error = db.lastError().text();
        return;
    }
    for (auto it = layout().cbegin(); it != layout().cend(); ++it) {
        if (omit.contains(it.key()))
            continue;
        QStringList columns;
        // An entry such as STUDENT.RACE drops that one column, while STUDENT alone has already
        // skipped the whole table above.
        for (const auto &column : it.value())
            if (!omit.contains(it.key() + QLatin1Char('.') + column.first))
                columns << quoted(column.first) + QLatin1Char(' ') + column.second;
        QSqlQuery query(db);
        // The two-argument form of arg fills both places in one pass, so a percent sign in a name
        // would not be taken for a placeholder.
        if (!query.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(it.key()), columns.join(", "))))
            m_error = query.lastError().text();
    }
}

GpaSource::~GpaSource()
{
    // The false keeps a closed connection from being opened just to close it. The temporary handle
    // is gone by the end of this statement, as removeDatabase requires.
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

void GpaSource::add(const QString &table, const QVariantMap &values)
{
    addMany(table, {values});
}

void GpaSource::addMany(const QString &table, const QList<QVariantMap> &rows)
{
    if (rows.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // One transaction spares SQLite a separate commit to disk for every row.
    db.transaction();
    QString lastSql;
    QSqlQuery query(db);
    for (const QVariantMap &values : rows) {
        QStringList names, marks;
        // A QVariantMap iterates in key order, here and in the binding loop below, so each value
        // meets the mark of its own column.
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            names << quoted(it.key());
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoted(table), names.join(", "), marks.join(", "));
        // Rows with the same columns share one prepared statement. Two rows with STUDID13 and
        // FNAME prepare once; a third that adds LNAME changes the text and prepares again.
        if (sql != lastSql) {
            query.prepare(sql);
            lastSql = sql;
        }
        int i = 0;
        for (const QVariant &value : values)
            query.bindValue(i++, value);
        // A failed row is recorded and skipped; the remaining rows are still inserted and
        // committed.
        if (!query.exec())
            m_error = query.lastError().text();
    }
    db.commit();
}
