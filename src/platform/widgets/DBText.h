#pragma once

#include <QLabel>

class DataSource;
class FieldDataLink;

// A label showing the text of a field (look-up and calculated fields too).
class DBText : public QLabel
{
    Q_OBJECT

  public:
    explicit DBText(QWidget *parent = nullptr);

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    QString dataField() const;
    void setDataField(const QString &fieldName);
    FieldDataLink *dataLink() const { return m_link; }

    void reload();

  private:
    FieldDataLink *m_link;
};
