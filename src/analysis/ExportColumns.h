#pragma once

#include <QVector>

// A column of a grid export: the query's column (or a calculated one), the caption that heads it
// on screen and in the workbook, and the type its cells are written as.
struct ExportColumn {
    enum class Type { Text, Integer, Float, Date, Calculated };

    const char *name;
    const char *caption;
    Type type;
};

// The columns of the three exports, in the order of the grid and the workbook. The captions are the
// ones the ministry's readers know, spelling included.
QVector<ExportColumn> SchoolExportColumns();
QVector<ExportColumn> StudentExportColumns();
QVector<ExportColumn> TeacherExportColumns();
