#pragma once

#include "core/ui/ProgramPrompts.h"

#include <QWidget>

// The base of the report parameter panels: a borderless panel beside the
// preview whose choices a report reads when it prepares. `ReportIndex` is
// the report slot the panel's current choices select; panels that offer
// several layouts change it.
class TFrameMasterParams : public QWidget
{
    Q_OBJECT

  public:
    explicit TFrameMasterParams(QWidget *owner = nullptr);

    int ReportIndex = 0;

    // Sets ReportIndex to 0, then shows the panel; showing fills its controls (FormShow).
    void ShowPanel();
    void SetReportIndex(int index) { ReportIndex = index; }
    int GetReportIndex() const { return ReportIndex; }

    // What the panel asks the user through: the prompts of the preview that
    // shows it, otherwise the program's own dialogs.
    UserPrompts &Prompts() { return m_prompts.Get(); }
    void SetPrompts(UserPrompts *prompts) { m_prompts.Give(prompts); }

  protected:
    // Fills the panel's controls; the panels override it.
    virtual void FormShow();

  private:
    GivenPrompts m_prompts{this};
};
