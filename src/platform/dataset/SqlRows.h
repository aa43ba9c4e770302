#pragma once

class QSqlQuery;

// Steps an executed query to its next row. True on a row; false at the end
// of the rows. QSqlQuery::next() also answers false when the database failed
// part-way (a damaged page, a lost connection); that is thrown here as a
// ReadError, so that a failed read is never taken for the end of the data.
bool nextRow(QSqlQuery &query);
