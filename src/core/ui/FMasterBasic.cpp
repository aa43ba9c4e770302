/*
 * Runs a frame that edits one table through a grid. The constructor ties the query's events to
 * handlers, OpenFrame places the frame and opens the query, and from then on those events refresh
 * the record counter and pass stamps and errors on to DM. Check columns leave their default
 * expressions in m_defaults, which is applied right after OpenFrame opens the query. A derived
 * frame therefore has to add its columns before OpenFrame, or a check column misses its default.
 */
#include "core/ui/FMasterBasic.h"

#include "core/data/DataModule.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/widgets/Look.h"

#include <QFontMetrics>
#include <QRegularExpression>

TFrameMasterBasic::TFrameMasterBasic(QWidget *owner) : TFrameMasterFrame(owner)
{
    setupUi(this);

    // Without DM the query is created with no connection. The frame is the parent of both query
    // and data source, so they go with it.
    QueryBasic = new Query(DM ? DM->DBConnection.get() : nullptr, this);
    QueryBasic->setObjectName(QStringLiteral("QueryBasic"));
    DSBasic = new DataSource(QueryBasic, this);
    DSBasic->setObjectName(QStringLiteral("DSBasic"));

    // Open, post and scroll share one handler because it does nothing but rewrite the counter from
    // the query's current state.
    QueryBasic->afterOpen = [this](Query &q) { QueryBasicAfterOpen(q); };
    QueryBasic->afterPost = [this](Query &q) { QueryBasicAfterOpen(q); };
    QueryBasic->afterScroll = [this](Query &q) { QueryBasicAfterOpen(q); };
    QueryBasic->beforePost = [this](Query &q) { QueryBasicBeforePost(q); };
    const auto postError = [this](Query &q, const DatabaseError &e, DataAction &a) {
        QueryBasicPostError(q, e, a);
    };
    QueryBasic->onPostError = postError;
    QueryBasic->onEditError = postError;
    QueryBasic->onDeleteError = postError;

    GridBasic->setDataSource(DSBasic);
    GridBasic->setAppending(true);
    GridBasic->setColumnAutoWidth(true);

    Look::stylePanel(PanelBottom, Look::strip());
    LabeRecordCountTitle->setStyleSheet(QStringLiteral("color: %1;").arg(Look::css(Look::captionText())));
    LabeRecordCoun->setStyleSheet(QStringLiteral("color: white;"));
    // Measured again in showEvent, when the fonts and the height of the panel may differ from
    // those known here.
    PlaceRecordCounter();
}

TFrameMasterBasic::~TFrameMasterBasic() = default;

// ---------------------------------------------------------------- columns

int TFrameMasterBasic::AddKeyColumn(const QString &fieldName)
{
    return GridBasic->addTextColumn(fieldName, QStringLiteral("รหัส"), KeyWidth);
}

int TFrameMasterBasic::AddTextColumn(const QString &fieldName, const QString &caption, int width)
{
    return GridBasic->addTextColumn(fieldName, caption, width);
}

int TFrameMasterBasic::AddLookupColumn(const QString &fieldName, const QString &caption, DataSource *list,
                                       const QString &listKeyField, const QString &listField, int width)
{
    return GridBasic->addLookupColumn(fieldName, caption, list, listKeyField, listField, width);
}

int TFrameMasterBasic::AddCheckColumn(const QString &fieldName, const QString &caption,
                                      const QString &defaultExpression)
{
    // Kept for ApplyFieldDefaults, since the field cannot be looked up before the query is open.
    m_defaults.append({fieldName, defaultExpression});
    return GridBasic->addCheckColumn(fieldName, caption, 1, 0, CheckWidth);
}

int TFrameMasterBasic::AddActiveColumn()
{
    // The expression equals the checked value 1 that AddCheckColumn gives the column, which is why
    // a new row starts ticked.
    return AddCheckColumn(QStringLiteral("ActiveStatus"), QStringLiteral("ใช้งาน"), QStringLiteral("1"));
}

Query *TFrameMasterBasic::CreateListQuery(const QString &name, const QStringList &sql, DataSource *&source,
                                          const QString &sourceName)
{
    // The query comes back closed; OpenListQuery opens it, usually from FormShow.
    Query *query = NewQuery(name, sql, true);
    source = NewDataSource(sourceName, query);
    return query;
}

void TFrameMasterBasic::OpenListQuery(Query *query)
{
    // A list that is already open is not read again, so showing the frame a second time keeps the
    // rows it has.
    if (query && !query->isActive())
        query->open();
}

// Fields exist once the query is open; they keep what is set on them when
// the query is opened again.
void TFrameMasterBasic::ApplyFieldDefaults()
{
    // A name without a matching field in the query is passed over silently.
    for (const auto &[fieldName, expression] : std::as_const(m_defaults))
        if (Field *field = QueryBasic->findField(fieldName))
            field->setDefaultExpression(expression);
}

// ---------------------------------------------------------------- screen protocol

void TFrameMasterBasic::OpenFrame(int PermitID)
{
    // Set before the query opens. Other permits leave the flag as it is.
    if (PermitID == 1)
        QueryBasic->setReadOnly(true);
    if (!OpenWorkFrame(PermitID, DSBasic))
        return;
    // Opening the frame again leaves an open query on its current row, with the defaults from the
    // first opening still in place.
    if (!QueryBasic->isActive()) {
        QueryBasic->open();
        ApplyFieldDefaults();
    }
}

void TFrameMasterBasic::LeaveFrame()
{
    SaveCheck({QueryBasic});
}

void TFrameMasterBasic::FormShow() {}

void TFrameMasterBasic::showEvent(QShowEvent *event)
{
    // FormShow comes last, so an override finds the base already shown and the counter placed.
    TFrameMasterFrame::showEvent(event);
    PlaceRecordCounter();
    FormShow();
}

// ---------------------------------------------------------------- QueryBasic events

void TFrameMasterBasic::QueryBasicAfterOpen(Query &DataSet)
{
    LabeRecordCoun->setText(RecordCounter(&DataSet));
}

void TFrameMasterBasic::QueryBasicBeforePost(Query &DataSet)
{
    // Runs ahead of the write, so the stamp is stored by the same post as the user's changes.
    DM->VersionStamp(DataSet);
}

void TFrameMasterBasic::QueryBasicPostError(Query &DataSet, const DatabaseError &E, DataAction &Action)
{
    DM->HandleDataSetError(DataSet, E, Action);
}

// ---------------------------------------------------------------- layout

// The counter stands centred in the gap between the two words of the title.
void TFrameMasterBasic::PlaceRecordCounter()
{
    const QString title = LabeRecordCountTitle->text();
    // Takes the first run of one or more blanks. A title without a blank leaves both labels where
    // the form put them.
    const QRegularExpressionMatch gap = QRegularExpression(QStringLiteral(" +")).match(title);
    if (!gap.hasMatch())
        return;
    const QFontMetrics metrics(LabeRecordCountTitle->font());
    // For "AB    CD" the run starts at 2 and ends at 6: left is the width of "AB", right that of
    // "AB    ", and the counter becomes as wide as the four blanks.
    const int left = metrics.horizontalAdvance(title.left(gap.capturedStart()));
    const int right = metrics.horizontalAdvance(title.left(gap.capturedEnd()));
    const int titleWidth = metrics.horizontalAdvance(title) + 4;
    const int x = LabeRecordCountTitle->x();
    // The title keeps its x, so repeated calls give the same result. Both labels get the full
    // height of the panel, which keeps them on one line.
    LabeRecordCountTitle->setGeometry(x, 0, titleWidth, PanelBottom->height());
    LabeRecordCoun->setGeometry(x + left, 0, right - left, PanelBottom->height());
}
