/*
 * Gives hosted screens their common behaviour: placement in the host's panel, the permit check,
 * leaving, and the making of queries. The screen actions are empty here for derived frames to
 * override. Leaving takes two steps: MayLeave first, since a refusal keeps the screen, then
 * LeaveFrame, where an override can settle unsaved rows through SaveCheck.
 */
#include "core/ui/Fmasterframe.h"

#include "core/data/DataModule.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

const char *const NoPermitText = "ท่านไม่ได้รับสิทธิ์ในการเข้าใช้ระบบ";

TFrameMasterFrame::TFrameMasterFrame(QWidget *owner) : QWidget(owner)
{
    // Hidden explicitly, so that showing the owner does not show the frame too; PlaceIn ends this.
    setVisible(false);
    resize(784, 490);
    Look::applyWindowStyle(this);
}

UserPrompts &TFrameMasterFrame::Prompts() const
{
    return m_host ? m_host->Prompts() : m_ownPrompts;
}

void TFrameMasterFrame::OpenFrame(int) {}
void TFrameMasterFrame::FindData() {}
void TFrameMasterFrame::InsertData() {}
void TFrameMasterFrame::EditData() {}
void TFrameMasterFrame::DeleteData() {}
void TFrameMasterFrame::LeaveFrame() {}

QString TFrameMasterFrame::LeaveRefusal() const
{
    return {};
}

bool TFrameMasterFrame::MayLeave() const
{
    // Asked once and kept, so the text tested is the text shown.
    const QString refusal = LeaveRefusal();
    if (refusal.isEmpty())
        return true;
    ExceptionReport::reportMessage(refusal);
    return false;
}
void TFrameMasterFrame::CloseChildren() {}
void TFrameMasterFrame::FrameKeyDown(int &, Qt::KeyboardModifiers) {}

void TFrameMasterFrame::PlaceIn(QWidget *panel)
{
    // The layout is made for the first frame in a panel and shared by later ones.
    if (!panel->layout()) {
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    // Changing the parent hides a widget, so show() has to come after it.
    setParent(panel);
    panel->layout()->addWidget(this);
    show();
    // Paints at once instead of waiting for the event loop, so the frame is visible while its data
    // is being opened.
    repaint();
}

bool TFrameMasterFrame::OpenWorkFrame(int PermitID, DataSource *navigatorSource,
                                      const QList<NavigatorButton> &keptOff)
{
    if (!m_host)
        return false;
    // Tested before anything is placed or bound, so a refused frame leaves the navigators as they
    // were.
    if (PermitID == 0) {
        m_host->ShowCaption(QString::fromUtf8(NoPermitText));
        return false;
    }
    PlaceIn(m_host->WorkPanel());
    m_host->BindNavigator(navigatorSource, keptOff);
    return true;
}

void TFrameMasterFrame::SaveCheck(const QList<Query *> &dataSets)
{
    bool editing = false;
    for (Query *q : dataSets)
        editing = editing || (q && q->isEditing());
    if (!editing)
        return;
    // One answer covers the whole list: with two sets in edit state, the user is asked once and
    // both are posted or both cancelled.
    const bool save = Prompts().AskSave();
    for (Query *q : dataSets) {
        if (!q || !q->isEditing())
            continue;
        if (!save) {
            q->cancel();
            continue;
        }
        try {
            q->post();
        } catch (const AbortError &) {
            // An abort is dropped without a message, other database errors are reported. Both
            // cancel the row, and the loop goes on with the next set.
            q->cancel();
        } catch (const DatabaseError &e) {
            ExceptionReport::report(e);
            q->cancel();
        }
    }
}

QString TFrameMasterFrame::RecordCounter(const Query *dataSet)
{
    if (!dataSet || !dataSet->isActive() || dataSet->isEmpty())
        return QStringLiteral("0/0");
    return QStringLiteral("%1/%2").arg(dataSet->recNo()).arg(dataSet->recordCount());
}

Query *TFrameMasterFrame::NewQuery(const QString &name, const QStringList &sql, bool readOnly)
{
    // Owned by the frame and returned closed; the caller opens it.
    auto *query = new Query(DM ? DM->DBConnection.get() : nullptr, this);
    query->setObjectName(name);
    query->setSql(sql);
    query->setReadOnly(readOnly);
    return query;
}

DataSource *TFrameMasterFrame::NewDataSource(const QString &name, Query *query)
{
    auto *source = new DataSource(query, this);
    source->setObjectName(name);
    return source;
}
