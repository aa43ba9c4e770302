#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>

// The parent agency's file of graduates: one fixed-width line of 213 code-page bytes per graduate,
// with no separators (GradeExportText::file makes the file of the lines).
namespace ParentAgencyFile
{

constexpr int LineWidth = 213;
// The course kind "วิทยาลัยนาฎศิลป์", whose majors have the institute's own codes.
constexpr int PerformingArtsCourse = 2;

enum class Graduation {
    Regular,     // "จบปกติ"
    Summer,      // "จบภาคฤดูร้อน"
    OutOfCohort, // "จบไม่พร้อมรุ่น"
};

// The export's choices, the same on every line.
struct Choices {
    QString schoolCode;
    int coursePosition = 1; // 1-based position of the chosen course kind
    QString academicYear;   // as the year box shows it
    bool fiveTerms = false; // five terms: every graduate of the class, whatever the graduation
    Graduation graduation = Graduation::Regular;
};

// One graduate's values, texts as the database gives them (a null is the empty text).
struct Graduate {
    QString personCode;
    QString prefixName;
    QString firstName;
    QString lastName;
    QString gpa;
    QString pid;
    QString genderName;
    QString majorId; // empty when the graduate has no major
    QString majorName;
    // The GPA of each learning area: Thai, mathematics, science, social studies, health, arts,
    // work and English; all empty when the graduate has no learning-area row.
    std::array<QString, 8> areaGpas;
    QDate birthDate; // null counts as the zero date, 30 December 1899
    QString fatherFirstName;
    QString motherFirstName;
};

// The graduate's line without its line end; percentileRank is the PR text of the graduate's GPA.
QByteArray line(const Choices &choices, const Graduate &graduate, const QString &percentileRank);

} // namespace ParentAgencyFile
