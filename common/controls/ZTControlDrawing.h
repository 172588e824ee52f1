#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;
class QFont;

// The drawings of the custom-drawn controls, each one function of a painter and
// the rectangle it draws in (y down, the widget's own coordinates). The widget
// classes call them from their paint events; the other deliverables' copies
// call them with their own parameters.
namespace dwcommon {

// An sRGB colour from the three colour fields of a panel or button. The fields
// are the red, green and blue components in this order, whatever their names say.
QColor ZTFieldColor(double redColor, double blackColor, double greenColor);

// The fraction (value - minimum) / (maximum - minimum), 0 for an empty range.
double ZTValueFraction(double value, double minimum, double maximum);

// Panels: the rectangle filled with the fields' colour.
void ZTDrawViewFill(QPainter &painter, const QRectF &dirty, const QColor &color);

// Flat button bezel: the frame filled with its colour. The grey outline is drawn
// separately, above the button's content.
void ZTDrawButtonBezel(QPainter &painter, const QRectF &frame, const QColor &color);
void ZTDrawButtonOutline(QPainter &painter, const QRectF &frame);

// Flat pop-up bezel: filled, outlined, with the up image above and the down
// image below the vertical middle, near the right edge.
void ZTDrawPopUpBezel(QPainter &painter, const QRectF &frame, const QColor &color, const QImage &upImg,
                      const QImage &downImg);

// Tab-like matrix button: on, a white rectangle 3 px taller than the frame at the
// same origin; otherwise the frame in light grey; both outlined.
void ZTDrawMatrixBezel(QPainter &painter, const QRectF &frame, bool on);

// A title in black, centred vertically in the frame; answers the rectangle used.
QRectF ZTDrawMenuTitle(QPainter &painter, const QRectF &frame, const QString &title, const QFont &font);

// A title in white or black, placed at (x, h/2 - 9, w, h): its vertical place
// comes from the frame's height alone. Answers the frame.
QRectF ZTDrawEditTitle(QPainter &painter, const QRectF &frame, const QString &title, const QFont &font,
                       bool isWhiteColor);

// The ring over a selected radio button's indicator: the 18 x 18 square at
// (x, y + (h - 18) / 2), inset by 3, filled white and stroked orange.
void ZTDrawRadioRing(QPainter &painter, const QRectF &frame, double lineWidth = 6.0);

// Thin slider: light grey track (x + 2, y + 2, w - 4, 2) and an orange value part
// fraction x (viewWidth - 12) wide; a white knob of radius 5.
void ZTDrawSliderBar(QPainter &painter, const QRectF &bar, double fraction, double viewWidth);
void ZTDrawSliderKnob(QPainter &painter, const QPointF &center);

// Dark slider: track (x + 6, y + 3, w - 12, 2), value part fraction x (w - 12)
// wide in dark grey; a dark knob of radius 5.
void ZTDrawBlackSliderBar(QPainter &painter, const QRectF &bar, double fraction);
void ZTDrawBlackSliderKnob(QPainter &painter, const QPointF &center);

// Thin progress bar: track (x, y + 9, w, 4) and an orange part fraction x
// frameWidth wide.
void ZTDrawProgress(QPainter &painter, const QRectF &dirty, double fraction, double frameWidth);

// Level bar: the frame filled white, then a bar level x w wide, green below 0.8,
// yellow below 1, red from 1 on. The level is computed in single precision.
void ZTDrawLevel(QPainter &painter, const QRectF &frame, double value, double maximum);
QColor ZTLevelColor(float level);

// Segments. The plain segment widens its rectangle by one on the left and top;
// the edit and main segments draw in their own rectangle.
void ZTDrawSegment(QPainter &painter, const QRectF &frame, bool selected, const QString &text,
                   const QFont &font);
void ZTDrawEditSegment(QPainter &painter, const QRectF &frame, bool selected, const QString &text,
                       const QFont &font);
// The place of a segment's text: n = trunc(text width + 5),
// (trunc(x + w/2 - n/2 + 2), trunc(y + h/2 - 7), n, 18), n/2 an integer division.
QRectF ZTSegmentTextRect(const QRectF &frame, double textWidth);
void ZTDrawSegmentString(QPainter &painter, const QRectF &frame, const QString &text, const QFont &font,
                         const QColor &color);

// A table's selected row: a pale swatch over the selection rectangle.
void ZTDrawRowSelection(QPainter &painter, const QRectF &rect);
QColor ZTRowSelectionColor();

// Colour well: the frame image over the rectangle, the colour inset by 6.
void ZTDrawColorWell(QPainter &painter, const QRectF &dirty, const QImage &backImg, const QColor &color);

// The images of the controls by name ("shang", "xiang", "waikuang") from an
// images folder; a null image when it is missing, and nothing is drawn for it.
QImage ZTControlImageNamed(const QString &folder, const QString &name);
// The application's images folder in its compiled-in resources.
QString ZTMainBundleImagesFolder();

}  // namespace dwcommon
