/*
 * Prints student cards, one detail band for each row of QueryPerson with the card's back and front
 * side by side. The constructor makes the queries and the band's items once, with provisional
 * places. PrepareReport then reads the design, moves the items to their places and opens the
 * students, and DetailBand1BeforePrint fills in what differs from card to card and refits the
 * texts. The textPrinted hook records texts that came out cut under the running number
 * CardsPrinted, and CutTexts turns those records into lines. PlacedTexts, rebuilt at each
 * preparation, is what the fitting and the cut records both work from.
 */
#include "reports/ReportCard.h"

#include "core/data/DataModule.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/report/ReportBarcode.h"
#include "platform/report/ReportPage.h"
#include "platform/report/ThaiDate.h"
#include "reports/FParamsPersonClassRoom.h"

#include <algorithm>

namespace
{

// The source of a text element: a column of the students or of the design
// row, or a caption set by the report (no column).
struct TextSource {
    // The index into QLFT or QLBT, so it must stay below the size of that array (21 for the front,
    // 13 for the back).
    int number;
    bool person; // QueryPerson, else QueryCard
    const char *field;
};

// Front 14 and 15 have no entry because the photo and the logo are pictures; their places in QLFT
// stay null, and code that walks the elements has to test for that.
const TextSource FrontTexts[] = {
    {0, true, "StudentName"}, {1, false, nullptr},         {2, true, "PersonCode"}, {3, true, "PIDformat"},
    {4, true, "BloodName"},   {5, true, "ClassName"},      {6, true, "RoomName"},   {7, false, nullptr},
    {8, false, "SchoolName"}, {9, false, "SchoolAddress"}, {10, false, nullptr},    {11, false, "PermitName"},
    {12, false, nullptr},     {13, false, nullptr},        {16, false, "LFT16"},    {17, false, "LFT17"},
    {18, false, "LFT18"},     {19, false, "LFT19"},        {20, false, "LFT20"},
};

const TextSource BackTexts[] = {
    {1, false, nullptr}, {2, false, nullptr},  {3, false, "SchoolName"}, {4, false, "SchoolAddress"},
    {5, false, nullptr}, {6, false, nullptr},  {7, false, "PermitName"}, {8, false, "LBT8"},
    {9, false, "LBT9"},  {10, false, "LBT10"}, {11, false, "LBT11"},     {12, false, "LBT12"},
};

const QString Approver = QStringLiteral("ผู้อนุมัติ........................");
const QString CardFont = QStringLiteral("CordiaUPC");

// A picture blob decoded as JPEG; a null image for an empty blob and for a
// blob that does not decode, which also sets `unreadable`.
QImage jpeg(const Field *field, bool &unreadable)
{
    // A missing field counts as an empty blob, so callers may pass null when there is no design
    // row.
    const QByteArray bytes = field ? field->asBytes() : QByteArray();
    if (bytes.isEmpty())
        return {};
    QImage image = QImage::fromData(bytes, "JPEG");
    // Written only for a blob with content; an empty one returns earlier and leaves the flag as it
    // was, so callers start it at false.
    unreadable = image.isNull();
    return image;
}

// The height of a text's box at a print size: room for the marks above and
// below the line.
double textBoxHeight(int points)
{
    // A size that converts to 20 units gets a box 30 high; one that converts to 10 would get 15
    // and is raised to 17.
    return qMax(17.0, ReportUnits::fromPoints(points) * 1.5);
}

// "dd/MM/" and the last two digits of the Buddhist year; empty for none.
QString shortCardDate(const Field *field)
{
    // Tested before the date is read, so that an unset date becomes blank text. A set date of 5
    // March 2024 gives 05/03/67, as 2024 is 2567 in the Buddhist calendar.
    if (!field || field->isNull() || field->asString().isEmpty())
        return {};
    return ThaiDate::format(field->asDateTime().date(), QStringLiteral("dd/MM/yy"));
}

} // namespace

TReportCard::TReportCard(QObject *owner) : TFrameMasterReport(owner)
{
    DbConnection *connection = DM ? DM->DBConnection.get() : nullptr;
    QueryCard = new Query(connection, this);
    QueryCard->setSql({QStringLiteral("SELECT *"), QStringLiteral("FROM VrkMCardDesign")});
    QueryCard->setReadOnly(true);
    QuerySchool = new Query(connection, this);
    QuerySchool->setSql({QStringLiteral("SELECT SchoolCode"), QStringLiteral("FROM ComMSchool")});
    QuerySchool->setReadOnly(true);
    // Has no SQL yet; OpenPersons writes it at each preparation, since the sort order depends on a
    // setting.
    QueryPerson = new Query(connection, this);
    QueryPerson->setReadOnly(true);

    QuickReport.font.family = CardFont;
    QuickReport.page.topMm = 10;
    QuickReport.page.bottomMm = 10;
    QuickReport.page.leftMm = 15;
    QuickReport.page.rightMm = 15;
    QuickReport.setDetailQuery(QueryPerson);
    // The header and footer bands get no items; they only keep their height free above and below
    // the cards.
    QuickReport.addBand(BandKind::PageHeader, HeaderHeight);
    BuildBand();
    QuickReport.addBand(BandKind::PageFooter, FooterHeight);
}

// Runs once, from the constructor. Boxes at the origin are provisional: PlaceCardTexts and
// LoadCardBackgrounds move the items when a design has been read.
void TReportCard::BuildBand()
{
    ReportBand &band = QuickReport.addBand(BandKind::Detail, PairHeight);
    const double side = CardLayout::SideWidth;
    // The backgrounds are added before everything else, so that the photo, the logo, the bar codes
    // and the texts print over them.
    QCardBackPicture = band.add<ReportPicture>(QRectF(0, 0, side, CardLayout::SideHeight));
    QCardFrontPicture =
        band.add<ReportPicture>(QRectF(CardLayout::FrontOffset, 0, side, CardLayout::SideHeight));
    // The pictures and bar codes first, so that the texts print above them.
    QLF14 = band.add<ReportPicture>(QRectF(0, 0, 86, 102));
    QLF15 = band.add<ReportPicture>(QRectF(0, 0, 75, 75));
    FrontBarcode = band.add<ReportBarcode>(QPointF(0, 0));
    BackBarcode = band.add<ReportBarcode>(QPointF(0, 0));
    // Takes its arguments as auto because the two tables and the two label arrays differ in size.
    const auto addTexts = [&](const auto &sources, auto &targets) {
        for (const TextSource &s : sources) {
            ReportLabel *label = nullptr;
            const QRectF box(0, 0, side, 17);
            if (s.field)
                label = band.add<ReportDataText>(box, s.person ? QueryPerson : QueryCard,
                                                 QString::fromLatin1(s.field));
            else
                label = band.add<ReportLabel>(box);
            label->font().family = CardFont;
            targets[size_t(s.number)] = label;
        }
    };
    addTexts(FrontTexts, QLFT);
    addTexts(BackTexts, QLBT);
    // These two captions are fixed; nothing later in the preparation or the printing of a card
    // writes them again.
    QLFT[10]->setCaption(Approver);
    QLBT[6]->setCaption(Approver);
    BuildCutMarks(band);
    // Both hooks capture this: the first sets up the card about to print, the second hears of each
    // text printed and passes on only those that were cut.
    band.beforePrint = [this](ReportBand &, bool &) { DetailBand1BeforePrint(); };
    band.textPrinted = [this](const ReportItem &item, const TextPrimitive &text) {
        if (text.cut())
            NoteCutText(item);
    };
}

// Dotted marks on the card edges x = 0, 328, 656 and y = 0, 207.
void TReportCard::BuildCutMarks(ReportBand &band)
{
    using Kind = ReportShape::Kind;
    // A box starts 4 before the edge it marks, as 324 does for 328. The lower marks run from 193
    // to 208, the bottom of the band, so they meet the upper marks of the next pair.
    for (const double x : {-4.0, 324.0, 652.0})
        for (const double y : {0.0, 193.0})
            band.add<ReportShape>(QRectF(x, y, 9, 15), Kind::VerticalLine, Qt::DotLine);
    for (const double y : {-4.0, 203.0}) {
        band.add<ReportShape>(QRectF(0, y, 15, 9), Kind::HorizontalLine, Qt::DotLine);
        // Twice as long as the outer marks because it runs across the edge the two cards share,
        // from 314 to 344 around 328.
        band.add<ReportShape>(QRectF(314, y, 30, 9), Kind::HorizontalLine, Qt::DotLine);
        band.add<ReportShape>(QRectF(642, y, 15, 9), Kind::HorizontalLine, Qt::DotLine);
    }
}

void TReportCard::PrepareReport(TFrameMasterParams *Params, ReportPreview *preview)
{
    TFrameMasterReport::PrepareReport(Params, preview);
    // The count and the cut records belong to one preparation; left over from an earlier one, they
    // would name students of another print and upset the test for texts cut on every card.
    CardsPrinted = 0;
    CutCards.clear();
    if (!QuerySchool->isActive())
        QuerySchool->open();
    // The design is placed before the students are opened, so PhotoFlag, the bar code switches and
    // PlacedTexts are ready when the first card is set up.
    PrintCardDates();
    OpenPersons(Params);
}

void TReportCard::PrintCardDates()
{
    if (!QueryCard->isActive())
        QueryCard->open();
    // Without a design row the date fields are not read, and the captions end after their fixed
    // words.
    const bool design = !QueryCard->isEmpty();
    const QString issue =
        design ? shortCardDate(QueryCard->fieldByName(QStringLiteral("IssueDate"))) : QString();
    const QString expiry =
        design ? shortCardDate(QueryCard->fieldByName(QStringLiteral("ExpiryDate"))) : QString();
    QLBT[1]->setCaption(QStringLiteral("วันที่ออกบัตร ") + issue);
    // The front repeats the dates of the back: front 12 copies back 1 and front 13 copies back 2,
    // so each pair stays the same.
    QLFT[12]->setCaption(QLBT[1]->caption());
    QLBT[2]->setCaption(QStringLiteral("วันที่หมดอายุ ") + expiry);
    QLFT[13]->setCaption(QLBT[2]->caption());
    // The places must come before the pictures, because LoadCardBackgrounds looks up the logo and
    // the photo in the Layout read here.
    PlaceCardTexts();
    LoadCardBackgrounds();
}

// Reads the design's layout afresh and sets font, box and visibility of each text from it.
// PlacedTexts keeps only the texts the design prints, each with a copy of its element.
void TReportCard::PlaceCardTexts()
{
    Layout = CardLayout::read(QueryCard->connection());
    PlacedTexts.clear();
    for (const CardElement &e : Layout.elements()) {
        // The element number is used as an index unchecked, so a number added to the card layout
        // needs room in QLFT or QLBT.
        ReportLabel *label = e.side == CardSide::Front ? QLFT[size_t(e.number)] : QLBT[size_t(e.number)];
        // The photo and the logo come through here without a label; LoadCardBackgrounds places
        // them.
        if (!label)
            continue;
        const bool printed = CardLayout::printed(e);
        const QPointF at(CardLayout::pairLeft(e), e.top);
        label->font().pixelSize = ReportUnits::fromPoints(e.fontSize);
        label->setBox(QRectF(at, QSizeF(e.width, textBoxHeight(e.fontSize))));
        label->setVisible(printed);
        if (printed)
            PlacedTexts.push_back(
                {e, label, QRectF(at, QSizeF(e.width, ReportUnits::fromPoints(e.fontSize)))});
        // Front 7 and back 5 have both a bar code and a label at the same place. The design's
        // switch is kept aside here, because setCode decides for each card which of the two shows.
        const bool frontBarcode = e.side == CardSide::Front && e.number == 7;
        const bool backBarcode = e.side == CardSide::Back && e.number == 5;
        if (frontBarcode || backBarcode) {
            ReportBarcode *barcode = frontBarcode ? FrontBarcode : BackBarcode;
            barcode->setPrintSize(e.fontSize);
            barcode->moveTo(at);
            (frontBarcode ? FrontBarcodeOn : BackBarcodeOn) = printed;
        }
    }
}

// Needs Layout from PlaceCardTexts. The backgrounds and the logo are the same on all cards of a
// print and are loaded once; for the photo only the place and the switch are settled here.
void TReportCard::LoadCardBackgrounds()
{
    const bool design = !QueryCard->isEmpty();
    const auto field = [&](const char *name) {
        return design ? QueryCard->fieldByName(QString::fromLatin1(name)) : nullptr;
    };
    // The test of design comes first because field gives null without a design row, and that must
    // not be dereferenced.
    const auto flag = [&](const char *name) { return design && field(name)->asIntegerOr(0) == 1; };
    // A picture that is switched off also loses its image, so nothing of an earlier design stays
    // in it.
    const auto show = [](ReportPicture *picture, bool on, const QImage &image) {
        picture->setImage(on ? image : QImage());
        picture->setVisible(on && !image.isNull());
    };
    show(QCardBackPicture, flag("CardBackStatus"), DesignPicture(field("CardBackPicture"), "พื้นหลังด้านหลัง"));
    show(QCardFrontPicture, flag("CardFrontStatus"), DesignPicture(field("CardFrontPicture"), "พื้นหลังด้านหน้า"));

    // Both elements must exist in Layout, as their places are read without a test; stored and
    // active then tell whether they print.
    const CardElement *logo = Layout.find(CardSide::Front, CardLayout::LogoNumber);
    const CardElement *photo = Layout.find(CardSide::Front, CardLayout::PhotoNumber);
    QLF15->moveTo(QPointF(CardLayout::pairLeft(*logo), logo->top));
    QLF14->moveTo(QPointF(CardLayout::pairLeft(*photo), photo->top));
    show(QLF15, logo->stored && logo->active, DesignPicture(field("CardLogoPicture"), "ตราสถานศึกษา"));
    // Only the switch is kept, since the picture itself comes from each student's row in
    // DetailBand1BeforePrint.
    PhotoFlag = photo->stored && photo->active;
}

// A picture of the design; one that does not decode is left out of every
// card and named in the notices.
QImage TReportCard::DesignPicture(const Field *field, const char *name)
{
    // Stays false for a picture the design does not have, so that only a blob that fails to decode
    // brings a notice.
    bool unreadable = false;
    const QImage image = jpeg(field, unreadable);
    if (unreadable)
        AddNotice(QStringLiteral("รูป%1ของแบบบัตรอ่านไม่ได้ จึงไม่ได้พิมพ์ลงในบัตร").arg(QString::fromUtf8(name)));
    return image;
}

// Reads the row QueryPerson stands on, so it names the right student only while that student's
// card is being set up or printed.
QString TReportCard::CurrentStudent() const
{
    return QueryPerson->fieldByName(QStringLiteral("PersonCode"))->asString() + QLatin1Char(' ') +
           QueryPerson->fieldByName(QStringLiteral("StudentName"))->asString();
}

void TReportCard::NoteCutText(const ReportItem &item)
{
    // The item is recognised by its address; one that PlaceCardTexts did not record as printed is
    // passed over.
    const auto placed = std::find_if(PlacedTexts.begin(), PlacedTexts.end(),
                                     [&](const PlacedText &p) { return p.label == &item; });
    if (placed == PlacedTexts.end())
        return;
    const CardElement &e = placed->element;
    const QString name =
        e.caption + (e.side == CardSide::Front ? QStringLiteral(" (ด้านหน้า)") : QStringLiteral(" (ด้านหลัง)"));
    // Cards print one after another, so comparing with the last record is enough to know whether
    // this card has one. Cuts on cards 1 and 3 give two records, with card 1 and card 3.
    if (CutCards.empty() || CutCards.back().card != CardsPrinted)
        CutCards.push_back({CardsPrinted, CurrentStudent(), {}});
    // A text reported more than once for a card is listed once.
    if (!CutCards.back().texts.contains(name))
        CutCards.back().texts << name;
}

// The texts cut on every card of a print of several cards.
QStringList TReportCard::TextsCutOnEveryCard() const
{
    QStringList texts;
    // A card has at most one record, so the counts agree only if each card had some text cut. With
    // three cards and two records no text can have been cut on all of them.
    if (CardsPrinted < 2 || int(CutCards.size()) != CardsPrinted)
        return texts;
    // The first card's texts are candidates enough: a text cut on every card is among them.
    for (const QString &text : CutCards.front().texts)
        if (std::all_of(CutCards.begin(), CutCards.end(),
                        [&](const CutCard &card) { return card.texts.contains(text); }))
            texts << text;
    return texts;
}

// With three cards, text A cut on all of them and text B only on the second, the lines are
// "ทุกบัตร: A", then "B:", then the second student, indented.
QStringList TReportCard::CutTexts() const
{
    const QStringList everyCard = TextsCutOnEveryCard();
    QStringList lines;
    if (!everyCard.isEmpty())
        lines << QStringLiteral("ทุกบัตร: ") + everyCard.join(QStringLiteral(", "));
    QStringList texts; // in the order first cut
    for (const CutCard &card : CutCards)
        for (const QString &text : card.texts)
            if (!texts.contains(text) && !everyCard.contains(text))
                texts << text;
    for (const QString &text : texts) {
        lines << text + QLatin1Char(':');
        for (const CutCard &card : CutCards)
            if (card.texts.contains(text))
                lines << QStringLiteral("    ") + card.student;
    }
    return lines;
}

// Panel must be a TFrameParamsPersonClassRoom; the cast is used without a test.
void TReportCard::OpenPersons(TFrameMasterParams *Params)
{
    auto *panel = qobject_cast<TFrameParamsPersonClassRoom *>(Params);
    const bool onePerson = panel->EditPrintPerson->isChecked();
    QStringList order = {QStringLiteral("OrderNumber")};
    if (DM && DM->GenderSorting != 0)
        order << QStringLiteral("GenderID");
    order << QStringLiteral("PersonCode");
    // Closed first, as the query may still be open from an earlier preparation when its SQL and
    // parameters change.
    QueryPerson->close();
    // One statement serves both choices. For one student PsnAll is 0, which rules out the class
    // and room branch and leaves PersonID to match; for a whole room PsnAll is 1 and PersonID is
    // -1, which relies on no student having that ID. The year applies to both.
    QueryPerson->setSql({QStringLiteral("SELECT *"), QStringLiteral("FROM VVrkPerson"),
                         QStringLiteral("WHERE AcademicYear = :AcademicYear"),
                         QStringLiteral("  AND (PersonID = :PersonID"),
                         QStringLiteral("    OR (:PsnAll = 1 AND ClassID = :ClassID AND RoomID = :RoomID))"),
                         QStringLiteral("ORDER BY ") + order.join(QStringLiteral(", "))});
    // These are all bound as SmallInt, so they must fit in 16 bits. A drop-down without a choice
    // gives 0.
    const QList<std::pair<QString, int>> values = {
        {QStringLiteral("AcademicYear"), panel->EditYear->value()},
        {QStringLiteral("PsnAll"), onePerson ? 0 : 1},
        {QStringLiteral("ClassID"), panel->EditClass->keyValue().toInt()},
        {QStringLiteral("RoomID"), panel->EditRoom->keyValue().toInt()}};
    for (const auto &[name, value] : values) {
        QueryPerson->paramByName(name).setType(ParamType::SmallInt);
        QueryPerson->paramByName(name).setAsSmallInt(value);
    }
    QueryPerson->paramByName(QStringLiteral("PersonID")).setType(ParamType::Integer);
    QueryPerson->paramByName(QStringLiteral("PersonID")).setAsInteger(onePerson ? panel->PersonID : -1);
    QueryPerson->open();
}

// Runs before each card pair prints, with QueryPerson on that student's row.
void TReportCard::DetailBand1BeforePrint()
{
    // Raised before anything prints, so that texts cut on this card are recorded under its own
    // number, starting from 1.
    ++CardsPrinted;
    bool unreadable = false;
    // With the photo switched off the blob is neither read nor decoded, and brings no notice.
    const QImage photo =
        PhotoFlag ? jpeg(QueryPerson->fieldByName(QStringLiteral("Picture")), unreadable) : QImage();
    if (unreadable)
        AddNotice(QStringLiteral("รูปถ่ายของนักเรียน %1 อ่านไม่ได้ จึงพิมพ์บัตรโดยไม่มีรูปถ่าย").arg(CurrentStudent()));
    QLF14->setImage(photo);
    // The visibility is set on each card, because a student without a photo may follow one with a
    // photo; a hidden photo also frees its place for the texts.
    QLF14->setVisible(!photo.isNull());

    const Field *birth = QueryPerson->fieldByName(QStringLiteral("BirthDate"));
    const bool hasBirth = !birth->isNull() && !birth->asString().isEmpty();
    QLFT[1]->setCaption(
        QStringLiteral("วันเกิด ") +
        (hasBirth ? ThaiDate::format(birth->asDateTime().date(), QStringLiteral("d MMMM yyyy")) : QString()));

    // The school's code and the student's are joined without a separator: 12 and 345 give 12345.
    const QString code = QuerySchool->fieldByName(QStringLiteral("SchoolCode"))->asString() +
                         QueryPerson->fieldByName(QStringLiteral("BarCode"))->asString();
    // With the design's switch on, exactly one of the two shows: the bar code if it took the text,
    // else the label. With the switch off both are hidden. Visibility is set either way, so one
    // student's outcome does not carry over to the next.
    const auto setCode = [&](ReportBarcode *barcode, ReportLabel *label, bool on) {
        const bool encoded = barcode->setText(code);
        barcode->setVisible(on && encoded);
        label->setCaption(code);
        label->setVisible(on && !encoded);
        if (on && !encoded)
            AddNotice(QStringLiteral("รหัส %1 ของนักเรียน %2 มีอักษรที่บาร์โค้ดพิมพ์ไม่ได้ จึงพิมพ์เป็นตัวอักษรแทน")
                          .arg(code, CurrentStudent()));
    };
    setCode(FrontBarcode, QLFT[7], FrontBarcodeOn);
    setCode(BackBarcode, QLBT[5], BackBarcodeOn);
    // Must come last: the fitting goes by the captions and the visibility set above.
    FitCardTexts();
}

// Gives every text printed on this card pair its room, from what the pair
// prints: a text that is empty for this student, or a photo it lacks, leaves
// its place to the text on its left.
void TReportCard::FitCardTexts()
{
    for (const CardSide side : {CardSide::Front, CardSide::Back}) {
        // Gathered once for each side, before a label is moved. The boxes come from the recorded
        // lines and not from the labels' current boxes, so the order of fitting does not matter.
        const QList<QRectF> printed = PrintedBoxes(side);
        for (const PlacedText &placed : PlacedTexts) {
            if (placed.element.side != side)
                continue;
            // Starts from the line the design gave, not from the box left by the previous card;
            // otherwise a text widened for one student would stay wide for the next.
            const QRectF room = CardLayout::textRoom(placed.element, placed.line, printed);
            // Only the place and the width come from the room; the height goes back to the taller
            // text box, as the line has just the print size.
            placed.label->setBox(
                QRectF(room.topLeft(), QSizeF(room.width(), textBoxHeight(placed.element.fontSize))));
        }
    }
}

// The boxes of what this card pair prints on one side: its non-empty texts
// (as their lines), and on the front the photo and the logo; the bar code.
QList<QRectF> TReportCard::PrintedBoxes(CardSide side) const
{
    QList<QRectF> boxes;
    for (const PlacedText &placed : PlacedTexts) {
        // A text of blanks only counts as empty and gives up its place.
        const bool shown = placed.label->isVisible() && !placed.label->text({}).trimmed().isEmpty();
        if (placed.element.side == side && shown)
            boxes << placed.line;
    }
    // Only visible items are added, so a bar code replaced by its plain text is not counted; the
    // label then stands for it among the texts.
    const QList<const ReportItem *> items = side == CardSide::Front
                                                ? QList<const ReportItem *>{QLF14, QLF15, FrontBarcode}
                                                : QList<const ReportItem *>{BackBarcode};
    for (const ReportItem *item : items)
        if (item->isVisible())
            boxes << item->box();
    return boxes;
}
