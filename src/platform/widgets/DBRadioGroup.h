#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>
#include <QVariantList>

class DataSource;
class FieldDataLink;
class QButtonGroup;
class QGridLayout;
class QRadioButton;

// A group of radio buttons bound to a field: each button stands for one
// value. A value none of them stands for (NULL among them) selects none. A
// click writes the button's value into the row at once.
class DBRadioGroup : public QGroupBox
{
    Q_OBJECT

  public:
    explicit DBRadioGroup(QWidget *parent = nullptr);

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    QString dataField() const;
    void setDataField(const QString &fieldName);
    FieldDataLink *dataLink() const { return m_link; }

    // The captions of the buttons and the values they store; a missing value
    // stores the caption.
    void setItems(const QStringList &captions, const QVariantList &values = {});
    QStringList captions() const { return m_captions; }
    QVariantList values() const { return m_values; }
    void setColumns(int columns);
    int columns() const { return m_columns; }

    // The button selected; -1 for none.
    int itemIndex() const;
    // Selects a button as the user would (writes its value); -1 writes NULL.
    void setItemIndex(int index);
    QRadioButton *button(int index) const;
    bool isReadOnly() const { return m_readOnly; }

    void reload();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void rebuildButtons();
    void showIndex(int index);
    void onClicked(int index);
    void updateLook();

    FieldDataLink *m_link;
    QButtonGroup *m_group;
    QGridLayout *m_layout;
    QList<QRadioButton *> m_buttons;
    QStringList m_captions;
    QVariantList m_values;
    int m_columns = 1;
    bool m_readOnly = false;
};
