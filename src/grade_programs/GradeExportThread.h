#pragma once

#include "core/jobs/Worker.h"
#include "grade_programs/GradeExportChoices.h"
#include "grade_programs/OpecWorkbooks.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QSqlRecord;
class StagedFiles;
class XlsxWorkbook;

// The grade export's worker: runs the steps of the chosen target (status text, pause, work) on
// its own connection and reports through its JobProgress; it never touches the screen. The GPA
// program's files are written under temporary names beside their targets and renamed together
// only once every step has succeeded, so a failed run leaves the folder as it was.
class TiGPAThread : public Worker
{
    Q_OBJECT

  public:
    TiGPAThread(const GradeExportChoices &choices, const DbConnection &database);
    ~TiGPAThread() override;

    // The name of the export's runs in the JobRegistry.
    static const QString JobName;
    static QString EndText();    // "ถ่ายโอนข้อมูลเสร็จสิ้น"
    static QString NoDataText(); // "ไม่พบข้อมูลดังกล่าว"
    // The lines of a file go to the log pane in batches of this many.
    static constexpr int LogBatch = 200;
    // The bar moves one step per this many rows of a file.
    static constexpr int BarStep = 500;

    const GradeExportChoices Choices;

  protected:
    void Work() override;

  private:
    void step(const QString &text);
    void setPosition(int position);
    void reportNoRows(const QString &name);
    void showLines(const QList<QByteArray> &lines);
    // The file's lines, staged for the final rename; no lines log that the file was not written.
    void stageLines(StagedFiles &files, const QString &name, const QList<QByteArray> &lines,
                    bool emptyAllowed = false);

    // Writes the lines to path through the whole-file writing; no lines log that the file was not written.
    void writeWhole(const QString &name, const QString &path, const QList<QByteArray> &lines);

    void runGpaProgram();
    void runParentAgency();
    void runGpax();
    void runPp3();
    void runOpec();
    void writeOpecWorkbook(const OpecWorkbooks::Kind &kind, QVariantMap parameters);

    // Sets the row's cells from column 1 on, all but keptColumn (0: none).
    static void setRow(XlsxWorkbook &book, int row, const QStringList &cells, int keptColumn = 0);
    // Saves the workbook whose rows end at lastRow (1: no rows below the header).
    void saveWorkbook(XlsxWorkbook &book, const QString &path, bool existed, int lastRow);
    static void throwOnError(const QString &error);
    // Sends every line to the log pane, in batches.
    void showLog(const QStringList &lines);
    QList<QByteArray> schoolLines();
    // The lines of a query's rows, the bar moving from one position towards the other.
    QList<QByteArray> queryLines(const QString &sql, const QVariantMap &parameters, int fromPosition,
                                 int toPosition, const std::function<QByteArray(const QSqlRecord &)> &line);

    const DbConnection &m_database;
};
