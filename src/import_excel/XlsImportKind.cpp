/*
 * Holds the fixed facts of each import kind: its column titles, sheet name, phases and status
 * texts. The titles are the master layout of a run, since setUpRows puts them in the grid's first
 * row, the loader takes the row width from them, and the import reads cells by their position. The
 * functions are plain switches without shared state, apart from one constant title list that
 * students and teachers have in common.
 */
#include "import_excel/XlsImportKind.h"

namespace XlsImportKinds
{

namespace
{

// The position of a title is its sheet column, counted from 0: the code is 0, the e-mail 30 and
// the last title 52. The import addresses the cells by these numbers, so inserting or moving a
// title here shifts what it reads unless its column numbers are changed as well.
const QStringList &personTitles()
{
    static const QStringList titles = {
        QStringLiteral("รหัส"),
        QStringLiteral("คำนำหน้า"),
        QStringLiteral("ชื่อ"),
        QStringLiteral("สกุล"),
        QStringLiteral("เลขประชาชน"),
        QStringLiteral("เพศ"),
        QStringLiteral("สัญชาติ"),
        QStringLiteral("เชื้อชาติ"),
        QStringLiteral("ศาสนา"),
        QStringLiteral("วันเกิด"),
        QStringLiteral("หมู่เลือด"),
        QStringLiteral("รหัสประจำบ้าน(ทะเบียนบ้าน)"),
        QStringLiteral("ที่อยู่(ทะเบียนบ้าน)"),
        QStringLiteral("หมู่ที่(ทะเบียนบ้าน)"),
        QStringLiteral("ซอย(ทะเบียนบ้าน)"),
        QStringLiteral("ถนน(ทะเบียนบ้าน)"),
        QStringLiteral("ตำบล(ทะเบียนบ้าน)"),
        QStringLiteral("อำเภอ(ทะเบียนบ้าน)"),
        QStringLiteral("จังหวัด(ทะเบียนบ้าน)"),
        QStringLiteral("ไปรษณีย์(ทะเบียนบ้าน)"),
        QStringLiteral("ที่อยู่(ปัจจุบัน)"),
        QStringLiteral("หมู่ที่(ปัจจุบัน)"),
        QStringLiteral("ซอย(ปัจจุบัน)"),
        QStringLiteral("ถนน(ปัจจุบัน)"),
        QStringLiteral("ตำบล(ปัจจุบัน)"),
        QStringLiteral("อำเภอ(ปัจจุบัน)"),
        QStringLiteral("จังหวัด(ปัจจุบัน)"),
        QStringLiteral("ไปรษณีย์(ปัจจุบัน)"),
        QStringLiteral("โทรศัพท์"),
        QStringLiteral("มือถือ"),
        QStringLiteral("อีเมล์"),
        QStringLiteral("วันเข้าศึกษา"),
        QStringLiteral("โรงเรียนเดิม"),
        QStringLiteral("จังหวัดโรงเรียนเดิม"),
        QStringLiteral("ชั้นปีสุดท้าย"),
        QStringLiteral("GPA"),
        QStringLiteral("ชั้น"),
        QStringLiteral("ห้อง"),
        QStringLiteral("คำนำหน้าบิดา"),
        QStringLiteral("ชื่อบิดา"),
        QStringLiteral("สกุลบิดา"),
        QStringLiteral("เลขประชาชนบิดา"),
        QStringLiteral("คำนำหน้ามารดา"),
        QStringLiteral("ชื่อมารดา"),
        QStringLiteral("สกุลมารดา"),
        QStringLiteral("เลขประชาชนมารดา"),
        QStringLiteral("คำนำหน้าผู้ปกครอง"),
        QStringLiteral("ชื่อผู้ปกครอง"),
        QStringLiteral("สกุลผู้ปกครอง"),
        QStringLiteral("เลขประชาชนผู้ปกครอง"),
        QStringLiteral("ปพ. 1 ชุดที่"),
        QStringLiteral("ปพ. 1 เลขที่"),
        QStringLiteral("ปพ. 4 เลขที่"),
    };
    return titles;
}

// Teachers use the first columns of the students' template, up to the e-mail.
constexpr int TeacherColumns = 31;

} // namespace

QStringList columnTitles(XlsImportKind kind)
{
    switch (kind) {
    case XlsImportKind::Students:
        return personTitles();
    case XlsImportKind::Teachers:
        // Takes columns 0 to 30, so the person and address columns have the same numbers for
        // teachers as for students.
        return personTitles().mid(0, TeacherColumns);
    case XlsImportKind::Transcripts:
        // The student's code stands at position 10 here, not at 0 as the person's code does in the
        // persons' template.
        return {QStringLiteral("ปีการศึกษา"),     QStringLiteral("ภาคเรียนที่"),   QStringLiteral("รหัสวิชา"),
                QStringLiteral("ชื่อวิชา"),        QStringLiteral("หน่วยกิต"),     QStringLiteral("ประเภทวิชา"),
                QStringLiteral("กลุ่มสาระ"),      QStringLiteral("กลุ่มสาระย่อย"), QStringLiteral("ชั่วโมงเต็ม"),
                QStringLiteral("ชั่วโมงต่อสัปดาห์"), QStringLiteral("รหัสนักเรียน"),  QStringLiteral("เกรด"),
                QStringLiteral("เกรดซ่อม"),      QStringLiteral("เกรดเรียนซ้ำ")};
    case XlsImportKind::ONet:
        // The citizen id comes first, then the eight subject scores in columns 1 to 8 and the
        // overall result in column 9. The import pairs columns 1 to 9 with its score columns by
        // this order.
        return {QStringLiteral("เลขประชาชน"), QStringLiteral("ไทย"),    QStringLiteral("คณิต"),
                QStringLiteral("วิทย์"),        QStringLiteral("สังคม"),   QStringLiteral("สุขศึกษา"),
                QStringLiteral("ศิลปะ"),       QStringLiteral("การงาน"), QStringLiteral("อังกฤษ"),
                QStringLiteral("ผลการทดสอบ")};
    case XlsImportKind::BNet:
        return {QStringLiteral("เลขประชาชน"), QStringLiteral("ภาษาบาลี"), QStringLiteral("พุทธประวัติ"),
                QStringLiteral("ธรรม"), QStringLiteral("วินัย")};
    }
    // Reached only with a value outside the enumeration.
    return {};
}

QString sheetTitle(XlsImportKind kind)
{
    switch (kind) {
    case XlsImportKind::Students:
        return QStringLiteral("นักเรียน");
    case XlsImportKind::Teachers:
        return QStringLiteral("อาจารย์");
    case XlsImportKind::Transcripts:
        return QStringLiteral("ผลการเรียน");
    case XlsImportKind::ONet:
        return QStringLiteral("ผล O-NET");
    case XlsImportKind::BNet:
        return QStringLiteral("ผล B-NET");
    }
    return {};
}

// The order matters for students and teachers: persons come first, because the later phases look
// up the stored person by code and can write nothing for one that is not there. Each phase walks
// all the rows again, so the number of phases also sets each one's share of the overall progress.
QVector<XlsImportPhase> phases(XlsImportKind kind)
{
    switch (kind) {
    case XlsImportKind::Students:
        return {XlsImportPhase::Persons, XlsImportPhase::Addresses, XlsImportPhase::Education,
                XlsImportPhase::ClassRooms, XlsImportPhase::Parents};
    case XlsImportKind::Teachers:
        return {XlsImportPhase::Persons, XlsImportPhase::Addresses};
    case XlsImportKind::Transcripts:
        return {XlsImportPhase::Transcripts};
    case XlsImportKind::ONet:
        return {XlsImportPhase::ONet};
    case XlsImportKind::BNet:
        return {XlsImportPhase::BNet};
    }
    return {};
}

QString statusText(XlsImportPhase phase)
{
    switch (phase) {
    case XlsImportPhase::Persons:
        return QStringLiteral("กำลังโอนแฟ้มประวัติ");
    case XlsImportPhase::Addresses:
        return QStringLiteral("กำลังโอนแฟ้มที่อยู่");
    case XlsImportPhase::Education:
        return QStringLiteral("กำลังโอนแฟ้มการศึกษา");
    case XlsImportPhase::ClassRooms:
        return QStringLiteral("กำลังโอนแฟ้มห้องเรียน");
    case XlsImportPhase::Parents:
        return QStringLiteral("กำลังโอนแฟ้มรายละเอียดนักเรียน");
    case XlsImportPhase::Transcripts:
        return QStringLiteral("กำลังโอนแฟ้มผลการเรียน");
    case XlsImportPhase::ONet:
        return QStringLiteral("กำลังโอนแฟ้มผล O-NET");
    case XlsImportPhase::BNet:
        return QStringLiteral("กำลังโอนแฟ้มผล B-NET");
    }
    return {};
}

QString columnLetters(int column)
{
    QString letters;
    // The first letter counts full rounds of 26. Column 25 is Z; column 26 gives 26 / 26 = 1 and
    // remainder 0, so AA; column 52, the last of the students' template, gives BA. Two letters
    // reach as far as column 701, ZZ.
    if (column / 26 != 0)
        letters += QChar(64 + column / 26);
    letters += QChar(65 + column % 26);
    return letters;
}

QVector<QStringList> setUpRows(XlsImportKind kind)
{
    const QStringList titles = columnTitles(kind);
    QStringList empty;
    // The empty row is as wide as the titles, so the grid is rectangular from the start.
    for (int i = 0; i < titles.size(); ++i)
        empty << QString();
    return {titles, empty};
}

} // namespace XlsImportKinds
