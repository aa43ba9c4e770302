#pragma once

#include "core/ui/FrameHost.h"
#include "core/ui/ProgramPrompts.h"

#include <QList>
#include <QWidget>

class DataSource;
class Query;

// The text the changing caption shows when the user has no right to a screen.
extern const char *const NoPermitText;

// The base of every screen that the main window hosts: the start page, the
// menu frames, their intro panels and the work frames. A frame is created
// hidden with its owner as parent and given its host; OpenFrame places it
// into the host's panel.
class TFrameMasterFrame : public QWidget
{
    Q_OBJECT

  public:
    explicit TFrameMasterFrame(QWidget *owner = nullptr);

    virtual void OpenFrame(int PermitID);
    virtual void FindData();
    virtual void InsertData();
    virtual void EditData();
    virtual void DeleteData();
    // Why the frame cannot be left now (a job it started still runs), as a
    // Thai sentence for the user; empty when it may be left. The shell asks
    // it before LeaveFrame wherever a screen can be left or the program
    // closed, and keeps the frame when it answers.
    virtual QString LeaveRefusal() const;
    // The before-close save check.
    virtual void LeaveFrame();
    // Frees what the frame hosts.
    virtual void CloseChildren();
    virtual void FrameKeyDown(int &Key, Qt::KeyboardModifiers Shift);

    // The record counter of a list: current record number, "/", record count
    // ("0/0" for an empty or closed set).
    static QString RecordCounter(const Query *dataSet);

    // Asks LeaveRefusal; when the frame refuses, shows why (through the
    // standard message dialog) and returns false.
    bool MayLeave() const;

    FrameHost *Host() const { return m_host; }
    void SetHost(FrameHost *host) { m_host = host; }
    // The host's prompts; a frame without a host asks through the program's
    // own dialogs.
    UserPrompts &Prompts() const;

  protected:
    // A query of the screen on the program's connection, named as its component.
    Query *NewQuery(const QString &name, const QStringList &sql = {}, bool readOnly = false);
    DataSource *NewDataSource(const QString &name, Query *query);

    // The save check of LeaveFrame: when one of the data sets the user edits
    // is in edit or insert state, asks whether to save; yes posts each of
    // them, no cancels each. A post that fails has shown its error dialog; the
    // change is then dropped and the screen closes without it.
    void SaveCheck(const QList<Query *> &dataSets);
    // Puts the frame into a host panel, filling it, and shows it.
    void PlaceIn(QWidget *panel);
    // What every work frame's OpenFrame does first: with permit 0 the changing
    // caption says so and the frame stays hidden (false); otherwise the frame
    // goes into its host's panel and the navigators are bound to the given
    // data source, the listed buttons kept off (true). The frame then opens
    // its data.
    bool OpenWorkFrame(int PermitID, DataSource *navigatorSource, const QList<NavigatorButton> &keptOff = {});

  private:
    FrameHost *m_host = nullptr;
    mutable ProgramPrompts m_ownPrompts{this};
};
