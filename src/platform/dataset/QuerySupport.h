#pragma once

#include <QString>
#include <QVariant>

class QSqlError;

// What the source files of Query share: the query's members are spread over
// Query.cpp (SQL, reading, navigation, fields, events), QueryWrite.cpp
// (states and writes) and QueryMasterDetail.cpp (master and detail).
namespace QuerySupport
{

// The text of a database error: the server's own text when it gives one.
QString errorText(const QSqlError &error);

// Whether two stored values are the same; a null equals only a null.
bool sameValue(const QVariant &a, const QVariant &b);

// Sets a flag for the time of a scope.
struct FlagScope {
    bool &flag;
    explicit FlagScope(bool &f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;
};

} // namespace QuerySupport
