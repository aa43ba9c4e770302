#pragma once

#include "reports/FMasterReport.h"

class Query;
class ReportBand;
class ReportLabel;

// The class list (รายชื่อและเลขประชาชน): the students of one class room of one
// academic year, numbered, with code, name, citizen ID, birth date and a
// remark for a citizen ID that fails its check. It reads a
// TFrameParamsClassRoom panel.
class TReportStudentList : public TFrameMasterReport
{
    Q_OBJECT

  public:
    explicit TReportStudentList(QObject *owner = nullptr);

    // The school's full name and its class/room separator.
    Query *QuerySchool = nullptr;
    // The students of the chosen room; the statement is rebuilt by every PrepareReport.
    Query *QueryClassRoom = nullptr;

    ReportBand *PageHeaderBand1 = nullptr;
    ReportBand *DetailBand1 = nullptr;
    ReportBand *SummaryBand1 = nullptr;
    ReportBand *PageFooterBand1 = nullptr;

    ReportLabel *QRLClassRoom = nullptr;  // the title
    ReportLabel *QRLabelStdCnt = nullptr; // the number of students
    ReportLabel *QRLabelBirthDate = nullptr;
    ReportLabel *QRLabelComment = nullptr; // the citizen-ID remark

    // Selects the room of the panel's year, class and room, ordered by room,
    // order number, gender (when the school sorts by gender) and the code
    // compared as a number; then sets the count and the title from the first
    // row. Expects a TFrameParamsClassRoom; query errors pass on.
    void PrepareReport(TFrameMasterParams *Params, ReportPreview *Preview) override;

    // Fills the birth date (Thai month, Buddhist year) and the remark of the row.
    void DetailBand1BeforePrint(ReportBand &band, bool &printBand);

  private:
    void buildPageHeader();
    void buildDetail();
    void buildSummaryAndFooter();
};
