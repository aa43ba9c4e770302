/*
 * Lays a chart image out as a single prepared page and shows such a page in a preview dialog. The
 * dialog does no printing itself: its print button emits the page, and whoever is connected to the
 * signal prints it.
 */
#include "analysis/ChartPrint.h"

#include "platform/widgets/ReportPreview.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

PreparedReport ChartPage(const QImage &chart, ChartPrintMargins margins)
{
    PreparedReport report;
    report.page.paper = ReportPaper::A4;
    report.page.orientation = ReportOrientation::Landscape;
    const QSizeF paper = report.page.size();
    // The margins are percentages of each side. With the defaults the room is 70% of the paper's
    // width (100 - 15 - 15) and 54% of its height (100 - 23 - 23).
    const QRectF room(paper.width() * margins.left / 100, paper.height() * margins.top / 100,
                      paper.width() * (100 - margins.left - margins.right) / 100,
                      paper.height() * (100 - margins.top - margins.bottom) / 100);

    QSizeF fitted = QSizeF(chart.size()).scaled(room.size(), Qt::KeepAspectRatio);
    // Scaling a zero size with its shape kept yields the whole room, so a null image is set back
    // to an empty rectangle.
    if (chart.isNull())
        fitted = QSizeF(0, 0);
    const QRectF target(room.left() + (room.width() - fitted.width()) / 2, room.top(), fitted.width(),
                        fitted.height());

    PrintedBand band;
    band.kind = BandKind::Detail;
    band.rect = room;
    band.primitives.push_back(ImagePrimitive{target, chart});
    PreparedPage page;
    page.bands.push_back(std::move(band));
    report.pages.push_back(std::move(page));
    return report;
}

ChartPrintPreview::ChartPrintPreview(PreparedReport page, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChartPrintPreview"));
    // Closing deletes the dialog, so it must be created with new and not touched after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ตัวอย่างก่อนพิมพ์"));
    resize(900, 680);

    Preview = new ReportPreview(this);
    BtnPrint = new QPushButton(QStringLiteral("พิมพ์"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnClose = new QPushButton(QStringLiteral("ปิด"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Preview, 1);
    layout->addLayout(buttons);

    Preview->setPages(std::move(page));
    Preview->zoomToFit();

    // The page was moved into Preview, so the signal hands out the preview's copy, read at the
    // moment of the click.
    connect(BtnPrint, &QPushButton::clicked, this, [this] { emit printRequested(*Preview->pages()); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
}
