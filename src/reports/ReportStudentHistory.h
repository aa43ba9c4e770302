#pragma once

#include "reports/FMasterReport.h"

class Query;
class ReportBand;
class ReportLabel;

// The record sheet of one student, or of every student of a class room of a
// year, one student per page: the person, the addresses, and the education
// with its results, of the curriculum in question. A student's own sheet is
// of the highest curriculum of their education rows; a class room's sheets
// are of the class's curriculum, so students without an education row of
// that curriculum have none.
class TReportStudentHistory : public TFrameMasterReport
{
    Q_OBJECT

  public:
    explicit TReportStudentHistory(QObject *owner = nullptr);

    Query *QuerySchool = nullptr;
    Query *QueryPersonCurriculum = nullptr;
    Query *QueryStudentHistory = nullptr;

    // The computed texts of the detail band, filled for each student.
    ReportLabel *QRLDay = nullptr;
    ReportLabel *QRLMonth = nullptr;
    ReportLabel *QRLYear = nullptr;
    ReportLabel *QRLStartDate = nullptr;
    ReportLabel *QRLPermitDate = nullptr;
    ReportLabel *QRLEndDate = nullptr;

    // Expects a TFrameParamsPersonClassRoom panel.
    void PrepareReport(TFrameMasterParams *Params, ReportPreview *Preview) override;
    void DetailBand1BeforePrint();

    // The detail band's height: it fills an A4 page below the page header,
    // so each student starts a page.
    static constexpr double DetailHeightMm = 226.5;

  private:
    void BuildPageHeader();
    void BuildDetail();
    int StudentCurriculum(int personId);
};
