#pragma once

#include "platform/report/PreparedPage.h"
#include "platform/report/Report.h"

#include <QObject>
#include <QStringList>

class TFrameMasterParams;
class ReportPreview;

// The base of the report forms: a band report (`QuickReport`) with its
// queries and band handlers, never shown as a window. The pages appear in the
// preview frame's preview area.
//
// Base settings of `QuickReport`: A4 portrait, margins 10 mm, the font
// "AngsanaUPC" 19 units high, first-page header and last-page footer, printed
// when empty.
class TFrameMasterReport : public QObject
{
    Q_OBJECT

  public:
    explicit TFrameMasterReport(QObject *owner = nullptr);

    Report QuickReport;
    // The preview area passed to the last PrepareReport; not owned.
    ReportPreview *Preview = nullptr;

    // Makes the report ready for Prepare from the panel's current choices.
    // Every report overrides it and calls the base first, which stores the
    // preview area; it then opens the queries that do not depend on the
    // choices, rebuilds and opens its data query, and sets the captions that
    // depend on the choices or the data. Query errors pass on unchanged.
    virtual void PrepareReport(TFrameMasterParams *Params, ReportPreview *Preview);

    // Builds all pages of the report as it stands.
    PreparedReport Prepare();

    // What the last preparation left out or printed otherwise than the data
    // asked (a picture that does not decode, a code the bar code cannot
    // carry), one Thai line each. Emptied by PrepareReport; the preview frame
    // shows them once the pages are prepared.
    QStringList Notices;
    // Adds a line to Notices unless it is there already.
    void AddNotice(const QString &line);

    // The texts the last preparation printed cut short (wider than their
    // room even when condensed), one Thai line each saying where; none by
    // default. The preview frame names them and asks whether to go on before
    // it shows or prints such pages.
    virtual QStringList CutTexts() const { return {}; }
};
