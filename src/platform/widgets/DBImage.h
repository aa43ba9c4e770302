#pragma once

#include <QLabel>
#include <QPixmap>

class DataSource;
class FieldDataLink;

// Shows the picture held in a blob field (JPEG or any format Qt reads),
// scaled proportionally to fit the control. The Delete key clears the field
// when the query can be changed; a double click is passed on to the screen,
// which loads a new picture into the field itself.
class DBImage : public QLabel
{
    Q_OBJECT

  public:
    explicit DBImage(QWidget *parent = nullptr);

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    QString dataField() const;
    void setDataField(const QString &fieldName);
    FieldDataLink *dataLink() const { return m_link; }

    // The picture of the field at its own size; null when there is none.
    QPixmap picture() const { return m_picture; }

    void reload();

  signals:
    void doubleClicked();

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void showScaled();

    FieldDataLink *m_link;
    QPixmap m_picture;
};
