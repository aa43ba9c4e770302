#pragma once

#include <QString>

// Where a field lies; a field in no area is hidden, listed only in the field list.
enum class PivotArea { Filter, Row, Column, Data, None };

// What a field shows in the data area: count counts rows, empty values too; sum and average take
// the numeric values only, a total's average being the average of its rows.
enum class PivotSummary { Count, Sum, Average };

// A column of the rows a pivot table is fed, with the caption the user sees.
struct PivotField {
    enum class Kind { Number, Text, Date };

    QString name;
    QString caption;
    Kind kind = Kind::Text;
    PivotSummary summary = PivotSummary::Count;
    // The display format "###,###,###": whole numbers with thousands separators. Without it a
    // summary shows its plain value.
    bool wholeNumbers = true;
};
