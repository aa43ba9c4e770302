/*
 * Keeps a label's text equal to a bound field's: the link holds the source and field name, and
 * both of its signals lead to reload(), which shows an empty text when there is no field.
 */
#include "platform/widgets/DBText.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/FieldDataLink.h"

DBText::DBText(QWidget *parent) : QLabel(parent), m_link(new FieldDataLink(this))
{
    // Field text that looks like markup is shown as typed, not rendered.
    setTextFormat(Qt::PlainText);
    connect(m_link, &FieldDataLink::dataChanged, this, &DBText::reload);
    connect(m_link, &FieldDataLink::activeChanged, this, &DBText::reload);
}

DataSource *DBText::dataSource() const
{
    return m_link->dataSource();
}

void DBText::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

QString DBText::dataField() const
{
    return m_link->fieldName();
}

void DBText::setDataField(const QString &fieldName)
{
    m_link->setFieldName(fieldName);
}

void DBText::reload()
{
    Field *f = m_link->field();
    setText(f ? f->asString() : QString());
}
