#pragma once

#include "platform/widgets/DataGridModel.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>

// The editor of a look-up cell: a combo box over the list's rows. Dropping
// it down runs the column's onPopup for the row and reloads the items (so a
// filter set there shows); closing it runs onCloseUp.
class DBGridLookupEditor : public QComboBox
{
    Q_OBJECT

  public:
    DBGridLookupEditor(DataGridModel *model, int column, int row, QWidget *parent = nullptr);
    ~DBGridLookupEditor() override;

    // The key to show; kept even when the loaded items do not hold it.
    void setKey(const QVariant &key);
    QVariant key() const;
    bool keyChosen() const { return m_chosen; } // the user picked an item

    void showPopup() override;
    void hidePopup() override;

  signals:
    void keyPicked();

  protected:
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void reload();
    void showColumns(const DataGridModel::Column &column);

    QPointer<DataGridModel> m_model;
    int m_column;
    int m_row;
    QVariant m_key;
    bool m_chosen = false;
    bool m_poppedUp = false;
};
