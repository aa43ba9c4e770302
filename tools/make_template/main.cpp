// make_template <schema-dir> <output-file>
//
// Builds the empty template database from the layout and the template rows:
// sqlite/layout.sql, then rows/*.sql in file-name order, then the geography
// tables from reference/*.csv, all in one transaction; then VACUUM. The
// result uses the rollback journal (journal mode DELETE), so it is one file.
//
// Any error ends the program with exit code 1, a message naming the file and
// line, and no output file.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>
#include <stdexcept>

namespace
{

// build registers its connection under this name and main removes it, so both must use the same
// one. No default connection exists, and each query has to be given the database handle.
const char *const kConnection = "make_template";

// The one exception type that main catches. Its message is printed as it is, so it must already
// name the file.
struct BuildError : std::runtime_error {
    explicit BuildError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// One SQL statement without its closing semicolon.
struct Statement {
    int line = 0; // line of the file on which the statement starts
    QString text;
};

QString readUtf8(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BuildError(QStringLiteral("%1: cannot read: %2").arg(path, file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark left here would become part of the first CSV column name, and loadCsv
    // would not find that column.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// A statement ends with ";" as the last character of a line (trailing blanks
// allowed). Lines that start with "--" are comments and are dropped. View
// bodies contain no ";" of their own, so this is enough for our scripts.
QList<Statement> splitScript(const QString &path)
{
    const QStringList lines = readUtf8(path).split(QLatin1Char('\n'));
    QList<Statement> statements;
    Statement current;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        if (current.text.isEmpty())
            current.line = i + 1;
        // The untrimmed line is added, so indentation and line breaks inside a statement survive.
        // Blank lines and "--" lines are dropped even in mid-statement, so a text literal must not
        // span them.
        current.text += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            // Trimming removes the line break just added, which makes the semicolon the last
            // character for chop to remove.
            current.text = current.text.trimmed();
            current.text.chop(1);
            statements.append(current);
            current = Statement();
        }
    }
    if (!current.text.trimmed().isEmpty())
        throw BuildError(
            QStringLiteral("%1:%2: statement does not end with \";\"").arg(path).arg(current.line));
    return statements;
}

void exec(QSqlDatabase &db, const QString &sql, const QString &where)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw BuildError(QStringLiteral("%1: %2").arg(where, query.lastError().text()));
}

void runScript(QSqlDatabase &db, const QString &path)
{
    // The whole file is split before its first statement runs, so an unterminated statement at the
    // end is reported before anything from this file is executed.
    const QList<Statement> statements = splitScript(path);
    if (statements.isEmpty())
        throw BuildError(QStringLiteral("%1: no statements").arg(path));
    for (const Statement &statement : statements)
        exec(db, statement.text, QStringLiteral("%1:%2").arg(path).arg(statement.line));
}

// Splits one CSV record. Fields may be quoted with '"' ("" inside a quoted
// field is one quote); records never span lines in our files.
QStringList splitCsvLine(const QString &line)
{
    // Example: 1,"a ""b"", c", gives three fields: 1, then a "b", c and last an empty one.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote adds one quote and skips the second, which would otherwise close
                // the field.
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // No comma follows the last field, so it is added here. An empty line therefore gives one
    // empty field, not none.
    fields.append(field);
    return fields;
}

// A column to load. With number set, the value must parse as an integer and is bound as one.
struct CsvColumn {
    QString name;
    bool number;
};

// Inserts the named columns of every record of a CSV file into a table.
// The file's header names its columns; columns the table does not take are
// ignored. Returns the number of rows inserted.
int loadCsv(QSqlDatabase &db, const QString &path, const QString &table, const QList<CsvColumn> &columns)
{
    QStringList lines = readUtf8(path).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // Splitting an empty text still gives one empty line, so the check of the first line is what
    // catches an empty file.
    if (lines.isEmpty() || lines.first().trimmed().isEmpty())
        throw BuildError(QStringLiteral("%1: no header line").arg(path));

    const QStringList header = splitCsvLine(lines.first());
    // Position in the file of each wanted column, in the order of columns. For provinces, a header
    // of ProvinceName,ProvinceID gives 1, 0. Names must match exactly, including case and blanks.
    QList<int> sourceIndex;
    QStringList names, placeholders;
    for (const CsvColumn &column : columns) {
        const int index = header.indexOf(column.name);
        if (index < 0)
            throw BuildError(QStringLiteral("%1:1: column %2 is missing").arg(path, column.name));
        sourceIndex.append(index);
        names.append(column.name);
        placeholders.append(QStringLiteral("?"));
    }

    QSqlQuery insert(db);
    // Table and column names cannot be bound as values, so they go into the text: INSERT INTO
    // ComBProvince (ProvinceID, ProvinceName) VALUES (?, ?).
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    if (!insert.prepare(sql))
        throw BuildError(QStringLiteral("%1: %2").arg(path, insert.lastError().text()));

    int rows = 0;
    // Index 0 is the header. The empty piece after a final line break is skipped as a blank line.
    for (int i = 1; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        const QString where = QStringLiteral("%1:%2").arg(path).arg(i + 1);
        const QStringList fields = splitCsvLine(lines.at(i));
        // The exact match also keeps the lookups through sourceIndex within range.
        if (fields.size() != header.size())
            throw BuildError(QStringLiteral("%1: %2 fields, the header has %3")
                                 .arg(where)
                                 .arg(fields.size())
                                 .arg(header.size()));
        for (int c = 0; c < columns.size(); ++c) {
            const QString value = fields.at(sourceIndex.at(c)).trimmed();
            if (columns.at(c).number) {
                bool ok = false;
                // An empty value fails here too. Leading zeros are lost: 01 is stored as 1.
                const qlonglong number = value.toLongLong(&ok);
                if (!ok)
                    throw BuildError(QStringLiteral("%1: %2 is not a number: \"%3\"")
                                         .arg(where, columns.at(c).name, value));
                insert.bindValue(c, number);
            } else {
                insert.bindValue(c, value);
            }
        }
        // The statement is prepared once and run per record; every position is bound again each
        // time, so no value carries over.
        if (!insert.exec())
            throw BuildError(QStringLiteral("%1: %2").arg(where, insert.lastError().text()));
        ++rows;
    }
    return rows;
}

// Returns the first column of the first row; a query that gives no row counts as an error.
QString queryText(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        throw BuildError(QStringLiteral("%1: %2").arg(sql, query.lastError().text()));
    return query.value(0).toString();
}

// Throws at the first problem and leaves removal of a partial output file to main.
void build(const QString &schemaDir, const QString &outputPath)
{
    const QDir schema(schemaDir);
    const QString layout = schema.filePath(QStringLiteral("sqlite/layout.sql"));
    if (!QFileInfo::exists(layout))
        throw BuildError(QStringLiteral("%1: not found").arg(layout));

    const QDir rowsDir(schema.filePath(QStringLiteral("rows")));
    const QStringList rowScripts = rowsDir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (rowScripts.isEmpty())
        throw BuildError(QStringLiteral("%1: no *.sql files").arg(rowsDir.path()));

    // The layout has to run against an empty database, so an earlier output must go first.
    if (QFileInfo::exists(outputPath) && !QFile::remove(outputPath))
        throw BuildError(QStringLiteral("%1: cannot delete the old file").arg(outputPath));
    // SQLite could take a leftover journal for that of the new database and roll it back into it.
    // Usually there is none, so the result is ignored.
    QFile::remove(outputPath + QStringLiteral("-journal"));
    if (!QDir().mkpath(QFileInfo(outputPath).absolutePath()))
        throw BuildError(QStringLiteral("%1: cannot create its folder").arg(outputPath));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnection));
    db.setDatabaseName(outputPath);
    if (!db.open())
        throw BuildError(QStringLiteral("%1: %2").arg(outputPath, db.lastError().text()));

    // SQLite cannot change the journal mode inside a transaction, so this comes first. The mode
    // actually in force is checked at the end.
    exec(db, QStringLiteral("PRAGMA journal_mode = DELETE"), outputPath);
    // The scripts run inside this transaction, so they must not contain BEGIN or COMMIT of their
    // own.
    if (!db.transaction())
        throw BuildError(QStringLiteral("%1: %2").arg(outputPath, db.lastError().text()));

    runScript(db, layout);
    for (const QString &name : rowScripts)
        runScript(db, rowsDir.filePath(name));

    // Provinces come before districts and districts before tambons, because the later rows carry
    // the ids of the earlier ones.
    const QDir reference(schema.filePath(QStringLiteral("reference")));
    loadCsv(db, reference.filePath(QStringLiteral("provinces.csv")), QStringLiteral("ComBProvince"),
            {{QStringLiteral("ProvinceID"), true}, {QStringLiteral("ProvinceName"), false}});
    loadCsv(db, reference.filePath(QStringLiteral("districts.csv")), QStringLiteral("ComBDistrict"),
            {{QStringLiteral("DistrictID"), true},
             {QStringLiteral("ProvinceID"), true},
             {QStringLiteral("DistrictName"), false}});
    loadCsv(db, reference.filePath(QStringLiteral("tambons.csv")), QStringLiteral("ComBTambon"),
            {{QStringLiteral("TambonID"), true},
             {QStringLiteral("DistrictID"), true},
             {QStringLiteral("ProvinceID"), true},
             {QStringLiteral("TambonName"), false}});

    if (!db.commit())
        throw BuildError(QStringLiteral("%1: commit: %2").arg(outputPath, db.lastError().text()));

    // VACUUM fails inside a transaction, so it has to follow the commit.
    exec(db, QStringLiteral("VACUUM"), outputPath);
    // SQLite answers with the single row "ok" or with rows describing problems, the first of which
    // goes into the message.
    const QString check = queryText(db, QStringLiteral("PRAGMA integrity_check"));
    if (check != QLatin1String("ok"))
        throw BuildError(QStringLiteral("%1: integrity check: %2").arg(outputPath, check));
    const QString mode = queryText(db, QStringLiteral("PRAGMA journal_mode"));
    if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        throw BuildError(QStringLiteral("%1: journal mode is %2, not delete").arg(outputPath, mode));
    db.close();
}

} // namespace

// Returns 0 on success, 1 when the build fails and 2 for wrong usage.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_template <schema-dir> <output-file>\n");
        return 2;
    }
    const QString outputPath = args.at(2);

    int status = 0;
    try {
        build(args.at(1), outputPath);
    } catch (const BuildError &error) {
        std::fprintf(stderr, "make_template: %s\n", error.what());
        status = 1;
    }
    // By now build has ended and its handle and queries are destroyed, as Qt requires before a
    // connection is removed. After a failure this also closes the database file, which Windows
    // needs before it can be deleted.
    QSqlDatabase::removeDatabase(QLatin1String(kConnection));
    // This covers failures before the database was opened as well: a missing layout.sql also
    // removes the output of an earlier run.
    if (status != 0) {
        QFile::remove(outputPath);
        QFile::remove(outputPath + QStringLiteral("-journal"));
    }
    return status;
}
