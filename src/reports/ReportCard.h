#pragma once

#include "reports/CardLayout.h"
#include "reports/FMasterReport.h"

#include <QImage>
#include <array>
#include <vector>

class Field;
class Query;
class ReportBarcode;
class ReportLabel;
class ReportPicture;

// The student identity cards: one card pair per student (the back on the
// left, the front on the right), four pairs to an A4 page, for one student
// or every student of a class room of a year. The elements are placed from
// the card design (CardLayout) once per preparation; the photo, the birth
// date and the bar code change from card to card.
class TReportCard : public TFrameMasterReport
{
    Q_OBJECT

  public:
    // The detail band: one card pair.
    static constexpr double PairWidth = 681;
    static constexpr double PairHeight = 208;
    static constexpr double HeaderHeight = 38;
    static constexpr double FooterHeight = 38;

    explicit TReportCard(QObject *owner = nullptr);

    Query *QueryCard = nullptr;   // the design row
    Query *QuerySchool = nullptr; // the school code of the bar code
    Query *QueryPerson = nullptr; // the students, one card pair each

    ReportPicture *QCardBackPicture = nullptr;
    ReportPicture *QCardFrontPicture = nullptr;
    ReportPicture *QLF14 = nullptr; // the photo
    ReportPicture *QLF15 = nullptr; // the logo
    // The texts by element number; null for the photo, the logo and back 0.
    std::array<ReportLabel *, 21> QLFT{};
    std::array<ReportLabel *, 13> QLBT{};
    // The bar codes of front 7 and back 5. A code Code 39 cannot carry is
    // printed as plain text by QLFT7 / QLBT5 instead.
    ReportBarcode *FrontBarcode = nullptr;
    ReportBarcode *BackBarcode = nullptr;

    // Whether the design prints the photo; set by PrepareReport.
    bool PhotoFlag = false;

    // Expects a TFrameParamsPersonClassRoom panel.
    void PrepareReport(TFrameMasterParams *Params, ReportPreview *Preview) override;
    void DetailBand1BeforePrint();
    // The texts printed cut short, each by the designer's name of the text
    // ("ชื่อ - สกุล นักเรียน (ด้านหน้า):") followed by the students (code and
    // name, indented) on whose cards it was cut. A text cut on every card of
    // a print of several cards is named once, on a line of its own, first.
    QStringList CutTexts() const override;

  private:
    void BuildBand();
    void BuildCutMarks(ReportBand &band);
    void PrintCardDates();
    void PlaceCardTexts();
    void FitCardTexts();
    QList<QRectF> PrintedBoxes(CardSide side) const;
    void LoadCardBackgrounds();
    void OpenPersons(TFrameMasterParams *Params);
    QImage DesignPicture(const Field *field, const char *name);
    // The current student's code and name, for the notices.
    QString CurrentStudent() const;
    // Notes a text of the current card that printed cut short.
    void NoteCutText(const ReportItem &item);
    QStringList TextsCutOnEveryCard() const;

    CardLayout Layout;
    // A text the design prints: its element, its label and its line in the
    // card pair (its place and the height of its print size).
    struct PlacedText {
        CardElement element;
        ReportLabel *label = nullptr;
        QRectF line;
    };
    std::vector<PlacedText> PlacedTexts;
    // The cards printed by the last preparation, and those of them with
    // texts cut short: which card (from 1), whose, and the texts' names.
    struct CutCard {
        int card = 0;
        QString student;
        QStringList texts;
    };
    int CardsPrinted = 0;
    std::vector<CutCard> CutCards;
    // Whether the design prints bar code front 7 / back 5.
    bool FrontBarcodeOn = false;
    bool BackBarcodeOn = false;
};
