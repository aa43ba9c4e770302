/*
 * Steps a query and, when no row comes of an error, throws the database's own message, or Qt's
 * text without one.
 */
#include "platform/dataset/SqlRows.h"

#include "platform/dataset/DatabaseError.h"

#include <QSqlError>
#include <QSqlQuery>

bool nextRow(QSqlQuery &query)
{
    if (query.next())
        return true;
    const QSqlError error = query.lastError();
    if (!error.isValid())
        return false;
    const QString reason = error.databaseText().trimmed();
    throw ReadError(reason.isEmpty() ? error.text() : reason);
}
