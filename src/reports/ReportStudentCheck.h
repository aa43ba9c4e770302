#pragma once

#include "reports/FMasterReport.h"

#include <vector>

class Query;
class ReportItem;
class ReportLabel;
class TFrameParamsStudentCheck;

// A check sheet: the students of one class room, one line each (running
// number, student number, name) followed by a row of empty cells the teacher
// fills in by hand; a blank subject line above and a signature line below.
// The two forms differ only in their paper and their check cells, so both
// build their bands here from the widths of their cells.
class TStudentCheckSheet : public TFrameMasterReport
{
    Q_OBJECT

  public:
    Query *QuerySchool = nullptr;    // the school's full name and its class/room separator
    Query *QueryClassRoom = nullptr; // the students; its statement is rebuilt at every PrepareReport
    ReportLabel *QRLClassRoom = nullptr;
    ReportLabel *QRLabelStdCnt = nullptr;
    ReportLabel *QRLabelLecturer = nullptr;

    // Expects a TFrameParamsStudentCheck panel. Reads the year, class, room,
    // term and signer; opens the students of the room and sets the count, the
    // signer's title and the class-room line. Query errors pass on.
    void PrepareReport(TFrameMasterParams *Params, ReportPreview *Preview) override;

    // Where the check cells start and end, in millimetres from the band's left
    // edge: the first edge is the name column's right edge, the last the end
    // of the last cell.
    const std::vector<double> &CellEdgesMm() const { return m_cellEdgesMm; }

    // The columns before the cells, in millimetres from the band's left edge.
    static constexpr double NumberRightMm = 11.8;
    static constexpr double CodeRightMm = 26.6;
    static constexpr double NameRightMm = 96.4;

  protected:
    TStudentCheckSheet(QObject *owner);
    // Builds the bands on the page as it is set, with these cells after the
    // name column.
    void BuildBands(const std::vector<double> &cellWidthsMm);
    // Places the centred items across the band's width and the right-hand
    // items at its right edge, from the band's width of the page as it is set
    // now (paper and margins); the columns and cells keep their places.
    void PlaceOnBand();
    // The panel of the last PrepareReport.
    TFrameParamsStudentCheck *Panel = nullptr;

  private:
    void buildPageHeader();
    void buildHeadingBox(double topMm);
    void buildDetail();
    void buildSummary();
    void buildPageFooter();
    void openClassRoom();
    QString classRoomLine() const;
    // Registers an item that spans the band's width, or one whose left edge
    // lies this far left of the band's right edge, for PlaceOnBand.
    void acrossBand(ReportItem *item);
    void fromRightEdge(ReportItem *item, double leftFromRightMm);

    // An item whose place follows the band's width.
    struct BandPlace {
        ReportItem *item;
        bool spansBand;         // else it keeps its width
        double leftFromRightMm; // when it does not span the band
    };

    std::vector<double> m_cellEdgesMm;
    std::vector<BandPlace> m_bandPlaces;
};

// The portrait check sheet on A4 or Legal paper: 21 cells of about 4.23 mm
// and a last one of 3.97 mm, ending at 189.3 mm.
class TReportStudentCheck : public TStudentCheckSheet
{
    Q_OBJECT

  public:
    explicit TReportStudentCheck(QObject *owner = nullptr);

    // Whether the panel's A4 choice was checked at the last PrepareReport.
    bool A4Paper = true;

    // As the sheet's, then records the paper choice and sets the paper.
    void PrepareReport(TFrameMasterParams *Params, ReportPreview *Preview) override;

    // Sets the paper: A4 when A4Paper is set, else Legal, and places the
    // centred and right-hand items on that paper's band. The engine fixes the
    // paper when preparing starts, so PrepareReport runs this at its end, and
    // every preview, print and export prepares afresh.
    void QuickReportBeforePrint();
};
