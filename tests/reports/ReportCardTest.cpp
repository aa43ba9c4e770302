#include "reports/ReportCard.h"
#include "reports/FParamsPersonClassRoom.h"

#include "platform/dataset/Query.h"
#include "platform/report/ReportBarcode.h"
#include "platform/report/ReportPdf.h"
#include "platform/report/ReportTestSupport.h"
#include "support/DataModuleFixture.h"
#include "support/ScriptedPrompts.h"

#include "support/ZbarDecode.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

namespace
{

using report_test::render;
using report_test::summary;

// A Thai text without the marks above and below its line, which pdftotext
// reads back from a PDF as their shifted forms (private-use characters) or
// not at all, and without blanks.
QString withoutMarks(QString text)
{
    text.removeIf([](QChar c) {
        return c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Other_PrivateUse ||
               c.isSpace();
    });
    return text;
}

// The texts of the pages as pdftotext reads them from their PDF, without marks.
QString pdfText(const PreparedReport &prepared)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
    WriteReportPdf(prepared, pdf, {1, prepared.pageCount()});
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(30000));
    return withoutMarks(QString::fromUtf8(process.readAllStandardOutput()));
}

QByteArray jpegBlob(QColor color, QSize size = {8, 8})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Six students of class ป.1 (ClassID 4), room 1, in 2566, and one of room 2.
// Orders 1, 1, 2, 3, 4, 5; the first two differ by gender (102 is 1, 101 is
// 2) and code. Only 102 has a photo and a birth date.
struct ReportCardTest : DataModuleFixture {
    ScriptedPrompts prompts; // the find dialog
    std::unique_ptr<TFrameParamsPersonClassRoom> panel;
    TReportCard report;

    void SetUp() override
    {
        DataModuleFixture::SetUp();
        exec("UPDATE ComMSchool SET SchoolCode = '1234'");
        exec("UPDATE VrkMCardDesign SET SchoolName = 'บ้านทดสอบ', IssueDate = '2023-12-31', ExpiryDate = NULL "
             "WHERE CardID = 1");
        exec("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, LastName, GenderID, "
             "BirthDate) VALUES "
             "(31, 0, '102', 'ก', 'หนึ่ง', 1, '2010-06-05'), (32, 0, '101', 'ข', 'สอง', 2, NULL), "
             "(33, 0, '103', 'ค', 'สาม', 1, NULL), (34, 0, '104', 'ง', 'สี่', 1, NULL), "
             "(35, 0, '105', 'จ', 'ห้า', 1, NULL), (36, 0, '106', 'ฉ', 'หก', 1, NULL), "
             "(37, 0, '107', 'ช', 'เจ็ด', 1, NULL)");
        exec("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber) VALUES "
             "(31, 2566, 4, 1, 1), (32, 2566, 4, 1, 1), (33, 2566, 4, 1, 2), (34, 2566, 4, 1, 3), "
             "(35, 2566, 4, 1, 4), (36, 2566, 4, 1, 5), (37, 2566, 4, 2, 1)");
        exec("INSERT INTO ComMPersonPicture (PersonID, Picture) VALUES (31, ?)", {jpegBlob(Qt::red)});
        dm.AcademicYear = 2566;
        panel = std::make_unique<TFrameParamsPersonClassRoom>();
        panel->SetPrompts(&prompts);
        panel->ShowPanel();
    }

    PreparedReport preparePerson(int personId)
    {
        prompts.Queue(Prompt::FindPerson, personId);
        panel->BtnFindClick();
        report.PrepareReport(panel.get(), nullptr);
        return report.Prepare();
    }

    PreparedReport prepareRoom(int roomId = 1)
    {
        panel->EditPrintRoom->click();
        panel->EditClass->selectKey(4);
        panel->EditRoom->selectKey(roomId);
        report.PrepareReport(panel.get(), nullptr);
        return report.Prepare();
    }

    // The detail bands of a prepared report, page by page.
    static std::vector<const PrintedBand *> details(const PreparedReport &prepared, int page)
    {
        std::vector<const PrintedBand *> bands;
        for (const PrintedBand &band : prepared.pages.at(size_t(page)).bands)
            if (band.kind == BandKind::Detail)
                bands.push_back(&band);
        return bands;
    }

    // Where a text starting with `start` was printed, relative to its band;
    // (-1, -1) when it was not.
    static QPointF textAt(const PrintedBand &band, const QString &start)
    {
        for (const Primitive &p : band.primitives)
            if (const auto *text = std::get_if<TextPrimitive>(&p); text && text->text.startsWith(start))
                return text->box.topLeft() - band.rect.topLeft();
        return {-1, -1};
    }

    static int images(const PrintedBand &band)
    {
        return int(std::count_if(band.primitives.begin(), band.primitives.end(), [](const Primitive &p) {
            return std::holds_alternative<ImagePrimitive>(p);
        }));
    }
};

TEST_F(ReportCardTest, ElementsFollowTheirDetailRows)
{
    exec("DELETE FROM VrkTCardDesignDetail");
    exec("INSERT INTO VrkTCardDesignDetail (CardID, SideID, LabelIndex, PostLeft, PostTop, FontSize, "
         "ActiveStatus) VALUES "
         "(1, 0, 0, 10, 4, 16, 0), (1, 0, 2, 10, 30, 12, 1), (1, 0, 3, 20, 40, 14, 0), "
         "(1, 1, 3, 10, 50, 18, 1)");
    const PreparedReport prepared = preparePerson(31);
    ASSERT_EQ(prepared.pageCount(), 1);
    const auto bands = details(prepared, 0);
    ASSERT_EQ(bands.size(), 1u);
    const PrintedBand &band = *bands[0];
    EXPECT_EQ(textAt(band, "ก หนึ่ง"), QPointF(338, 4));
    const QStringList texts = summary(prepared.pages[0]).filter("Detail:");
    ASSERT_EQ(texts.size(), 1);
    // Front 0 (inactive but always printed), front 2, back 3; nothing else:
    // no row means no print, and front 3 is switched off.
    EXPECT_EQ(texts[0].mid(7).split('|').size(), 3) << texts[0].toStdString();
    EXPECT_EQ(textAt(band, "102"), QPointF(338, 30));
    EXPECT_EQ(textAt(band, "บ้านทดสอบ"), QPointF(10, 50));
    EXPECT_EQ(report.QLFT[0]->box().topLeft(), QPointF(338, 4));
    EXPECT_TRUE(report.QLFT[0]->isVisible());
    EXPECT_FALSE(report.QLFT[3]->isVisible());
    EXPECT_DOUBLE_EQ(report.QLBT[3]->font().pixelSize, 24); // 18 pt
    EXPECT_EQ(images(band), 0);                             // no photo row
}

TEST_F(ReportCardTest, FourPairsToAPageInOrder)
{
    const PreparedReport prepared = prepareRoom();
    ASSERT_EQ(prepared.pageCount(), 2);
    EXPECT_EQ(details(prepared, 0).size(), 4u);
    EXPECT_EQ(details(prepared, 1).size(), 2u);
    const QStringList codes = {"101", "102", "103", "104", "105", "106"};
    for (int i = 0; i < codes.size(); ++i) {
        const PrintedBand &band = *details(prepared, i / 4)[size_t(i % 4)];
        EXPECT_EQ(textAt(band, codes[i]).x(), 328 + 66) << i;
    }
    EXPECT_EQ(prepared.page.leftMm, 15);
    EXPECT_EQ(prepared.page.topMm, 10);

    dm.GenderSorting = 1; // gender 1 before 2, then the code
    const PreparedReport byGender = prepareRoom();
    EXPECT_EQ(textAt(*details(byGender, 0)[0], "102").x(), 394);
    EXPECT_GT(textAt(*details(byGender, 0)[1], "101").x(), 0);
}

TEST_F(ReportCardTest, DateTextsAndPhotos)
{
    const PreparedReport prepared = prepareRoom();
    const auto bands = details(prepared, 0);
    const PrintedBand &first = *bands[1]; // 102, with photo and birth date
    EXPECT_GT(textAt(first, QStringLiteral("วันเกิด 5 มิถุนายน 2553")).x(), 0);
    EXPECT_GT(textAt(first, QStringLiteral("วันที่ออกบัตร 31/12/66")).x(), 0);
    EXPECT_EQ(report.QLBT[2]->caption(), QStringLiteral("วันที่หมดอายุ "));
    EXPECT_EQ(images(first), 1);
    EXPECT_EQ(images(*bands[0]), 0); // 101 has no photo
    EXPECT_GT(textAt(*bands[0], QStringLiteral("วันเกิด")).x(), 0);

    exec("UPDATE VrkTCardDesignDetail SET ActiveStatus = 0 WHERE SideID = 0 AND LabelIndex = 14");
    EXPECT_EQ(images(*details(prepareRoom(), 0)[1]), 0);
}

TEST_F(ReportCardTest, BackgroundsLieBeneathWhenSwitchedOn)
{
    exec("UPDATE VrkMCardDesign SET CardBackStatus = 1, CardBackPicture = ?, CardFrontStatus = 1, "
         "CardFrontPicture = NULL",
         {jpegBlob(Qt::blue)});
    const PreparedReport prepared = preparePerson(32);
    const PrintedBand &band = *details(prepared, 0)[0];
    ASSERT_EQ(images(band), 1);
    const auto &image = std::get<ImagePrimitive>(band.primitives.front());
    EXPECT_EQ(image.target.translated(-band.rect.topLeft()), QRectF(0, 0, 329, 208));
}

TEST_F(ReportCardTest, AnUnreadablePictureIsLeftOutAndNamedWhileTheCardsStillPrint)
{
    // Student 102's photo does not decode; 101 has none, which is no notice.
    exec("UPDATE ComMPersonPicture SET Picture = ? WHERE PersonID = 31", {QByteArray("not a picture")});
    PreparedReport prepared = prepareRoom();
    EXPECT_EQ(prepared.pageCount(), 2);
    EXPECT_EQ(images(*details(prepared, 0)[1]), 0) << "102's card has no photo";
    EXPECT_EQ(report.Notices,
              QStringList{QStringLiteral("รูปถ่ายของนักเรียน 102 ก หนึ่ง อ่านไม่ได้ จึงพิมพ์บัตรโดยไม่มีรูปถ่าย")});

    // A design picture that does not decode is left out of every card.
    exec("UPDATE ComMPersonPicture SET Picture = ? WHERE PersonID = 31", {jpegBlob(Qt::red)});
    exec("UPDATE VrkMCardDesign SET CardLogoPicture = ?", {QByteArray("not a picture")});
    TReportCard fresh; // the design row is read once per report
    fresh.PrepareReport(panel.get(), nullptr);
    prepared = fresh.Prepare();
    EXPECT_EQ(prepared.pageCount(), 2);
    EXPECT_EQ(images(*details(prepared, 0)[1]), 1) << "102's photo only, no logo";
    EXPECT_EQ(fresh.Notices, QStringList{QStringLiteral("รูปตราสถานศึกษาของแบบบัตรอ่านไม่ได้ จึงไม่ได้พิมพ์ลงในบัตร")});
}

TEST_F(ReportCardTest, BarCodesCarrySchoolAndStudentCodeOrFallBackToText)
{
    // Only the back bar code, so that one symbol is on the page.
    exec("UPDATE VrkTCardDesignDetail SET ActiveStatus = 0 WHERE SideID = 0 AND LabelIndex = 7");
    const PreparedReport prepared = preparePerson(31);
    EXPECT_FALSE(report.QLBT[5]->isVisible());
    EXPECT_TRUE(report.BackBarcode->isVisible());
    const double dpi = 300;
    const QImage page = render(prepared, 0, dpi);
    const QRectF band = details(prepared, 0)[0]->rect;
    EXPECT_EQ(decodeCode39(page.copy(report_test::deviceArea(band.adjusted(0, 150, -340, 0), dpi, 40))),
              QStringLiteral("1234102"));

    EXPECT_TRUE(report.Notices.isEmpty());

    exec("UPDATE ComMPerson SET PersonCode = 'ก12' WHERE PersonID = 32");
    const PreparedReport refused = preparePerson(32);
    EXPECT_FALSE(report.BackBarcode->isVisible());
    EXPECT_GT(textAt(*details(refused, 0)[0], QStringLiteral("1234ก12")).x(), 0);
    EXPECT_EQ(report.Notices, QStringList{QStringLiteral("รหัส 1234ก12 ของนักเรียน ก12 ข สอง "
                                                         "มีอักษรที่บาร์โค้ดพิมพ์ไม่ได้ จึงพิมพ์เป็นตัวอักษรแทน")});
}

// A full page of four card pairs at print sizes 12 and 18: zbarimg reads all
// eight codes from the page at 600 dpi, the backs' column and the fronts'
// column each holding one code per student.
TEST_F(ReportCardTest, EveryBarCodeOfAFullPageIsReadAt600Dpi)
{
    const QStringList expected = {"1234101", "1234102", "1234103", "1234104"};
    for (const int size : {12, 18}) {
        SCOPED_TRACE(size);
        exec("UPDATE VrkTCardDesignDetail SET FontSize = ? WHERE (SideID = 0 AND LabelIndex = 7) "
             "OR (SideID = 1 AND LabelIndex = 5)",
             {size});
        const PreparedReport prepared = prepareRoom();
        const auto bands = details(prepared, 0);
        ASSERT_EQ(bands.size(), 4u);
        const QImage page = render(prepared, 0, 600);
        const QRectF pairs = bands.front()->rect.united(bands.back()->rect);
        for (const double left : {0.0, double(CardLayout::FrontOffset)}) {
            const QRectF column(pairs.left() + left, pairs.top(), CardLayout::SideWidth, pairs.height());
            QStringList codes = decodeCode39(page.copy(report_test::deviceArea(column, 600))).split('\n');
            codes.sort();
            EXPECT_EQ(codes, expected) << "column at " << left;
        }
    }
}

// The default design with a logo, a student of 30 characters of name, a long
// class name and room "3", and long design texts: on the card pair every
// text lies within its card, no two texts' ink meets, the name, the ids and
// the dates print whole, and the name's start is drawn over the logo.
TEST_F(ReportCardTest, TextsOfTheDefaultDesignStayOnTheirCardApartAndOverTheLogo)
{
    exec("UPDATE VrkMCardDesign SET SchoolName = ?, SchoolAddress = ?, PermitName = ?, IssueDate = "
         "'2023-05-16', "
         "ExpiryDate = '2026-05-15', CardLogoPicture = ?",
         {QStringLiteral("โรงเรียนบ้านหนองบัวพิทยาคมวิทยา"),
          QStringLiteral("99 หมู่ 12 ตำบลหนองบัวทอง อำเภอเมือง จังหวัดนครราชสีมา 30000"),
          QStringLiteral("นายสมศักดิ์ ประเสริฐวงศ์"), jpegBlob(Qt::yellow, {300, 300})});
    exec("UPDATE RegBClass SET ClassName = ? WHERE ClassID = 4",
         {QStringLiteral("ประถมศึกษาปีที่ 1 (ภาษาอังกฤษ)")});
    exec("UPDATE RegBRoom SET RoomName = '3' WHERE RoomID = 1");
    exec("UPDATE ComMPerson SET PrefixID = 1, FirstName = ?, LastName = ?, PID = '1101700230708', BloodID = "
         "3, "
         "BirthDate = '2012-11-13' WHERE PersonID = 31",
         {QStringLiteral("ธนพงศ์"), QStringLiteral("ศรีสุวรรณวงศ์ชัยกุล")});
    const PreparedReport prepared = preparePerson(31);
    const PrintedBand &band = *details(prepared, 0).at(0);
    const QString name = QStringLiteral("ด.ช.ธนพงศ์ ศรีสุวรรณวงศ์ชัยกุล");
    ASSERT_EQ(name.size(), 30);
    const QStringList whole = {name, QStringLiteral("วันเกิด 13 พฤศจิกายน 2555"),
                               QStringLiteral("1-1017-00230-70-8"), QStringLiteral("วันที่ออกบัตร 16/05/66"),
                               QStringLiteral("วันที่หมดอายุ 15/05/69")};

    const double dpi = 300;
    const double s = PreparedReport::scaleFor(dpi);
    std::vector<std::pair<QString, QRect>> drawn;
    for (const Primitive &p : band.primitives) {
        const auto *text = std::get_if<TextPrimitive>(&p);
        if (!text || text->text.trimmed().isEmpty())
            continue;
        SCOPED_TRACE(text->text.toStdString());
        if (whole.contains(text->text)) {
            EXPECT_FALSE(text->cut());
        }
        const QRect ink = report_test::textInk(*text, dpi);
        ASSERT_FALSE(ink.isNull());
        const bool back = text->box.left() - band.rect.left() < CardLayout::FrontOffset;
        const QRectF card(band.rect.left() + (back ? 0 : CardLayout::FrontOffset), band.rect.top(),
                          CardLayout::CutWidth, CardLayout::SideHeight);
        EXPECT_GE(ink.left(), card.left() * s - 1);
        EXPECT_LE(ink.right(), card.right() * s + 1);
        EXPECT_GE(ink.top(), card.top() * s - 1);
        EXPECT_LE(ink.bottom(), card.bottom() * s + 1);
        drawn.emplace_back(text->text, ink);
    }
    EXPECT_EQ(drawn.size(), 19u); // 13 on the front, 6 on the back
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_FALSE(drawn[i].second.intersects(drawn[j].second))
                << drawn[i].first.toStdString() << " meets " << drawn[j].first.toStdString();

    // The logo (yellow, which is no ink) is printed, and where the name's ink
    // reaches over it, that ink is drawn.
    const QImage page = render(prepared, 0, dpi);
    const QRect logo = report_test::deviceArea(
        QRectF(band.rect.left() + CardLayout::FrontOffset + 3, band.rect.top() + 5, 75, 75), dpi);
    const QColor logoColour = page.pixel(logo.center());
    EXPECT_TRUE(logoColour.red() > 200 && logoColour.green() > 200 && logoColour.blue() < 60)
        << logoColour.name().toStdString();
    const auto nameInk =
        std::find_if(drawn.begin(), drawn.end(), [&](const auto &d) { return d.first == name; });
    ASSERT_NE(nameInk, drawn.end());
    const QRect overLogo = nameInk->second.intersected(logo);
    ASSERT_FALSE(overLogo.isNull()) << "the printed logo reaches under the name";
    EXPECT_FALSE(report_test::inkBox(page, overLogo).isNull());
}

// The default design with front free text 1 filled, which leaves the name
// about 100 px. Short names print whole: nothing is cut. Of names of 27 to 49
// characters, the cut texts name exactly the students whose name the PDF
// does not carry whole, and nothing else. A text cut on every card of the
// print (a long school name, front and back) is named once, before them.
TEST_F(ReportCardTest, TextsPrintedCutAreNamedWithTheirStudents)
{
    exec("UPDATE VrkMCardDesign SET LFT16 = 'บัตรนักเรียน'");
    prepareRoom();
    EXPECT_EQ(report.CutTexts(), QStringList());

    const struct {
        int id;
        int prefix;
        const char *first;
        const char *last;
    } names[] = {
        {31, 3, "ชุติมา", "ทองประเสริฐวัฒนา"},
        {32, 1, "ธนพงศ์", "ศรีสุวรรณวงศ์ชัยกุล"},
        {33, 1, "ณัฐวุฒิ", "เจริญรุ่งเรืองศักดิ์"},
        {34, 3, "พิมพ์ชนก", "ศักดิ์สิทธิ์สกุลวงศ์วัฒนา"},
        {35, 1, "ศุภวิชญ์", "ศรีสุวรรณวงศ์ชัยกุลอนันตพัฒนาการ"},
        {36, 3, "วิไลวรรณ", "ทองประเสริฐวัฒนาวงศ์ศรีสกุลไทยกิจการ"},
    };
    for (const auto &n : names)
        exec("UPDATE ComMPerson SET PrefixID = ?, FirstName = ?, LastName = ? WHERE PersonID = ?",
             {n.prefix, QString::fromUtf8(n.first), QString::fromUtf8(n.last), n.id});
    QList<std::pair<QString, QString>> students; // code and name, in print order
    Query persons(dm.DBConnection.get());
    persons.setSql(QStringLiteral("SELECT PersonCode, StudentName FROM VVrkPerson WHERE AcademicYear = 2566 "
                                  "AND ClassID = 4 AND RoomID = 1 ORDER BY OrderNumber, PersonCode"));
    persons.open();
    for (persons.first(); !persons.eof(); persons.next()) {
        students.append({persons.fieldByName(QStringLiteral("PersonCode"))->asString(),
                         persons.fieldByName(QStringLiteral("StudentName"))->asString()});
        EXPECT_GE(students.back().second.size(), 27);
        EXPECT_LE(students.back().second.size(), 49);
    }
    ASSERT_EQ(students.size(), 6);

    const PreparedReport prepared = prepareRoom();
    const QString printed = pdfText(prepared);
    QStringList expected = {QStringLiteral("ชื่อ - สกุล นักเรียน (ด้านหน้า):")};
    for (const auto &[code, name] : students) {
        ASSERT_TRUE(printed.contains(code)) << code.toStdString();
        if (!printed.contains(withoutMarks(name)))
            expected << QStringLiteral("    ") + code + QLatin1Char(' ') + name;
    }
    EXPECT_GT(expected.size(), 1);
    EXPECT_LT(expected.size(), 7) << "some of the names print whole";
    EXPECT_EQ(report.CutTexts(), expected);

    exec("UPDATE VrkMCardDesign SET SchoolName = ?",
         {QStringLiteral("โรงเรียนบ้านหนองบัวพิทยาคมวิทยาเฉลิมพระเกียรติสมเด็จพระศรีนครินทร์นครราชสีมาในพระบรมราชูปถัมภ์")});
    TReportCard fresh; // the design row is read once per report
    fresh.PrepareReport(panel.get(), nullptr);
    fresh.Prepare();
    expected.prepend(QStringLiteral("ทุกบัตร: ชื่อสถานศึกษา (ด้านหน้า), ชื่อสถานศึกษา (ด้านหลัง)"));
    EXPECT_EQ(fresh.CutTexts(), expected);

    // One card: its texts are its own, not those of every card.
    prompts.Queue(Prompt::FindPerson, 32);
    panel->EditPrintPerson->click();
    panel->BtnFindClick();
    fresh.PrepareReport(panel.get(), nullptr);
    fresh.Prepare();
    const QStringList heads = {QStringLiteral("ชื่อ - สกุล นักเรียน (ด้านหน้า):"),
                               QStringLiteral("ชื่อสถานศึกษา (ด้านหน้า):"),
                               QStringLiteral("ชื่อสถานศึกษา (ด้านหลัง):")};
    QStringList alone;
    for (const QString &head : heads)
        alone << head << QStringLiteral("    101 ด.ช.ธนพงศ์ ศรีสุวรรณวงศ์ชัยกุล");
    EXPECT_EQ(fresh.CutTexts(), alone);
}

TEST_F(ReportCardTest, CutMarksAreDottedAtTheCardEdges)
{
    const PreparedReport prepared = preparePerson(32);
    const PrintedBand &band = *details(prepared, 0)[0];
    QList<QLineF> lines;
    for (const Primitive &p : band.primitives)
        if (const auto *line = std::get_if<LinePrimitive>(&p)) {
            EXPECT_EQ(line->pen.style(), Qt::DotLine);
            lines << line->line.translated(-band.rect.topLeft());
        }
    ASSERT_EQ(lines.size(), 12);
    for (const double x : {0.0, 328.0, 656.0})
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [x](const QLineF &l) { return qAbs(l.x1() - x) < 1 && l.x1() == l.x2(); }),
                  2)
            << x;
    for (const double y : {0.0, 207.0})
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [y](const QLineF &l) { return qAbs(l.y1() - y) < 1 && l.y1() == l.y2(); }),
                  3)
            << y;
}

} // namespace
