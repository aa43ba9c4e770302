#pragma once

#include "support/ScreenFixture.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QString>

// A screen fixture with a small school: students placed in a year, with
// their education, family, transcripts and pictures, and teachers.
struct UploadFixture : ScreenFixture {
    // Adds a person with an address; returns its id.
    int addPerson(const QString &code, int personType, const QString &birthDate = QString(),
                  const QByteArray &picture = QByteArray())
    {
        exec(
            QStringLiteral("INSERT INTO ComMPerson (PersonTypeID, PersonCode, PrefixID, FirstName, LastName, "
                           "GenderID, PID, BirthDate, ActiveStatus) VALUES (?, ?, 1, ?, 'ใจดี', 1, ?, ?, 1)"),
            {personType, code, QStringLiteral("ชื่อ") + code, QStringLiteral("11017002") + code,
             birthDate.isEmpty() ? QVariant() : QVariant(birthDate)});
        const int id = lastId();
        exec(QStringLiteral(
                 "INSERT INTO ComMAddress (PersonID, HomeNo, GroupNo, ProvinceID, RHomeCode, RHomeNo, "
                 "RProvinceID, Tel) VALUES (?, '12/3', 5, 10, '10100012345', '99', 11, '021234567')"),
             {id});
        if (!picture.isEmpty())
            exec(QStringLiteral("INSERT INTO ComMPersonPicture (PersonID, Picture) VALUES (?, ?)"),
                 {id, picture});
        return id;
    }

    // Places a student into a class of the year (ClassID 13 is ม.4 of curriculum 3).
    void place(int personId, int year, int classId = 13)
    {
        exec(QStringLiteral(
                 "INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID) VALUES (?, ?, ?, 1)"),
             {personId, year, classId});
    }

    int addSubject(const QString &code, int curriculum)
    {
        exec(QStringLiteral(
                 "INSERT INTO RegMSubject (CurriculumID, AcademicYear, SubjectCode, SubjectName, Credits, "
                 "SubjectHours, WeekHours, SubjectTypeID, SubjectGroupID) "
                 "VALUES (?, 2565, ?, 'ภาษาไทย', 1.5, 60, 3, 1, 1)"),
             {curriculum, code});
        return lastId();
    }

    // A transcript row; the re-grade and assessments are left unset.
    void grade(int personId, int subjectId, int year, int term, int gradeId)
    {
        exec(QStringLiteral("INSERT INTO RegTTranscript (PersonID, SubjectID, AcademicYear, TermID, GradeID) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {personId, subjectId, year, term, gradeId});
    }

    int lastId()
    {
        QSqlQuery q(dm.DBConnection->database());
        q.exec(QStringLiteral("SELECT last_insert_rowid()"));
        q.next();
        return q.value(0).toInt();
    }
};
