/*
 * Gives the application its colours, font and control drawing. At start-up applyProgramLook picks
 * a font and passes on to applyApplicationLook, which sets the shared palette and installs the
 * proxy style. The other functions dress single widgets, through their palette or through style
 * sheet text built from the same colour functions. The proxy style corrects indicators and arrows
 * whose colours would otherwise follow the light caption text.
 */
#include "platform/widgets/Look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace Look
{

namespace
{

// The platform's own style, with radio buttons drawn so that the chosen one
// stands out on the dark panels as well as on white.
class ProgramStyle : public QProxyStyle
{
  public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        switch (element) {
        case PE_IndicatorRadioButton:
            return drawRadio(option, painter);
        case PE_IndicatorCheckBox: {
            // The tick is dark on the white box, whatever colour a style
            // sheet gives the caption (the style draws it in the text colour).
            const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
            // The cast gives null when the option is of another type; the base style then draws it
            // unchanged.
            if (!button)
                return QProxyStyle::drawPrimitive(element, option, painter, widget);
            // The option is const and belongs to the caller, so the colour is changed in a copy.
            // The disabled group is left out, which keeps the greyed tick of a disabled box.
            QStyleOptionButton box(*button);
            for (auto group : {QPalette::Active, QPalette::Inactive})
                box.palette.setColor(group, QPalette::Text, Qt::black);
            return QProxyStyle::drawPrimitive(element, &box, painter, widget);
        }
        case PE_IndicatorArrowUp:
        case PE_IndicatorArrowDown:
        case PE_IndicatorArrowLeft:
        case PE_IndicatorArrowRight: {
            // Arrows sit on light buttons: drawn in the buttons' text colour,
            // not in the white of the captions on the dark panels.
            QStyleOption arrow(*option);
            // color() reads the option's current group, while setColor() without a group writes
            // all three, so the arrow gets the same colour whichever group the style reads.
            arrow.palette.setColor(QPalette::WindowText, option->palette.color(QPalette::ButtonText));
            return QProxyStyle::drawPrimitive(element, &arrow, painter, widget);
        }
        default:
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
        // Other controls, and a spin box control whose option has another type, go to the base
        // style untouched.
        if (control != CC_SpinBox || !spin)
            return QProxyStyle::drawComplexControl(control, option, painter, widget);
        // The spin buttons' arrows, as the arrows above.
        QStyleOptionSpinBox copy(*spin);
        copy.palette.setColor(QPalette::WindowText, spin->palette.color(QPalette::ButtonText));
        QProxyStyle::drawComplexControl(control, &copy, painter, widget);
    }

  private:
    static void drawRadio(const QStyleOption *option, QPainter *painter)
    {
        const bool enabled = option->state & State_Enabled;
        const bool chosen = option->state & State_On;
        // The largest circle that fits, less one pixel, centred in the rectangle. For 20 by 16 the
        // side is 15, and the ring starts 2.5 pixels in from the left and 0.5 from the top.
        const int side = qMin(option->rect.width(), option->rect.height()) - 1;
        const QRectF ring(option->rect.x() + (option->rect.width() - side) / 2.0,
                          option->rect.y() + (option->rect.height() - side) / 2.0, side, side);
        // The painter is shared with the caller, so pen, brush and render hint are put back by
        // restore() at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(chosen && enabled ? captionText() : strip(), 1.5));
        painter->setBrush(
            option->palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Base));
        // Half of the 1.5 pen width lies outside the path; drawing 0.75 further in keeps the
        // stroke within the ring's square.
        painter->drawEllipse(ring.adjusted(0.75, 0.75, -0.75, -0.75));
        if (chosen) {
            // A fixed dark dot: a caption colour set by a style sheet also
            // becomes the button's text colour.
            const qreal inset = side * 0.22;
            painter->setPen(Qt::NoPen);
            painter->setBrush(enabled ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
            // With a side of 15 the inset is 3.3, which leaves a dot 8.4 pixels wide.
            painter->drawEllipse(ring.adjusted(inset, inset, -inset, -inset));
        }
        painter->restore();
    }
};

} // namespace

// Red sits in the lowest byte, the reverse of Qt's own QRgb order: 0x00FF8000 gives red 0, green
// 128, blue 255. The top byte is ignored and the colour is opaque.
QColor fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QString css(const QColor &colour)
{
    // Yields the form #rrggbb; any transparency of the colour is dropped.
    return colour.name(QColor::HexRgb);
}

QString buttonStyle()
{
    // The order of the rules matters, because among equally specific rules the later one wins: a
    // button pressed under the mouse matches hover as well, yet takes the pressed colours. The
    // disabled rule changes only text and border colour, so the background still comes from the
    // rules above it.
    return QStringLiteral(
               "QPushButton, QToolButton { background: %1; color: white; border: 1px solid %2;"
               " border-radius: 3px; padding: 3px 10px; }"
               "QPushButton:hover, QToolButton:hover { background: %2; color: %3; }"
               "QPushButton:pressed, QToolButton:pressed, QPushButton:checked, QToolButton:checked"
               " { background: %3; color: %4; }"
               "QPushButton:disabled, QToolButton:disabled { color: #8a8d93; border-color: #5a5e66; }")
        .arg(css(strip()), css(sideBar().lighter(140)), css(captionText()), css(back()));
}

QString captionButtonStyle()
{
    return QStringLiteral(
               "QToolButton { background: transparent; color: white; border: none; font-weight: bold;"
               " padding: 0 6px; }"
               "QToolButton:hover { background: %1; color: %2; }")
        .arg(css(strip()), css(captionText()));
}

void applyWindowStyle(QWidget *widget)
{
    // A child widget does not paint its palette's Window colour by itself; without this call the
    // background set below would not show.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, back());
    palette.setColor(QPalette::WindowText, Qt::white);
    widget->setPalette(palette);
}

namespace
{

// The selector of the widget alone: its class and object name.
QString selectorOf(const QWidget *widget)
{
    // A widget's style sheet also applies to its children, so a bare rule would colour them too.
    // The result, such as QFrame#tools, needs the object name to be set before a style function is
    // called, and renaming the widget later would leave its rule without a match.
    return QStringLiteral("%1#%2").arg(QLatin1String(widget->metaObject()->className()),
                                       widget->objectName());
}

} // namespace

void stylePanel(QWidget *panel, const QColor &background)
{
    // setStyleSheet replaces the whole sheet, so of several style calls on one widget only the
    // last takes effect.
    panel->setStyleSheet(QStringLiteral("%1 { background: %2; }").arg(selectorOf(panel), css(background)));
}

void styleStrip(QWidget *strip, const QColor &top, const QColor &bottom)
{
    // Both x values are 0 and y runs from 0 to 1, so the gradient goes straight down, whatever the
    // widget's size.
    strip->setStyleSheet(
        QStringLiteral("%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3); }")
            .arg(selectorOf(strip), css(top), css(bottom)));
}

void styleBox(QWidget *box, const QColor &background, const QColor &border, int radius)
{
    QString rule = selectorOf(box) + QStringLiteral(" { ");
    // An invalid colour means no background rule at all. With that and a radius of 4, the rule
    // holds only the border and border-radius: 4px.
    if (background.isValid())
        rule += QStringLiteral("background: %1; ").arg(css(background));
    rule += QStringLiteral("border: 1px solid %1; ").arg(css(border));
    if (radius > 0)
        rule += QStringLiteral("border-radius: %1px; ").arg(radius);
    box->setStyleSheet(rule + QLatin1Char('}'));
}

void applyApplicationLook(QApplication *application)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, back());
    palette.setColor(QPalette::WindowText, Qt::white);
    // Must follow the line above, which sets the colour for every group and would turn disabled
    // captions white again.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xa4, 0xa8, 0xae));
    QApplication::setPalette(palette);
    // The application takes ownership of the style. Constructed without a base style, the proxy
    // wraps the default one.
    application->setStyle(new ProgramStyle);
}

void applyProgramLook(QApplication *application)
{
    QFont font = QApplication::font();
    const QString face = chooseThaiFace(QFontDatabase::families());
    // When none of the faces is installed the family stays as it was, and only the size is set.
    if (!face.isEmpty())
        font.setFamily(face);
    font.setPointSize(10);
    QApplication::setFont(font);
    applyApplicationLook(application);
}

QString chooseThaiFace(const QStringList &available)
{
    // The order is the preference, whatever the order of the available list. The name is returned
    // as spelled here: a list of "norasi" and "Loma" gives Loma, and "norasi" alone gives Norasi.
    const char *const preferred[] = {"Tahoma", "Loma", "Garuda", "Tlwg Typo", "Norasi", "Laksaman"};
    for (const char *face : preferred)
        if (available.contains(QLatin1String(face), Qt::CaseInsensitive))
            return QLatin1String(face);
    return {};
}

} // namespace Look
