#pragma once

#include "platform/report/PreparedPage.h"

#include <QDialog>
#include <QImage>

class QPushButton;
class ReportPreview;

// The chart's print margins, in percent of the paper: left, top, right, bottom.
struct ChartPrintMargins {
    double left = 15, top = 23, right = 15, bottom = 23;
};

// The chart as one prepared page: landscape A4, the picture fitted into the
// room inside the margins, keeping its shape, centred across and at the top.
PreparedReport ChartPage(const QImage &chart, ChartPrintMargins margins = {});

// The chart's print preview: the prepared page as the reports show theirs,
// with a button that prints it and one that closes the preview. It frees
// itself when closed.
class ChartPrintPreview : public QDialog
{
    Q_OBJECT

  public:
    ChartPrintPreview(PreparedReport page, QWidget *parent = nullptr);

    ReportPreview *Preview = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnClose = nullptr;

  signals:
    // The print button was clicked; the page is to be printed.
    void printRequested(const PreparedReport &page);
};
