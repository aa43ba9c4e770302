/*
 * Decodes the bytes of a bound field into a picture and paints it to fit the label. Both link
 * signals end in reload, which fills m_picture at full size; showScaled then makes the label's
 * pixmap from it, so a resize neither decodes again nor loses sharpness by scaling an already
 * scaled copy.
 */
#include "platform/widgets/DBImage.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/FieldDataLink.h"

#include <QKeyEvent>
#include <QMouseEvent>

DBImage::DBImage(QWidget *parent) : QLabel(parent), m_link(new FieldDataLink(this))
{
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
    // The picture follows the control's size, never the other way round.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMinimumSize(1, 1);
    connect(m_link, &FieldDataLink::dataChanged, this, &DBImage::reload);
    connect(m_link, &FieldDataLink::activeChanged, this, &DBImage::reload);
}

DataSource *DBImage::dataSource() const
{
    return m_link->dataSource();
}

void DBImage::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

QString DBImage::dataField() const
{
    return m_link->fieldName();
}

void DBImage::setDataField(const QString &fieldName)
{
    m_link->setFieldName(fieldName);
}

void DBImage::reload()
{
    m_picture = QPixmap();
    if (Field *f = m_link->field(); f && !f->isNull())
        m_picture.loadFromData(f->asBytes());
    showScaled();
}

void DBImage::showScaled()
{
    // Bytes that Qt cannot decode also leave the picture null, so they empty the label just as a
    // NULL field does.
    if (m_picture.isNull()) {
        clear();
        return;
    }
    const QSize room = contentsRect().size();
    if (room.width() < 1 || room.height() < 1)
        return;
    // A 400 by 200 picture in a 100 by 100 space becomes 100 by 50.
    setPixmap(m_picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void DBImage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        Field *f = m_link->field();
        if (f && m_link->canModify() && !f->isNull()) {
            if (m_link->writeValue(QVariant()))
                reload();
        }
        // Accepted even when nothing was cleared, so a plain Delete does not travel on to the
        // parent widget.
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void DBImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit doubleClicked();
}

void DBImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showScaled();
}
