// The class list on a school of 3,000 students, all in one room: preparing
// the report and writing it to a PDF, beside a bare QPainter loop that reads
// the same rows and draws the same texts and lines into a PDF. Prints both
// times; with a file name as the first argument the report's PDF is left there.
// Then how much a preview of the prepared pages, paged through, grows the
// process (it holds display lists, not page images).
#include "app/VornApplication.h"
#include "core/data/DataModule.h"
#include "platform/dataset/DbConnection.h"
#include "platform/dataset/SqlDialect.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportPdf.h"
#include "platform/report/ThaiDate.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/ReportPreview.h"
#include "reports/FParamsClassRoom.h"
#include "reports/ReportStudentList.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace
{

// Measures the report engine against hand-written drawing of the same list. fillRoom stores the
// students, then main sets class and room on the parameter panel, and the report reads its choice
// from there. writeBareList runs its own query for the same class and room and draws through
// BareList, which holds the page geometry in millimetres. The year, class and room are repeated in
// fillRoom, main and the bare query and have to agree, or the two sides no longer list the same
// rows. The memory part comes last and prepares the same report once more.
constexpr int Students = 3000;

void fillRoom(DbConnection &connection)
{
    TransactionGuard transaction(connection);
    QSqlQuery q(connection.database());
    q.prepare(
        QStringLiteral("INSERT INTO ComMPerson (PersonID, PersonTypeID, PersonCode, FirstName, LastName, "
                       "GenderID, PID, BirthDate) VALUES (?, 0, ?, ?, ?, ?, ?, '2010-06-05 00:00:00')"));
    for (int i = 1; i <= Students; ++i) {
        q.addBindValue(i);
        q.addBindValue(QString::number(i));
        q.addBindValue(QStringLiteral("ชื่อนักเรียน%1").arg(i));
        q.addBindValue(QStringLiteral("นามสกุลยาว%1").arg(i));
        q.addBindValue(1 + i % 2);
        q.addBindValue(QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0')));
        q.exec();
    }
    // OrderNumber is 0 for everyone, so a sort by room and order number leaves them all equal and
    // the person code decides.
    q.exec(QStringLiteral("INSERT INTO RegTClassRoom (PersonID, AcademicYear, ClassID, RoomID, OrderNumber) "
                          "SELECT PersonID, 2566, 10, 1, 0 FROM ComMPerson WHERE PersonTypeID = 0"));
    transaction.commit();
}

qint64 timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

double mm(double value)
{
    return ReportUnits::fromMm(value);
}

// The same page as the report draws it, by hand: page header with headings,
// lines of 7 mm with their rules, the page number at the foot.
class BareList
{
  public:
    // Keeps a reference to the painter, which has to be active and outlive this object. One font
    // spec is changed step by step: bold is switched on for the school name and stays on for the
    // title, so the fonts are 19 plain, 29 bold and 24 bold.
    explicit BareList(QPainter &painter) : m_painter(painter)
    {
        ReportFontSpec fontSpec;
        fontSpec.family = QStringLiteral("AngsanaUPC");
        fontSpec.pixelSize = 19;
        m_text = ReportFonts::font(fontSpec);
        fontSpec.pixelSize = 29;
        fontSpec.bold = true;
        m_school = ReportFonts::font(fontSpec);
        fontSpec.pixelSize = 24;
        m_title = ReportFonts::font(fontSpec);
    }

    void header(const QString &school, const QString &title, int count)
    {
        text(m_school, box(QRectF(0, 0, 190, 8.5)), school, Qt::AlignHCenter);
        text(m_title, box(QRectF(0, 9, 190, 7)), title, Qt::AlignHCenter);
        text(m_text, box(QRectF(115, 17, 45, 6)), QStringLiteral("จำนวนนักเรียน.............."),
             Qt::AlignRight);
        text(m_text, box(QRectF(160, 17, 14, 6)), QString::number(count), Qt::AlignHCenter);
        text(m_text, box(QRectF(174, 17, 11, 6)), QStringLiteral("คน"), Qt::AlignLeft);
        // The box runs from 0.4 to 0.4 + 184.9 = 185.3, the first and last border, so the loop
        // below rules just the five inner ones.
        m_painter.drawRect(box(QRectF(0.4, 24, 184.9, 12)));
        for (int i = 1; i < 6; ++i)
            rule(borders[i], 24, 36);
        const char *headings[] = {"ลำดับที่", "เลข", "ชื่อ  -  สกุล", "เลขประจำตัว", "ว/ด/ป เกิด", "หมายเหตุ"};
        for (int i = 0; i < 6; ++i)
            text(m_text, column(i, 24, 12), QString::fromUtf8(headings[i]), Qt::AlignHCenter);
    }

    void line(double top, const QStringList &cells)
    {
        for (int i = 0; i < 6; ++i)
            text(m_text, column(i, top, 7), cells[i], Qt::AlignHCenter);
        // Draws the side rules at all seven borders and then the rule below. The rule above is
        // already there, from the previous line or from the heading box, which ends at 24 + 12 =
        // 36.
        for (double border : borders)
            rule(border, top, top + 7);
        m_painter.drawLine(box(QRectF(0.4, top + 7, 184.9, 0)).topLeft(),
                           box(QRectF(185.3, top + 7, 0, 0)).topLeft());
    }

    void footer(int page)
    {
        // The 33rd line ends at 36 + 33 * 7 = 267 mm, which leaves 5 mm above the page number.
        text(m_text, box(QRectF(150, 272, 35, 5)), QStringLiteral("หน้า %1").arg(page), Qt::AlignRight);
    }

  private:
    // Seven borders in millimetres bound six columns; column i lies between borders[i] and
    // borders[i + 1], so i may be 0 to 5.
    static constexpr double borders[] = {0.4, 11.8, 26.6, 96.4, 125.0, 155.7, 185.3};

    // Millimetres inside the margins to report units on the page.
    static QRectF box(const QRectF &r)
    {
        // Adds a margin of 10 mm on the left and at the top. The writer's own margins are zero, so
        // it is applied once.
        return QRectF(mm(10 + r.left()), mm(10 + r.top()), mm(r.width()), mm(r.height()));
    }
    static QRectF column(int i, double top, double height)
    {
        // Keeps the text 0.8 mm off both rules. Column 0 starts at 0.4 + 0.8 = 1.2 and is 11.8 -
        // 0.4 - 1.6 = 9.8 mm wide.
        return box(QRectF(borders[i] + 0.8, top, borders[i + 1] - borders[i] - 1.6, height));
    }
    void rule(double x, double top, double bottom)
    {
        m_painter.drawLine(
            QLineF(box(QRectF(x, top, 0, bottom - top)).topLeft(), box(QRectF(x, bottom, 0, 0)).topLeft()));
    }
    void text(const QFont &font, const QRectF &where, const QString &text, Qt::Alignment alignment)
    {
        m_painter.setFont(font);
        m_painter.drawText(where, int(alignment | Qt::AlignVCenter), text);
    }

    QPainter &m_painter;
    QFont m_text;
    QFont m_school;
    QFont m_title;
};

void writeBareList(const QString &file)
{
    QPdfWriter writer(file);
    writer.setResolution(1200);
    // Set before the painter begins, since a layout changed later would not apply to the first
    // page.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    QPainter painter(&writer);
    // The writer counts 1200 dots to the inch; scaling by 12.5 lets the drawing use units of 1/96
    // inch.
    painter.scale(1200.0 / 96, 1200.0 / 96);
    BareList list(painter);
    // Goes through the global DM, so main's data module has to be connected by now.
    QSqlQuery q(DM->DBConnection->database());
    // The codes are stored unpadded, and as text 10 would sort before 2. Padded with zeros to 13
    // places they sort as numbers.
    q.exec(QStringLiteral(
               "SELECT * FROM VRegClassRoom WHERE AcademicYear = 2566 AND ClassID = 10 AND RoomID = 1 "
               "ORDER BY RoomID, OrderNumber, ") +
           DM->Dialect().zeroPadded(QStringLiteral("PersonCode"), 13));
    const int linesPerPage = 33;
    int number = 0;
    int page = 0;
    while (q.next()) {
        // number still counts the lines already drawn, so a page opens at 0, 33, 66 and so on. The
        // 3,000 students fill 90 pages and put 30 lines on the 91st.
        if (number % linesPerPage == 0) {
            // Before the first page there is nothing to close, and the writer starts with a page
            // of its own.
            if (page > 0) {
                list.footer(page);
                writer.newPage();
            }
            ++page;
            list.header(QStringLiteral("โรงเรียนบ้านหนองบัว"),
                        QStringLiteral("รายชื่อของนักเรียนชั้นมัธยมศึกษาปีที่ 1/1   ปีการศึกษา 2566"), Students);
        }
        const QDate birth = q.value(QStringLiteral("BirthDate")).toDateTime().date();
        const QString pid = q.value(QStringLiteral("PID")).toString();
        ++number;
        list.line(36 + (number - 1) % linesPerPage * 7.0,
                  {QString::number(number), q.value(QStringLiteral("PersonCode")).toString(),
                   q.value(QStringLiteral("FirstName")).toString() + QStringLiteral("  ") +
                       q.value(QStringLiteral("LastName")).toString(),
                   q.value(QStringLiteral("PIDformat")).toString(),
                   ThaiDate::format(birth, QStringLiteral("d  MMMM  yyyy")),
                   TDM::IsValidPID(pid) ? QString() : QStringLiteral("เลขประชาชนไม่ถูกต้อง")});
    }
    // The loop writes a footer only when a further page begins, so the last page gets its number
    // here.
    list.footer(page);
}

} // namespace

// The resident size of the process in kilobytes (Linux).
long residentKb()
{
    // Looks for the line starting with VmRSS:, drops those six characters and takes the first word
    // after the blanks. Gives 0 where the file cannot be opened or has no such line, and the
    // growth figures then mean nothing.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

int main(int argc, char **argv)
{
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
    dm.AcademicYear = 2566;
    fillRoom(*dm.DBConnection);
    // The bare list has this name written into its heading.
    QSqlQuery(dm.DBConnection->database())
        .exec(QStringLiteral("UPDATE ComMSchool SET SchoolName = 'บ้านหนองบัว'"));

    TFrameParamsClassRoom panel;
    panel.ShowPanel();
    // The class and room that fillRoom used.
    panel.EditClass->setKeyValue(10);
    panel.EditRoom->setKeyValue(1);
    TReportStudentList report;
    const QString reportPdf =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("list.pdf"));
    int pages = 0;
    // Covers reading the panel, laying out the pages and writing the file, to match the bare side,
    // whose time also includes its query.
    const qint64 engine = timed([&] {
        report.PrepareReport(&panel, nullptr);
        const PreparedReport prepared = report.Prepare();
        pages = prepared.pageCount();
        WriteReportPdf(prepared, reportPdf, PageRange{1, pages});
    });
    const qint64 bare = timed([&] { writeBareList(dir.filePath(QStringLiteral("bare.pdf"))); });
    std::printf("class list of %d students, %d pages, prepared and written to PDF: %lld ms\n", Students,
                pages, static_cast<long long>(engine));
    std::printf("bare QPainter loop, same texts and lines to PDF:                %lld ms\n",
                static_cast<long long>(bare));
    std::printf("ratio: %.2f\n", bare > 0 ? double(engine) / double(bare) : 0.0);

    // A preview of the pages, each page shown once.
    const long before = residentKb();
    {
        ReportPreview preview;
        preview.resize(800, 1000);
        preview.show();
        // Uses the settings PrepareReport took from the panel earlier. The growth is printed
        // before the pages move into the preview, so the two figures can be told apart.
        PreparedReport prepared = report.Prepare();
        std::printf("prepared pages held: the process grew by %ld KB\n", residentKb() - before);
        preview.setPages(std::move(prepared));
        for (int page = 1; page <= preview.pageCount(); ++page) {
            preview.setPageNumber(page);
            // Paints the page immediately; otherwise the loop could run through the page numbers
            // without drawing each one.
            preview.viewport()->repaint();
        }
        std::printf("preview of %d pages, each shown: the process grew by %ld KB\n", preview.pageCount(),
                    residentKb() - before);
    }
    return 0;
}
