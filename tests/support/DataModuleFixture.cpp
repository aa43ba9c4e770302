/*
 * Prepares the connected data module before each test and runs SQL on its connection. Failed
 * assertions carry the database's own error text.
 */
#include "support/DataModuleFixture.h"

#include "platform/dataset/DatabaseError.h"

#include <QSqlError>
#include <QSqlQuery>

void DataModuleFixture::SetUp()
{
    ASSERT_TRUE(db.isValid()) << db.errorString().toStdString();
    // AppDir has to be set before Connect.
    dm.AppDir = db.dir();
    dm.Connect();
    ASSERT_TRUE(dm.Connected());
    dm.UserID = 1;
    // Replacing the handler collects messages in dbErrors for tests to inspect.
    dm.DataSetErrorDialog = [this](Query &, const DatabaseError &e) { dbErrors << e.message(); };
}

void DataModuleFixture::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(dm.DBConnection->database());
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant &v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " " << sql.toStdString();
}
