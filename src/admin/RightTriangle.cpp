/*
 * Computes a right triangle from its two legs and draws it for the window or the printer. The Set
 * functions change a leg, the hypotenuse or an angle in a TriangleState. DrawTriangle then
 * recomputes the hypotenuse and angles and paints the formula block, the triangle in a flat or
 * isometric view, and the labels onto a TPrintCanvas. Printing takes two calls:
 * SetTrianglePrintState keeps a copy of the window's state, and PrintTriangleLayout, which takes
 * no arguments, later scales that copy to the page and draws it.
 */
#include "admin/RightTriangle.h"

#include "admin/TriangleMath.h"
#include "core/BasicRoutines.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintEngine.h"

#include <QPolygon>

#include <cmath>

namespace {

const QString AngleRefusal = QStringLiteral("Vinkelen må være mellom 0 og 90 grader.");
const QString LengthRefusal = QStringLiteral("Lengden må være større enn null.");
constexpr int SmallestZoom = 50;

// Colour numbers are stored blue-green-red.
QColor colourOf(int number)
{
    // Byte 0 is red, byte 1 green and byte 2 blue, so 0xFF0000 gives blue 255 and red 0.
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

const QColor Navy = colourOf(8388608);
const QColor Grey = colourOf(8421504);
const QColor Silver = colourOf(12632256);
const QColor LightGreen = colourOf(12639424);

QString num(double v)
{
    return FormatNumber(v, 0, 0);
}

void line(TPrintCanvas &c, QPoint from, QPoint to)
{
    c.moveTo(from.x(), from.y());
    c.lineTo(to.x(), to.y());
}

void pen(TPrintCanvas &c, const QColor &colour, int width, Qt::PenStyle style = Qt::SolidLine)
{
    c.penColor = colour;
    c.penWidth = width;
    c.penStyle = style;
}

// The state SetTrianglePrintState leaves for PrintTriangleLayout; it holds TriangleState's default
// values until the first call.
TriangleState g_printState;

} // namespace

void RecomputeTriangle(TriangleState &st)
{
    st.Z = Hypotenuse(st.X, st.Y);
    st.a = ArcSinDeg(st.Z, st.Y);
    st.b = 90 - st.a;
}

void DrawTriangle(TPrintCanvas &c, TriangleState &st)
{
    // The diagonal view exists only in the isometric drawing, so the flat view clears the flag,
    // and it stays cleared after this call.
    if (!st.isometric)
        st.diagonal = false;
    RecomputeTriangle(st);
    // With proportional legs the drawn Y follows the ratio Y/X: s=200, X=200, Y=100 gives t=100.
    // Otherwise both legs are drawn s pixels long.
    st.t = st.proportional ? int(std::nearbyint(st.s * st.Y / st.X)) : st.s;
    const int s = st.s, t = st.t, ox = st.ox, oy = st.oy;

    QPoint O(ox, oy), P1, P2, P3, B1, B2, B3, B4;
    if (!st.isometric) {
        // The box's rear face is shifted left by three quarters of s and up 100 pixels: s=200
        // gives d=150 and an offset of (-150,-100).
        st.d = s - s / 4;
        P1 = QPoint(ox, oy + t);
        P2 = QPoint(ox + s, oy);
        P3 = QPoint(ox + s, oy + t);
        const QPoint back(-st.d, -100);
        B1 = P1 + back;
        B2 = O + back;
        B3 = P3 + back;
        B4 = P2 + back;
    } else {
        st.d = s;
        // r is the rise over s along a 30-degree slope, so the X edge and the box's receding edges
        // slant like isometric axes. B1 and B2 lie s to the left, and B3 and B4 lie r higher.
        const int r = int(std::lround(s * TanDeg(30)));
        P1 = QPoint(ox, oy + t);
        P2 = QPoint(ox + s, oy - r);
        P3 = QPoint(ox + s, oy - r + t);
        B1 = QPoint(ox - s, P3.y());
        B2 = QPoint(ox - s, P2.y());
        B3 = QPoint(ox, P3.y() - r);
        B4 = QPoint(ox, B3.y() - t);
    }

    // The formula block.
    c.brushColor = Qt::white;
    c.brushStyle = Qt::SolidPattern;
    c.font().name = QStringLiteral("Verdana");
    c.font().size = 12;
    c.font().style = 0;
    c.font().color = Qt::black;
    // The width and height of "W" set the formula spacing, the radical sign's size and the label
    // offsets below, and they are kept in the state.
    st.w = c.textWidth(QStringLiteral("W"));
    st.h = c.textHeight(QStringLiteral("W"));
    const int w = st.w, h = st.h, left = 4 * s;
    // Rows start 100 pixels down, one text height apart, in a column 4*s from the left. The
    // skipped row numbers leave blank lines between the groups.
    auto formula = [&](int row, const QString &text, bool underlined = false) {
        c.font().style = underlined ? PrintUnderline : 0;
        c.textOut(left, 100 + row * h, text);
    };
    formula(0, QStringLiteral("Pytagoras:"), true);
    formula(1, QStringLiteral("Z²=X²+Y²"));
    formula(2,
            QStringLiteral("Z²=") + num(st.X) + QStringLiteral("²+") + num(st.Y) +
                    QStringLiteral("²"));
    formula(3, QStringLiteral("Z=   ") + num(st.X * st.X) + QStringLiteral("+") + num(st.Y * st.Y));
    formula(4, QStringLiteral("Z=") + num(st.Z));
    formula(6, QStringLiteral("Y=X*Tan(a)"));
    formula(8, QStringLiteral("Vinkler:"), true);
    formula(9, QStringLiteral("a=Sin(Y/Z)"));
    formula(10,
            QStringLiteral("a=Sin(") + num(st.Y) + QStringLiteral("/") + num(st.Z) +
                    QStringLiteral(")"));
    formula(11, QStringLiteral("a=Sin(") + FormatNumber(st.Y / st.Z, 100, 4) + QStringLiteral(")"));
    formula(12, QStringLiteral("a=") + num(st.a) + QStringLiteral("°"));
    formula(14, QStringLiteral("b=c-a"));
    c.font().style = 0;

    // The radical sign over line 3.
    pen(c, Qt::black, 1);
    // The tick starts 1.5 letter widths into row 3, in the spaces after "Z=", and its bar runs 8
    // letter widths over the two sums.
    const int x0 = left + w + w / 2;
    const int y0 = 100 + 3 * h + w / 2;
    c.moveTo(x0, y0);
    c.lineTo(x0 + w / 2, y0 + h / 2);
    c.lineTo(x0 + w - w / 4, y0 - h / 2 + h / 10);
    c.lineTo(x0 + 8 * w, y0 - h / 2 + h / 10);

    if (st.isometric && st.colours) {
        c.brushColor = Silver;
        c.polygon(QPolygon({B1, B3, P3, P1}));
        c.brushColor = LightGreen;
        c.polygon(QPolygon({B1, B3, P3, P2, B4, B2}));
        c.brushColor = Qt::white;
    }

    // In the diagonal view the triangle's X corner moves to the box's back corner B1, so the
    // triangle cuts through the box.
    const QPoint start = st.diagonal ? B1 : P1;
    pen(c, Navy, 2);
    c.polyline(QPolygon({start, P2, P3, start}));

    if (!st.isometric) {
        if (st.cube) {
            pen(c, Navy, 1);
            c.polyline(QPolygon({O, P1, B1, B2, O, P2, B4, B3, B1}));
            line(c, B2, B4);
            line(c, B3, P3);
        } else {
            pen(c, Navy, 1);
            c.polyline(QPolygon({QPoint(P3.x() - h, P3.y()), QPoint(P3.x() - h, P3.y() - h),
                                 QPoint(P3.x(), P3.y() - h)}));
            pen(c, Grey, 1);
            // xs and ys are the drawn legs. Each grey polyline is the square on one side: below X,
            // right of Y, and outward from Z by turning the vector P1 to P2 a quarter turn.
            const int xs = P3.x() - P1.x();
            const int ys = P3.y() - P2.y();
            c.polyline(
                    QPolygon({P1, QPoint(P1.x(), P1.y() + xs), QPoint(P3.x(), P3.y() + xs), P3}));
            c.polyline(
                    QPolygon({P3, QPoint(P3.x() + ys, P3.y()), QPoint(P3.x() + ys, P2.y()), P2}));
            c.polyline(QPolygon(
                    {P2, QPoint(P2.x() - ys, P2.y() - xs), QPoint(P1.x() - ys, P1.y() - xs), P1}));
        }
    } else {
        pen(c, Grey, 1, Qt::DashDotLine);
        c.polyline(QPolygon({B1, P1, O, P2, B4, B2, B1, B3, B4}));
        line(c, B2, O);
        line(c, B3, P3);
        // The pen still stands at P3 after the previous line, so this adds the edge P3 to P1 under
        // the diagonal triangle.
        if (st.diagonal)
            c.lineTo(P1.x(), P1.y());
        pen(c, Navy, 1);
        if (st.diagonal) {
            // Thirteen vertical lines at fourteenths of the width from B1 to P3 hatch the
            // triangle, from edge B1-P3 up to edge B1-P2.
            for (int i = 1; i <= 13; ++i) {
                const int x = B1.x() + i * ((P3.x() - B1.x()) / 14);
                line(c, QPoint(x, B1.y() - i * ((B1.y() - P3.y()) / 14)),
                     QPoint(x, B1.y() - i * ((B1.y() - P2.y()) / 14)));
            }
            for (int j = 1; j <= 13; ++j)
                line(c,
                     QPoint(P1.x() + j * (P3.x() - P1.x()) / 14,
                            P1.y() - j * (P1.y() - P3.y()) / 14),
                     QPoint(B1.x() + j * (P3.x() - B1.x()) / 14,
                            B1.y() - j * (B1.y() - P3.y()) / 14));
            c.polyline(QPolygon({B1, P1, P3}));
        } else {
            // Without the diagonal, nine vertical lines at tenths of s hatch the triangle between
            // its base P1-P3 and its hypotenuse P1-P2.
            for (int i = 1; i <= 9; ++i) {
                const int x = P1.x() + i * s / 10;
                line(c, QPoint(x, P1.y() - i * (P1.y() - P3.y()) / 10),
                     QPoint(x, P1.y() - i * (P1.y() - P2.y()) / 10));
            }
        }
    }

    c.font().name = QStringLiteral("Courier New");
    c.font().size = 10;
    c.font().style = PrintBold;
    c.font().color = Qt::black;
    c.textOut(P1.x() - 6 * w, P1.y() + h, QStringLiteral("a = ") + num(st.a) + QStringLiteral("°"));
    c.textOut(P2.x(), P2.y() - 3 * h, QStringLiteral("b = ") + num(st.b) + QStringLiteral("°"));
    c.textOut(P3.x() + w, P3.y() + h / 2, QStringLiteral("c = 90°"));
    c.textOut((P3.x() + P1.x()) / 2 - 2 * w, P1.y() - (P1.y() - P3.y()) / 3 + h / 2,
              QStringLiteral("X = ") + num(st.X));
    c.textOut(P3.x() + w, (P3.y() + P2.y()) / 2, QStringLiteral("Y = ") + num(st.Y));
    c.textOut((P3.x() + P1.x()) / 2 - 3 * w, (P3.y() + P2.y()) / 2 - 3 * h,
              QStringLiteral("Z = ") + FormatNumber(st.Z, 100, 1));
    c.font().style = 0;
}

QString SetTriangleAngleA(TriangleState &st, double a)
{
    if (!(a > 0 && a < 90))
        return AngleRefusal;
    // Y stays and X is derived so the angle holds. Z and b are recomputed from the legs at the
    // next drawing.
    st.a = a;
    st.Z = st.Y / SinDeg(a);
    st.X = Cathetus(st.Z, st.Y);
    return QString();
}

QString SetTriangleAngleB(TriangleState &st, double b)
{
    if (!(b > 0 && b < 90))
        return AngleRefusal;
    return SetTriangleAngleA(st, 90 - b);
}

QString SetTriangleX(TriangleState &st, double x)
{
    if (!(x > 0))
        return LengthRefusal;
    // Only the leg is stored, and Z, a and b follow at the next RecomputeTriangle. The negated
    // test also refuses NaN, because every comparison with NaN is false.
    st.X = x;
    return QString();
}

QString SetTriangleY(TriangleState &st, double y)
{
    if (!(y > 0))
        return LengthRefusal;
    st.Y = y;
    return QString();
}

QString SetTriangleZ(TriangleState &st, double z)
{
    if (!(z > 0))
        return LengthRefusal;
    if (z == st.Y)
        return QStringLiteral("Lengde Z kan ikke være lik lengde Y.");
    st.Z = z;
    st.X = Cathetus(z, st.Y);
    return QString();
}

void ZoomTriangle(TriangleState &st, bool in)
{
    // Zoom moves in steps of 50 pixels, and zooming out stops at SmallestZoom: s=100 goes to 50,
    // and s=50 stays 50.
    if (in)
        st.s += 50;
    else if (st.s - 50 >= SmallestZoom)
        st.s -= 50;
}

void SetTrianglePrintState(const TriangleState &st)
{
    g_printState = st;
}

void PrintTriangleLayout()
{
    // The page's width is the printable area's right edge; the drawing takes its sixth.
    TriangleState st = g_printState;
    // A right edge of 2399 gives s=400, origin (600,800) and the formula column at 1600. Working
    // on a copy keeps DrawTriangle's changes out of the saved state.
    st.s = (PrintMarginRect.Right + 1) / 6;
    st.ox = st.s + st.s / 2;
    st.oy = 2 * st.s;
    DrawTriangle(*PrintCanvas, st);
}
