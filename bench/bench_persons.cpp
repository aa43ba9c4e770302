// Opens a "SELECT *" of 10,000 persons and walks it from the first to the
// last row, as the student screen does, and prints the times.
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Jux10DB.mdb"));
    // The benchmark writes only to this copy, which is removed together with the temporary folder.
    if (!QFile::copy(QStringLiteral(VORN_TEMPLATE_PATH), file)) {
        std::fprintf(stderr, "cannot copy the template %s\n", VORN_TEMPLATE_PATH);
        return 1;
    }
    ConnectionSettings settings;
    settings.databaseFile = file;
    DbConnection connection(settings);
    connection.open();

    const int persons = 10000;
    {
        // The block ends the transaction and destroys the insert query before the timed query is
        // opened. One transaction also spares a commit for each of the 10,000 rows.
        TransactionGuard transaction(connection);
        QSqlQuery insert(connection.database());
        insert.prepare(
            QStringLiteral("INSERT INTO ComMPerson (PersonTypeID, PersonCode, PrefixID, FirstName, LastName, "
                           "GenderID, PID, BirthDate, Version, UserID, ActiveStatus) "
                           "VALUES (0, ?, 1, ?, ?, ?, ?, ?, '20240101000000', 1, 1)"));
        for (int i = 1; i <= persons; ++i) {
            // Codes 10001 to 20000 all have five digits, so ORDER BY on this text gives the same
            // order as the numbers.
            insert.addBindValue(QString::number(10000 + i));
            insert.addBindValue(QStringLiteral("ชื่อ%1").arg(i));
            insert.addBindValue(QStringLiteral("นามสกุล%1").arg(i));
            insert.addBindValue(i % 2);
            // A 1 and twelve padded digits: person 42 gets 1000000000042.
            insert.addBindValue(QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("2012-05-16 00:00:00"));
            insert.exec();
        }
        transaction.commit();
    }

    Query query(&connection);
    query.setSql(QStringLiteral("SELECT * FROM ComMPerson ORDER BY PersonCode"));
    QElapsedTimer timer;
    timer.start();
    query.open();
    const qint64 openMs = timer.elapsed();

    timer.restart();
    qint64 checksum = 0;
    // Reading a field on each row makes the walk touch the data, and the lookup by name is part of
    // the measured time. The printed sum shows that the values were really read.
    for (query.first(); !query.eof(); query.next())
        checksum += query.fieldByName(QStringLiteral("PersonID"))->asInteger();
    const qint64 walkMs = timer.elapsed();

    timer.restart();
    // The walk left the query past its last row, so the cursor goes back to the start before the
    // jump to the end is timed.
    query.first();
    query.last();
    const qint64 lastMs = timer.elapsed();

    std::printf("persons: %d (checksum %lld)\n", query.recordCount(), static_cast<long long>(checksum));
    std::printf("open SELECT *:          %lld ms\n", static_cast<long long>(openMs));
    std::printf("first to last (next):   %lld ms\n", static_cast<long long>(walkMs));
    std::printf("first, then last:       %lld ms\n", static_cast<long long>(lastMs));
    return 0;
}
