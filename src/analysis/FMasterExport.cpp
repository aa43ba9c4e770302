/*
 * Reads a query whole into m_rows, adds the calculated columns, and serves both the grid and the
 * workbook from that one copy. ReloadData opens the query and ReadRows fills the rows, calling
 * Calculate for each, where a subclass can use FillNumbered for its detail columns. Afterwards the
 * query's current record and the grid's current row follow each other through two handlers, which
 * stay idle while m_loading is set. DisplayText and cellOf turn the same stored value into grid
 * text and a typed cell, so a change to one usually needs the same change in the other.
 */
#include "analysis/FMasterExport.h"

#include "analysis/ExportFileName.h"
#include "core/data/DataModule.h"
#include "core/ui/UserPrompts.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SqlRows.h"
#include "platform/text/NumberText.h"
#include "platform/widgets/ExceptionReport.h"
#include "platform/widgets/Look.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

// Null and empty text count as the same thing, so both show as a blank and are written as a blank
// cell.
bool isEmpty(const QVariant &value)
{
    return value.isNull() || value.toString().isEmpty();
}

// Text is read by its first ten characters, so "2010-03-05 00:00:00" gives 5 March 2010. Text in
// another form gives an invalid date, which callers must test for.
QDate dateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// The value is parsed from its text, so numeric columns and digits stored as text go the same way.
// When it returns false, number holds no usable value.
bool numberOf(const QVariant &value, double &number)
{
    bool ok = false;
    number = value.toString().trimmed().toDouble(&ok);
    return ok;
}

// A value that does not fit its column's type is written as text, so it is not lost. "0012"
// becomes the number 12 in an Integer column but stays "0012" in a Text column.
XlsCell cellOf(const QVariant &value, ExportColumn::Type type)
{
    if (isEmpty(value))
        return {};
    double number = 0;
    switch (type) {
    case ExportColumn::Type::Integer:
    case ExportColumn::Type::Float:
        return numberOf(value, number) ? XlsCell::fromNumber(number) : XlsCell::fromText(value.toString());
    case ExportColumn::Type::Date:
        return dateOf(value).isValid() ? XlsCell::fromDate(dateOf(value))
                                       : XlsCell::fromText(value.toString());
    case ExportColumn::Type::Text:
    case ExportColumn::Type::Calculated:
        break;
    }
    return XlsCell::fromText(value.toString());
}

} // namespace

QString DetailText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return NumberText::plain(value.toDouble());
    return value.toString();
}

// The rows of the list as the grid shows them.
class ExportGridModel : public QAbstractTableModel
{
  public:
    explicit ExportGridModel(const TFrameMasterExport &frame) : QAbstractTableModel(nullptr), m_frame(frame)
    {
    }

    // The reset makes the grid drop its current index along with the old rows, so ReloadData has
    // to set the current row again afterwards.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The list is flat: only the invisible root has rows, and a cell has no children.
        return parent.isValid() ? 0 : int(m_frame.Rows().size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_frame.Columns().size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return m_frame.DisplayText(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QString::fromUtf8(m_frame.Columns().at(section).caption);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

  private:
    const TFrameMasterExport &m_frame;
};

// The model receives the frame while it is still under construction. It only stores the reference,
// and the grid first asks it for rows at setModel, when m_columns and m_rows already exist.
TFrameMasterExport::TFrameMasterExport(const QVector<ExportColumn> &columns, const QString &sql,
                                       QWidget *owner)
    : TFrameMasterFrame(owner), m_columns(columns), m_sql(sql), m_model(new ExportGridModel(*this))
{
    // The model was created without a parent, so this is what makes the frame its owner.
    m_model->setParent(this);
    // Without a data module the query is created with no connection, so the frame can still be
    // constructed.
    QueryExport = new Query(DM ? DM->DBConnection.get() : nullptr, this);
    QueryExport->setObjectName(QStringLiteral("QueryExport"));
    QueryExport->setSql(m_sql);
    QueryExport->setReadOnly(true);
    QueryExport->setValuesAsRead(true); // the list shows and writes what the database holds
    DSExport = new DataSource(QueryExport, this);
    DSExport->setObjectName(QStringLiteral("DSExport"));
    auto *layout = new QVBoxLayout(this);
    m_topStrip = new QHBoxLayout;
    layout->addLayout(m_topStrip);
    GridExport = new QTableView(this);
    GridExport->setObjectName(QStringLiteral("GridExport"));
    GridExport->setModel(m_model);
    GridExport->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridExport->setSelectionMode(QAbstractItemView::SingleSelection);
    GridExport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridExport->setAlternatingRowColors(true);
    layout->addWidget(GridExport, 1);

    auto *bottom = new QHBoxLayout;
    BtnExport = new QPushButton(QStringLiteral("ส่งออก"), this);
    BtnExport->setObjectName(QStringLiteral("BtnExport"));
    BtnExport->setFlat(true);
    BtnExport->setStyleSheet(Look::buttonStyle());
    auto *title = new QLabel(QStringLiteral("จำนวน"), this);
    auto *items = new QLabel(QStringLiteral("รายการ"), this);
    for (QLabel *label : {title, items})
        label->setStyleSheet(QStringLiteral("color: %1;").arg(Look::css(Look::captionText())));
    LabeRecordCoun = new QLabel(QStringLiteral("0/0"), this);
    LabeRecordCoun->setObjectName(QStringLiteral("LabeRecordCoun"));
    LabeRecordCoun->setAlignment(Qt::AlignCenter);
    bottom->addWidget(BtnExport);
    bottom->addStretch(1);
    bottom->addWidget(title);
    bottom->addWidget(LabeRecordCoun);
    bottom->addWidget(items);
    layout->addLayout(bottom);
    connect(BtnExport, &QPushButton::clicked, this, &TFrameMasterExport::BtnExportClick);
    // The view gets its selection model in setModel, so this connection has to come after that
    // call.
    connect(GridExport->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrameMasterExport::GridRowChanged);
    connect(QueryExport, &Query::currentChanged, this, &TFrameMasterExport::QueryExportAfterScroll);
}

TFrameMasterExport::~TFrameMasterExport() = default;

void TFrameMasterExport::OpenFrame(int PermitID)
{
    // When OpenWorkFrame returns false the list is not read and the grid stays as it was.
    if (!OpenWorkFrame(PermitID, DSExport))
        return;
    ReloadData();
}

void TFrameMasterExport::ReloadData()
{
    // Each load gives a detail statement that failed earlier another try, and another report if it
    // fails again.
    m_failedDetails.clear();
    // Opening the query moves it, and the handlers would then match its new position against the
    // old m_rows.
    m_loading = true;
    // The rows are gathered in a local list that is filled only if the whole read succeeds. After
    // a reported failure the old list is therefore replaced by an empty one.
    QVector<Row> rows;
    ExceptionReport::guarded([&] {
        QueryExport->close();
        const QVariantMap parameters = Parameters();
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
            QueryExport->paramByName(it.key()).setValue(it.value());
        QueryExport->open();
        rows = ReadRows();
    });
    m_rows = std::move(rows);
    m_model->reset();
    FitColumns();
    m_loading = false;
    // Moves made during the load were ignored, so the grid row and the counter are brought up to
    // date once here.
    QueryExportAfterScroll();
}

// The rows of the open query with their calculated columns, computed once for each row.
QVector<TFrameMasterExport::Row> TFrameMasterExport::ReadRows()
{
    // record and fields are built side by side from the data fields only, so position f means the
    // same column in both.
    QSqlRecord record;
    QVector<Field *> fields;
    for (Field *field : QueryExport->fields())
        if (field->role() == FieldRole::Data) {
            record.append(QSqlField(field->fieldName()));
            fields.append(field);
        }
    // Each entry is the column's position in record, or -1 for a calculated one. A name the query
    // does not return also gives -1; it is then looked up among the calculated values and stays
    // blank if it is not there.
    QVector<int> sources;
    for (const ExportColumn &column : m_columns)
        sources.append(
            column.type == ExportColumn::Type::Calculated ? -1 : record.indexOf(QLatin1String(column.name)));
    QVector<Row> rows;
    QHash<QString, QVariant> calculated;
    for (int r = 0; r < QueryExport->recordCount(); ++r) {
        for (int f = 0; f < fields.size(); ++f)
            record.setValue(f, QueryExport->valueAt(r, fields[f]));
        // Without this, a value from the row before would show wherever Calculate sets none for
        // this one.
        calculated.clear();
        Calculate(record, calculated);
        Row row(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            row[i] = sources[i] >= 0 ? record.value(sources[i])
                                     : calculated.value(QLatin1String(m_columns[i].name));
        rows.append(std::move(row));
    }
    return rows;
}

// The query moved (the navigator, a new list): its row becomes the grid's current row.
void TFrameMasterExport::QueryExportAfterScroll()
{
    if (m_loading)
        return;
    // recNo counts from 1 and the rows from 0, so record 3 is row 2. Setting the grid's row calls
    // GridRowChanged, which finds the query already there and does not move it, so the two
    // handlers do not chase each other.
    const int row = QueryExport->recNo() - 1;
    if (row >= 0 && row < m_rows.size() && GridExport->currentIndex().row() != row) {
        // The user's column is kept while the row changes. With no current cell the column is -1,
        // which is raised to 0.
        const int column = std::max(GridExport->currentIndex().column(), 0);
        GridExport->setCurrentIndex(m_model->index(row, column));
        GridExport->scrollTo(GridExport->currentIndex());
    }
    ShowCounter();
}

// The user chose a row in the grid: the query moves there.
void TFrameMasterExport::GridRowChanged()
{
    if (m_loading)
        return;
    const int row = GridExport->currentIndex().row();
    // The row is -1 when the grid has no current cell, and the query is then left where it is.
    if (row >= 0 && QueryExport->isActive() && QueryExport->recNo() != row + 1)
        QueryExport->setRecNo(row + 1);
    ShowCounter();
}

void TFrameMasterExport::ShowCounter()
{
    // A closed query shows 0/0, for instance after a load that could not open it.
    const bool open = QueryExport->isActive();
    LabeRecordCoun->setText(QStringLiteral("%1/%2")
                                .arg(open ? QueryExport->recNo() : 0)
                                .arg(open ? QueryExport->recordCount() : 0));
}

// Each column at least as wide as its caption, so that the centred captions show whole.
void TFrameMasterExport::FitColumns()
{
    QHeaderView *header = GridExport->horizontalHeader();
    // The style must be applied first, or the size hints below would be measured with the wrong
    // font.
    header->ensurePolished();
    for (int column = 0; column < m_model->columnCount(); ++column)
        header->resizeSection(column,
                              std::max(header->sectionSizeHint(column), header->defaultSectionSize()));
}

// Follows the same choices as cellOf: a number or date that cannot be read shows as its raw text.
// A date appears without leading zeros, 5 March 2010 as 5/3/2010. Row and column must lie inside
// the list.
QString TFrameMasterExport::DisplayText(int row, int column) const
{
    const QVariant &value = m_rows.at(row).at(column);
    if (isEmpty(value))
        return {};
    double number = 0;
    switch (m_columns.at(column).type) {
    case ExportColumn::Type::Integer:
    case ExportColumn::Type::Float:
        return numberOf(value, number) ? NumberText::plain(number) : value.toString();
    case ExportColumn::Type::Date:
        return dateOf(value).isValid() ? dateOf(value).toString(QStringLiteral("d/M/yyyy"))
                                       : value.toString();
    case ExportColumn::Type::Text:
    case ExportColumn::Type::Calculated:
        break;
    }
    return value.toString();
}

void TFrameMasterExport::FillNumbered(QHash<QString, QVariant> &values, const QString &prefix,
                                      const QString &sql, const QVariant &key,
                                      const std::function<QStringList(const QSqlQuery &)> &valuesOf)
{
    // A statement that has failed is not run again for the remaining rows, so a long list does not
    // bring up one message per row.
    if (m_failedDetails.contains(prefix))
        return;
    try {
        QSqlQuery query = DM->DBConnection->exec(sql, {{QStringLiteral("Key"), key}});
        // The count is tested first, so a sixth row is not fetched. With only two rows, the names
        // ending in 3 to 5 stay unset and their columns blank.
        for (int i = 1; i <= 5 && nextRow(query); ++i) {
            QStringList texts;
            if (valuesOf) {
                texts = valuesOf(query);
            } else {
                // An empty value still adds an empty text, so the values A, null and 3 give "A,,3"
                // and the positions stay readable.
                for (int column = 0; column < query.record().count(); ++column)
                    texts.append(isEmpty(query.value(column)) ? QString() : DetailText(query.value(column)));
            }
            // The key must equal a calculated column's name for ReadRows to pick it up: prefix
            // "Tel" and the second row give "Tel2".
            values.insert(prefix + QString::number(i), texts.join(QLatin1Char(',')));
        }
    } catch (const std::exception &error) {
        m_failedDetails.insert(prefix);
        ExceptionReport::report(error);
    }
}

XlsWriter TFrameMasterExport::Workbook() const
{
    XlsWriter writer(QStringLiteral("Sheet1"));
    QStringList captions;
    for (const ExportColumn &column : m_columns)
        captions.append(QString::fromUtf8(column.caption));
    writer.appendTextRow(captions);
    // The cells are sized once and reused, which works because each row overwrites every one of
    // them.
    QVector<XlsCell> cells(m_columns.size());
    for (const Row &row : m_rows) {
        for (int i = 0; i < m_columns.size(); ++i)
            cells[i] = cellOf(row.at(i), m_columns.at(i).type);
        writer.appendRow(cells);
    }
    return writer;
}

void TFrameMasterExport::BtnExportClick()
{
    FileQuestion question(QStringLiteral("ส่งออกข้อมูล"), {QStringLiteral("Microsoft Excel (*.xls)")}, {},
                          QStringLiteral("xls"));
    question.fileName = QStringLiteral("export1.xls");
    const QString chosen = Prompts().SaveFile(question);
    // An empty name means no file was chosen, so nothing is written.
    if (chosen.isEmpty())
        return;
    // save returns its error as text, and an empty text means the workbook was written.
    const QString error = Workbook().save(WithExtension(chosen, QStringLiteral("xls")));
    if (!error.isEmpty())
        ExceptionReport::reportMessage(error);
}
