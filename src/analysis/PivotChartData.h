#pragma once

#include "platform/pivot/PivotTable.h"

#include <QPoint>
#include <QSet>
#include <QStringList>
#include <QVector>

// One line of the chart: a label and a value per category (0 where the table shows none).
struct PivotChartSeries {
    QString name;
    QVector<double> values;
};

// What the pivot's linked chart draws: the categories along its axis and one series per line of
// the other direction.
struct PivotChartData {
    QStringList categories;
    QVector<PivotChartSeries> series;
};

// Whether the categories come from the table's rows or from its columns.
enum class PivotChartCategories { Rows, Columns };

// The chart of every value line the table shows, group and grand totals left out (they would
// dwarf the values) unless a direction has no field, when its grand total is its only line. With
// selected cells (row, column of the table) only the lines holding a selected value cell count,
// totals included, and unselected cells give 0.
PivotChartData pivotChartData(const PivotResult &result, PivotChartCategories along,
                              const QSet<QPoint> *selected = nullptr);
