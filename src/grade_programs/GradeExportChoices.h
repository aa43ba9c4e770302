#pragma once

#include <QDate>
#include <QString>

// The grade export's targets, in the order the screen tests its radio buttons.
enum class GradeExportTarget {
    GpaProgram,   // the eight import files of the GPA program, in a folder
    ParentAgency, // the parent agency's fixed-width file
    Gpax,         // the GPAX workbook for university admission
    Opec,         // the three private-education workbooks, in a folder
    Pp3,          // the graduation-roster workbook
};

// What one run of the grade export works with, taken from the screen once at the start, so that
// options changed during the run do not reach it.
struct GradeExportChoices {
    GradeExportTarget target = GradeExportTarget::GpaProgram;
    // The folder (GPA program, private education) or the file the run writes.
    QString exportPath;
    int academicYear = 0; // Buddhist era
    int classId = 0;
    int classCurriculumId = 0;
    int coursePosition = 1; // 1-based position of the curriculum kind, 0 for none
    bool fiveTerms = true;
    QDate permitDate;   // with six terms
    int graduation = 0; // index of the kind of graduation
    bool oneClassOnly = true;
    int exportClassId = 0;      // the class of the one-class export
    int exportCurriculumId = 0; // that class's curriculum
    int pp3CurriculumId = 0;
    QDate pp3PermitDate;
    QString schoolCode;
};
