#pragma once

#include "platform/report/PreparedPage.h"

class Report;

// Prepares a report: walks its bands over the detail query's rows and
// yields its pages as display lists, with every text laid out once.
//
// Each page prints, from the top margin down: the page header (on the first
// page only with the first-page-header option), the title (first page
// only), the column header, then detail bands and, after the last row, the
// summary. A body band that does not fit above the page footer starts a new
// page; a band taller than an empty page prints there anyway, overflowing.
// The page footer sits on the bottom margin of every page, and of the last
// only with the last-page-footer option. Hooks run before each instance,
// before the page break is decided. Errors of the queries and of the hooks
// pass on to the caller.
class ReportEngine
{
  public:
    static PreparedReport prepare(Report &report);
};
