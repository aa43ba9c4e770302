// The student cards of 1,000 students with photos and long names, all in one
// room, in the default design with a school logo and both backgrounds:
// preparing the card print and writing it to a PDF, beside a bare QPainter
// loop that reads the same rows and draws the same texts, pictures and bars
// into a PDF. Prints both times, their ratio and the two PDF sizes; with a
// file name as the first argument the card PDF is left there.
#include "app/VornApplication.h"
#include "core/data/DataModule.h"
#include "platform/dataset/DbConnection.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportPage.h"
#include "platform/report/ReportPdf.h"
#include "platform/report/ThaiDate.h"
#include "platform/widgets/DBLookupCombo.h"
#include "reports/CardLayout.h"
#include "reports/FParamsPersonClassRoom.h"
#include "reports/ReportCard.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <zint.h>

namespace
{

// With four pairs on a page, 1,000 students make 250 pages in the bare loop.
constexpr int Students = 1000;
constexpr int Year = 2566;
// Class, room and year are shared by the rows inserted, the panel's choice and the bare loop's
// query. They must agree, or the two PDFs would show different students.
constexpr int ClassId = 4;
constexpr int RoomId = 1;

const QString SchoolName = QStringLiteral("โรงเรียนเฉลิมพระเกียรติสมเด็จพระศรีนครินทร์ราชบุรี");
const QString SchoolAddress = QStringLiteral("เลขที่ 999 หมู่ 12 ตำบลหนองกระทุ่ม อำเภอเมืองราชบุรี");
const QString PermitName = QStringLiteral("นายสมศักดิ์ ศรีสุวรรณวงศ์");

// Encodes in memory. The format has to stay JPEG, because BareCards names that format when it
// decodes the pictures again.
QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// A picture of its own for every seed: a two-colour gradient with a disc.
QByteArray picture(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    // 37, 71 and 13 share no factor with 360, so 360 consecutive seeds give 360 different hues for
    // each colour. Seed 10 gives the hues 10, 350 and 130.
    gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 120, 230));
    gradient.setColorAt(1, QColor::fromHsv(seed * 71 % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor::fromHsv(seed * 13 % 360, 80, 250));
    // The disc sits a little above the middle. In a 250 x 300 photo its centre is (125, 120) and
    // its radii are 62.5 and 75.
    painter.drawEllipse(QPointF(size.width() / 2.0, size.height() * 0.4), size.width() / 4.0,
                        size.height() / 4.0);
    // The painter has to let go of the image before the image is encoded.
    painter.end();
    return jpeg(image);
}

// Persons and photos go in first, then one statement places them all in the room. The pictures are
// made here, before either timing starts, so drawing and encoding them costs neither side
// anything.
void fillRoom(DbConnection &connection)
{
    TransactionGuard transaction(connection);
    QSqlQuery q(connection.database());
    q.prepare(
        QStringLiteral("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, PrefixID, FirstName, "
                       "LastName, GenderID, PID, BirthDate, BloodID) "
                       "VALUES (?, 0, ?, 1, ?, ?, 1, ?, '2012-11-13 00:00:00', 1)"));
    QSqlQuery photo(connection.database());
    photo.prepare(QStringLiteral("INSERT INTO ComMPersonPicture (PersonID, Picture) VALUES (?, ?)"));
    for (int i = 1; i <= Students; ++i) {
        q.addBindValue(i);
        // The codes run from 10001 to 11000, all of five digits, so sorting them as text keeps
        // their number order.
        q.addBindValue(QString::number(10000 + i));
        q.addBindValue(QStringLiteral("ศุภวิชญ์ธนากร%1").arg(i));
        q.addBindValue(QStringLiteral("วงศ์สวัสดิ์ศรีสุวรรณ"));
        // A leading 1 and twelve padded digits make 13 characters: student 1 gets 1000000000001.
        q.addBindValue(QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0')));
        q.exec();
        photo.addBindValue(i);
        photo.addBindValue(picture(QSize(250, 300), i));
        photo.exec();
    }
    // OrderNumber is the PersonID, which fixes the order of the cards. This must follow the loop,
    // since it selects the persons inserted there.
    q.exec(QStringLiteral("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber) "
                          "SELECT PersonID, %1, %2, %3, PersonID FROM ComMPerson WHERE PersonTypeID = 0")
               .arg(Year)
               .arg(ClassId)
               .arg(RoomId));
    transaction.commit();
}

// The template's default design, with a logo, both backgrounds and every
// text of the design row filled.
void fillDesign(DbConnection &connection)
{
    // The values are bound by position, so the binding order below must match the column order of
    // the statement: three texts, three pictures, ten texts.
    QSqlQuery q(connection.database());
    q.prepare(QStringLiteral(
        "UPDATE VrkMCardDesign SET SchoolName = ?, SchoolAddress = ?, PermitName = ?, "
        "IssueDate = '2023-05-16', ExpiryDate = '2026-05-15', CardLogoPicture = ?, CardFrontPicture = ?, "
        "CardBackPicture = ?, CardFrontStatus = 1, CardBackStatus = 1, LFT16 = ?, LFT17 = ?, LFT18 = ?, "
        "LFT19 = ?, LFT20 = ?, LBT8 = ?, LBT9 = ?, LBT10 = ?, LBT11 = ?, LBT12 = ? WHERE CardID = 1"));
    for (const QString &value : {SchoolName, SchoolAddress, PermitName})
        q.addBindValue(value);
    q.addBindValue(picture(QSize(300, 300), 1));
    q.addBindValue(picture(QSize(600, 379), 2));
    q.addBindValue(picture(QSize(600, 379), 3));
    // The first five lines fill LFT16 to LFT20 and the other five LBT8 to LBT12, so LBT8 holds the
    // line numbered 6.
    for (int i = 0; i < 10; ++i)
        q.addBindValue(QStringLiteral("ข้อความของบัตรบรรทัดที่ %1").arg(i + 1));
    q.exec();
    // The bare loop puts this code in front of each student's BarCode value to form the text of
    // the bars.
    QSqlQuery(connection.database()).exec(QStringLiteral("UPDATE ComMSchool SET SchoolCode = '1070'"));
}

// Whole milliseconds are fine enough here, as each measured piece of work handles 1,000 cards.
qint64 timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

// Code 39 bars of a text from libzint, drawn as filled rectangles.
void drawBars(QPainter &painter, QPointF at, const QString &text, double height)
{
    // The symbol belongs to this function. Both the success and the failure path reach
    // ZBarcode_Delete, which also frees the vector and its rectangles.
    zint_symbol *symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_CODE39;
    // Leaves out the readable text under the bars, so the vector holds bars only.
    symbol->show_hrt = 0;
    const QByteArray data = text.toLatin1();
    // Results below ZINT_ERROR are success or mere warnings, and both are accepted. The vector can
    // only be built from an encoded symbol, so the order of the two calls matters. On an error no
    // bars are drawn.
    if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(data.constData()), int(data.size())) <
            ZINT_ERROR &&
        ZBarcode_Buffer_Vector(symbol, 0) < ZINT_ERROR) {
        // Works out to 0.7 card pixels for the narrowest bar: 0.6 x 14 = 8.4, x 96 / 72 = 11.2, /
        // 16 = 0.7.
        const double module = 0.6 * 14 * 96 / 72 / 16;
        // The inner division gives the vector units per module, so the scale turns vector units
        // into card pixels. With 2 units per module it is 0.35, and a rectangle 4 units wide is
        // drawn 1.4 wide.
        const double scale = module / (symbol->vector->width / symbol->width);
        // Only the horizontal position and width come from the vector. Top and height are the
        // caller's, so all bars are equally tall.
        for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
            painter.fillRect(QRectF(at.x() + r->x * scale, at.y(), r->width * scale, height), Qt::black);
    }
    ZBarcode_Delete(symbol);
}

// The card pairs by hand: both backgrounds, the logo, the photo, every text
// of the design at its place and the two bar codes, four pairs a page.
class BareCards
{
  public:
    // Reads the design row once and keeps its pictures decoded and its texts ready, so a card
    // costs only its own photo and drawing. The painter and layout are held by reference and must
    // outlive this object.
    BareCards(QPainter &painter, const CardLayout &layout) : m_painter(painter), m_layout(layout)
    {
        ReportFontSpec cardFace;
        cardFace.family = QStringLiteral("CordiaUPC");
        // 14 points at 96 pixels an inch, about 18.67 pixels, which fits the text boxes 19 high.
        cardFace.pixelSize = 14 * 96.0 / 72.0;
        m_font = ReportFonts::font(cardFace);
        QSqlQuery design(DM->DBConnection->database());
        design.exec(QStringLiteral("SELECT * FROM VrkMCardDesign WHERE CardID = 1"));
        design.next();
        m_logo = QImage::fromData(design.value(QStringLiteral("CardLogoPicture")).toByteArray(), "JPEG");
        m_front = QImage::fromData(design.value(QStringLiteral("CardFrontPicture")).toByteArray(), "JPEG");
        m_back = QImage::fromData(design.value(QStringLiteral("CardBackPicture")).toByteArray(), "JPEG");
        for (int i = 16; i <= 20; ++i)
            m_designTexts[{CardSide::Front, i}] = design.value(QStringLiteral("LFT%1").arg(i)).toString();
        for (int i = 8; i <= 12; ++i)
            m_designTexts[{CardSide::Back, i}] = design.value(QStringLiteral("LBT%1").arg(i)).toString();
        // One column can serve both sides: SchoolName is front element 8 and back element 3.
        for (const auto &[side, number, column] :
             {std::tuple{CardSide::Front, 8, "SchoolName"}, std::tuple{CardSide::Front, 9, "SchoolAddress"},
              std::tuple{CardSide::Front, 11, "PermitName"}, std::tuple{CardSide::Back, 3, "SchoolName"},
              std::tuple{CardSide::Back, 4, "SchoolAddress"}, std::tuple{CardSide::Back, 7, "PermitName"}})
            m_designTexts[{side, number}] = design.value(QString::fromLatin1(column)).toString();
        const QString issue =
            QStringLiteral("วันที่ออกบัตร ") +
            ThaiDate::format(design.value(QStringLiteral("IssueDate")).toDate(), QStringLiteral("dd/MM/yy"));
        const QString expiry =
            QStringLiteral("วันที่หมดอายุ ") +
            ThaiDate::format(design.value(QStringLiteral("ExpiryDate")).toDate(), QStringLiteral("dd/MM/yy"));
        // The issue date line is shared by back element 1 and front element 12, the expiry line
        // below by back element 2 and front element 13.
        m_designTexts[{CardSide::Back, 1}] = m_designTexts[{CardSide::Front, 12}] = issue;
        m_designTexts[{CardSide::Back, 2}] = m_designTexts[{CardSide::Front, 13}] = expiry;
        m_designTexts[{CardSide::Back, 6}] = m_designTexts[{CardSide::Front, 10}] =
            QStringLiteral("ผู้อนุมัติ........................");
    }

    // One card pair with its top-left corner at `origin` (card pixels).
    void pair(QPointF origin, const QSqlQuery &person, const QString &code)
    {
        // Paired with the restore at the end. Without it the translations would add up and each
        // card would drift further from its place.
        m_painter.save();
        m_painter.translate(origin);
        // The backgrounds are drawn before the elements, which would otherwise be covered. The
        // back is the left half of the pair and the front starts at FrontOffset.
        m_painter.drawImage(QRectF(0, 0, CardLayout::SideWidth, CardLayout::SideHeight), m_back);
        m_painter.drawImage(QRectF(CardLayout::FrontOffset, 0, CardLayout::SideWidth, CardLayout::SideHeight),
                            m_front);
        // Decoded anew for each card, as each student has a photo of their own. Missing or
        // unreadable data gives a null image, which draws nothing.
        const QImage photo = QImage::fromData(person.value(QStringLiteral("Picture")).toByteArray(), "JPEG");
        m_painter.setFont(m_font);
        for (const CardElement &e : m_layout.elements()) {
            // The layout decides what is printed, and elements it leaves out cost no drawing.
            if (!CardLayout::printed(e))
                continue;
            // pairLeft gives the place within the whole pair. The text width below uses e.left
            // instead, the distance within one side, so a text box ends at the right edge of its
            // own side.
            const QPointF at(CardLayout::pairLeft(e), e.top);
            if (e.side == CardSide::Front && e.number == CardLayout::PhotoNumber)
                m_painter.drawImage(QRectF(at, QSizeF(86, 102)), photo);
            else if (e.side == CardSide::Front && e.number == CardLayout::LogoNumber)
                m_painter.drawImage(QRectF(at, QSizeF(75, 75)), m_logo);
            else if ((e.side == CardSide::Front && e.number == 7) ||
                     (e.side == CardSide::Back && e.number == 5))
                drawBars(m_painter, at, code, 14);
            else
                m_painter.drawText(QRectF(at, QSizeF(CardLayout::SideWidth - e.left, 19)),
                                   Qt::AlignLeft | Qt::AlignVCenter, text(e, person));
        }
        m_painter.restore();
    }

  private:
    // Front elements 0 to 6 come from the student's row. Everything else, the whole back included,
    // comes from the prepared design texts, and an element without an entry there gives an empty
    // string.
    QString text(const CardElement &e, const QSqlQuery &person) const
    {
        if (e.side == CardSide::Front) {
            switch (e.number) {
            case 0:
                return person.value(QStringLiteral("StudentName")).toString();
            case 1:
                return QStringLiteral("วันเกิด ") +
                       ThaiDate::format(person.value(QStringLiteral("BirthDate")).toDate(),
                                        QStringLiteral("d MMMM yyyy"));
            case 2:
                return person.value(QStringLiteral("PersonCode")).toString();
            case 3:
                return person.value(QStringLiteral("PIDformat")).toString();
            case 4:
                return person.value(QStringLiteral("BloodName")).toString();
            case 5:
                return person.value(QStringLiteral("ClassName")).toString();
            case 6:
                return person.value(QStringLiteral("RoomName")).toString();
            default:
                break;
            }
        }
        return m_designTexts.value({e.side, e.number});
    }

    QPainter &m_painter;
    const CardLayout &m_layout;
    QFont m_font;
    QImage m_logo;
    QImage m_front;
    QImage m_back;
    // Keyed by side and number together, because the two sides number their elements separately:
    // number 1 is the birth date on the front and the issue date on the back.
    QMap<std::pair<CardSide, int>, QString> m_designTexts;
};

// Writer and painter are local, so the PDF is finished when this returns. The caller's timing thus
// includes the closing of the file, and its size can be read afterwards.
void writeBareCards(const QString &file)
{
    QPdfWriter writer(file);
    writer.setResolution(1200);
    // With no margins the origin is the corner of the paper, so the offsets below are measured
    // from there. Resolution and layout are set before the painter starts on the first page.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    QPainter painter(&writer);
    // 1200 / 96 = 12.5 device units for each pixel, so the drawing code can work in card pixels.
    painter.scale(1200.0 / 96, 1200.0 / 96);
    const CardLayout layout = CardLayout::read(DM->DBConnection.get());
    BareCards cards(painter, layout);
    QSqlQuery school(DM->DBConnection->database());
    school.exec(QStringLiteral("SELECT SchoolCode FROM ComMSchool"));
    school.next();
    const QString schoolCode = school.value(0).toString();
    QSqlQuery q(DM->DBConnection->database());
    // All columns are selected because the card drawing looks its values up by column name.
    q.exec(QStringLiteral("SELECT * FROM VVrkPerson WHERE AcademicYear = %1 AND ClassID = %2 AND RoomID = %3 "
                          "ORDER BY OrderNumber, PersonCode")
               .arg(Year)
               .arg(ClassId)
               .arg(RoomId));
    // The first pair starts below the space of the report's header. The loop leaves that space
    // free and draws no header in it.
    const double left = ReportUnits::fromMm(15);
    const double top = ReportUnits::fromMm(10) + TReportCard::HeaderHeight;
    int onPage = 0;
    while (q.next()) {
        // The page is changed before a fifth pair, not after the fourth, so the PDF does not end
        // in a blank page. 1,000 rows make 249 breaks and 250 pages.
        if (onPage == 4) {
            writer.newPage();
            onPage = 0;
        }
        // The third pair on a page, with onPage at 2, lies two pair heights below the first.
        cards.pair(QPointF(left, top + onPage * TReportCard::PairHeight), q,
                   schoolCode + q.value(QStringLiteral("BarCode")).toString());
        ++onPage;
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object is made, because Qt picks its platform there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VornApplication app(argc, argv);
    QTemporaryDir dir;
    if (!QFile::copy(QStringLiteral(VORN_TEMPLATE_PATH), dir.filePath(QStringLiteral("Jux10DB.mdb"))))
        return 1;
    TDM dm;
    dm.AppDir = dir.path();
    dm.Connect();
    dm.UserID = 1;
    dm.AcademicYear = Year;
    // Room and design are filled before the panel, the report and the bare loop read them.
    fillRoom(*dm.DBConnection);
    fillDesign(*dm.DBConnection);

    // The parameters are set through the panel's own controls, as a user would set them, and the
    // report takes them from there. This set-up is not part of the timing.
    auto panel = std::make_unique<TFrameParamsPersonClassRoom>();
    panel->ShowPanel();
    panel->EditPrintRoom->click();
    panel->EditClass->selectKey(ClassId);
    panel->EditRoom->selectKey(RoomId);
    TReportCard report;
    const QString cardPdf =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("cards.pdf"));
    const QString barePdf = dir.filePath(QStringLiteral("bare.pdf"));
    int pages = 0;
    // Covers the whole card print: reading the parameters, building the pages and writing them
    // all. The page count is kept for the line printed below.
    const qint64 engine = timed([&] {
        report.PrepareReport(panel.get(), nullptr);
        const PreparedReport prepared = report.Prepare();
        pages = prepared.pageCount();
        WriteReportPdf(prepared, cardPdf, PageRange{1, pages});
    });
    // Includes reading the layout and the design row and decoding the design's pictures, as all of
    // that happens inside the function.
    const qint64 bare = timed([&] { writeBareCards(barePdf); });
    std::printf("cards of %d students, %d pages, prepared and written to PDF: %lld ms, %lld KB\n", Students,
                pages, static_cast<long long>(engine),
                static_cast<long long>(QFileInfo(cardPdf).size() / 1024));
    std::printf("bare QPainter loop, same texts, pictures and bars to PDF:  %lld ms, %lld KB\n",
                static_cast<long long>(bare), static_cast<long long>(QFileInfo(barePdf).size() / 1024));
    std::printf("ratio: %.2f (the card print is to stay within 3)\n",
                bare > 0 ? double(engine) / double(bare) : 0.0);
    return 0;
}
