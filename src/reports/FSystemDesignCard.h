#pragma once

#include "core/ui/Fmasterframe.h"
#include "core/ui/ModuleIds.h"
#include "platform/dataset/Query.h"
#include "reports/CardLayout.h"
#include "ui_FSystemDesignCard.h"

#include <QColor>
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

class DataSource;
class QCheckBox;
class QLabel;
class QTimer;
class QToolButton;

// The designer of the student identity card: both card sides at print scale
// (one card pixel is one pixel of a surface), with the 21 front and 12 back
// elements of CardLayout as labels the user selects by click, drags, moves
// with the arrow buttons, sizes and switches on or off; beside them the
// design row's texts, dates, pictures and background flags.
//
// The surfaces are not part of the design row: a change on them puts the row
// into edit, and each post of the row writes all 33 detail rows in the same
// transaction, so a failing detail row leaves the stored design whole and
// the screen in edit as the user left it. The row can be neither added nor
// deleted here.
class TFrameSystemDesignCard : public TFrameMasterFrame, public Ui::TFrameSystemDesignCard
{
    Q_OBJECT

  public:
    static constexpr int ModuleId = ModuleIds::SystemDesignCard;
    // Pictures are stored at most this many pixels on their longer side.
    static constexpr int LogoSide = 300;
    static constexpr int BackgroundSide = 600;
    // The arrow repeat: a tick every 50 ms; a held button starts moving with
    // the seventh tick.
    static constexpr int RepeatInterval = 50;
    static constexpr int RepeatDelayTicks = 6;

    explicit TFrameSystemDesignCard(QWidget *owner = nullptr);
    ~TFrameSystemDesignCard() override;

    Query *QueryCard = nullptr;       // the design row
    Query *QueryCardDetail = nullptr; // one element row at a time
    DataSource *DSCard = nullptr;
    QTimer *Timer1 = nullptr; // the arrow repeat

    // Permit 0: only the no-rights caption. Permit 1: the design row is read
    // only, so nothing can be stored. Then the frame fills its host's panel,
    // opens the design row and shows the stored layout, nothing selected.
    void OpenFrame(int PermitID) override;
    // Asks whether to save a design row still being edited.
    void LeaveFrame() override;

    // Takes the elements' current places as their default places.
    void RememberDefaultLayout();
    // Shows every element as its detail row says (CardLayout::read): place,
    // size and on/off; an element without a row at its default place, size
    // 14, on. Setting the on/off boxes does not put the row into edit.
    void LoadCardLayout();
    // Shows each element with an on/off box exactly when the box is checked.
    void ApplyLabelVisibility();
    // Writes one element's detail row (CardID 1) from the screen, appending
    // it when there is none.
    void SaveCardLabel(CardSide Side, int Index);
    // Front 0-20, then back 1-12.
    void SaveAllCardLabels();
    // Moves every selected element; the design row goes into edit even when
    // nothing is selected.
    void MoveSelectedLabels(int dx, int dy);
    // Gives every selected element the caption colour of a print size; the
    // selection stays and the design row goes into edit.
    void SetSelectedFontSize(int Size);
    void ClearLabelSelection();
    // Every element at its default place, on and size 14; the selection
    // stays. Only a box it turns on puts the design row into edit.
    void ResetCardLayout();
    // Loads a picture file the user chooses into one picture column, fitted
    // into limit pixels and stored as JPEG, and posts the row at once. A file
    // of another kind, or one that does not decode, stores nothing and keeps
    // the stored picture.
    void LoadCardPicture(const QString &ColumnName, int Limit);

    // The arrow buttons: a press starts the repeat with its step; the release
    // stops it and moves once more.
    void BtnArrowMouseDown(int dx, int dy);
    void BtnUpMouseUp();
    void Timer1Timer();
    // A change of an element's on/off box, unless the layout is being loaded.
    void DBEF1Click();

    void QueryCardBeforePost(Query &DataSet);
    void QueryCardPostError(Query &DataSet, const DatabaseError &E, DataAction &Action);
    void QueryCardDetailBeforePost(Query &DataSet);

    // The print size shown as a caption colour, both ways: 12 green, 14
    // black, 16 blue, any other size red; red or any other colour saves 18.
    static QColor SizeColour(int FontSize);
    static int ColourSize(const QColor &Colour);
    // An element's background: silver, or sky blue while it is selected.
    static QColor Unselected();
    static QColor SelectedColour();

    // The element label (LF0-LF20, LB1-LB12) and its on/off box (DBEF1-DBEF20,
    // DBEB1-DBEB12; none for front 0).
    QLabel *CardLabel(CardSide Side, int Index) const;
    QCheckBox *CardCheck(CardSide Side, int Index) const;
    QColor CaptionColour(CardSide Side, int Index) const;
    bool IsSelected(CardSide Side, int Index) const;

  protected:
    // Mouse down, move and up on the element labels (selection and dragging)
    // and clicks on the size labels.
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    struct Element {
        CardSide side;
        int number;
        QLabel *label;
        QCheckBox *check; // none for front 0
        QPoint home;      // the default place
        QColor caption;   // the print size
        QColor background;
    };

    void BuildElements();
    void BuildElement(const CardElement &model);
    QCheckBox *BuildCheck(const CardElement &model);
    void BindEditors();
    void BindEvents();
    void ConnectArrow(QToolButton *button, int dx, int dy);
    void ReadCardLabel(Element &element, const CardElement &stored);
    void SetCheck(Element &element, bool checked);
    void Paint(Element &element);
    // Puts the design row into edit unless it is in edit or insert.
    void EditCard();
    void WriteCardLabels();
    Element *Find(CardSide Side, int Index);
    const Element *Find(CardSide Side, int Index) const;
    Element *Find(const QObject *label);

    void LB2MouseDown(Element &element, const QPoint &at);
    void LB2MouseMove(Element &element, const QPoint &at);
    void LB2MouseUp(Element &element);

    std::vector<Element> Elements;
    bool Dragging = false;
    bool Loading = false;
    QPoint DragPoint; // the mouse within the element at mouse down
    QPoint DragStart; // the element's place at mouse down
    int Ticks = 0;
    QPoint Step;
};
