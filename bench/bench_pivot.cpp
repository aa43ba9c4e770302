// The student pivot of a school of 3,000 students with 79 fields: class and room in the rows,
// gender in the columns, a count of the students, recomputed as a drag of a field does; then
// three fields in the rows and three in the columns. Prints the times (aim: under 0.2 s).
#include "platform/pivot/PivotTable.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

namespace
{

constexpr int Students = 3000;
constexpr int Fields = 79;

// The values are positions: they index the cells of a row and name fields to moveField(). Their
// order must match the first eight entries of studentFields().
enum Field { PersonCode, GenderName, ClassSName, RoomName, ReligionName, BirthDate, Age, ProvinceName };

QVector<PivotField> studentFields()
{
    QVector<PivotField> fields{
        {"PersonCode", "รหัส", PivotField::Kind::Text, PivotSummary::Count, true},
        {"GenderName", "เพศ", PivotField::Kind::Text, PivotSummary::Count, true},
        {"ClassSName", "ชั้น", PivotField::Kind::Text, PivotSummary::Count, true},
        {"RoomName", "ห้อง", PivotField::Kind::Text, PivotSummary::Count, true},
        {"ReligionName", "ศาสนา", PivotField::Kind::Text, PivotSummary::Count, true},
        {"BirthDate", "วันเกิด", PivotField::Kind::Date, PivotSummary::Count, true},
        {"Age", "อายุ", PivotField::Kind::Number, PivotSummary::Average, true},
        {"ProvinceName", "จังหวัด", PivotField::Kind::Text, PivotSummary::Count, true},
    };
    // Fills the list up to 79 entries. The current size serves as the number, so the added fields
    // are Field8 to Field78 and each name equals its index.
    while (fields.size() < Fields)
        fields.append({QStringLiteral("Field%1").arg(fields.size()),
                       QStringLiteral("ช่อง%1").arg(fields.size()), PivotField::Kind::Text,
                       PivotSummary::Count, true});
    return fields;
}

QVector<PivotTable::Row> studentRows()
{
    const QStringList classes{"ม.1", "ม.2", "ม.3", "ม.4", "ม.5", "ม.6"};
    const QStringList religions{"พุทธ", "อิสลาม", "คริสต์", ""};
    const QStringList provinces{"เชียงใหม่", "ลำพูน", "ลำปาง", "แพร่", "น่าน", "พะเยา", "เชียงราย"};
    QVector<PivotTable::Row> rows;
    rows.reserve(Students);
    for (int i = 0; i < Students; ++i) {
        PivotTable::Row row(Fields);
        row[PersonCode] = QString::number(10000 + i);
        row[GenderName] = i % 2 ? QStringLiteral("ชาย") : QStringLiteral("หญิง");
        row[ClassSName] = classes[i % classes.size()];
        // Division and remainder go from left to right, so the room changes after each round of
        // six classes: i = 125 gives 125 / 6 = 20, 20 % 10 = 0 and room 1.
        row[RoomName] = QString::number(1 + i / classes.size() % 10);
        // Religion, age and province all depend on i % 7 and so move together: a remainder of 4
        // gives religion 0, age 16 and province 4. A remainder of 3 gives the empty religion, so
        // the pivot also meets blank values.
        row[ReligionName] = religions[i % 7 % religions.size()];
        row[BirthDate] = QDate(2008, 1, 1).addDays(i % 2000);
        row[Age] = 12 + i % 7;
        row[ProvinceName] = provinces[i % provinces.size()];
        // The unused fields are filled too, so that the rows have their full width; each field has
        // at most 50 different texts.
        for (int f = ProvinceName + 1; f < Fields; ++f)
            row[f] = QStringLiteral("ค่า %1").arg((i * f) % 50);
        rows.append(row);
    }
    return rows;
}

// Returns the mean time of one computation; repeats must be above zero. Each turn computes a new
// result and drops it, so freeing it is counted as well. cells receives the size of the last
// result.
double secondsToCompute(const PivotTable &table, int repeats, int &cells)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeats; ++i) {
        const PivotResult result = table.compute();
        cells = result.cells.rowCount() * result.cells.columnCount();
    }
    return timer.nsecsElapsed() / 1e9 / repeats;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PivotTable table(studentFields());
    table.setRows(studentRows());
    table.moveField(ClassSName, PivotArea::Row);
    table.moveField(RoomName, PivotArea::Row);
    table.moveField(GenderName, PivotArea::Column);
    // PersonCode is declared with the Count summary, so in the data area it counts students rather
    // than showing codes.
    table.moveField(PersonCode, PivotArea::Data);
    int cells = 0;
    const double three = secondsToCompute(table, 5, cells);
    std::printf("pivot of %d x %d, 2 row fields + 1 column field, one count: %.3f s (%d cells)\n", Students,
                Fields, three, cells);

    // These moves add to the fields already placed: with class, room and gender still there, the
    // table now has three row and three column fields, and the count stays as it was.
    table.moveField(ProvinceName, PivotArea::Row);
    table.moveField(ReligionName, PivotArea::Column);
    table.moveField(Age, PivotArea::Column);
    const double six = secondsToCompute(table, 3, cells);
    std::printf("pivot of %d x %d, 3 row fields + 3 column fields, one count: %.3f s (%d cells)\n", Students,
                Fields, six, cells);
    // Both times must be under the limit. The verdict is only printed; the exit code is 0 either
    // way.
    std::printf("%s\n", three < 0.2 && six < 0.2 ? "within 0.2 s" : "SLOWER than 0.2 s");
    return 0;
}
