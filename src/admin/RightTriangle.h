#pragma once

#include <QString>

class TPrintCanvas;

// The right-triangle calculator's values and its one drawing routine, used for the window,
// the printer and tests alike.

struct TriangleState
{
    double X = 200; // the legs
    double Y = 100;
    double Z = 0; // the hypotenuse, recomputed at every drawing
    double a = 0; // the angles opposite Y and X, in degrees
    double b = 0;
    int s = 200; // drawn length of X and of Y, in pixels
    int t = 200;
    int ox = 250; // drawing origin
    int oy = 250;
    int d = 0; // drawn depth of prism and box
    int w = 0; // the letter "W" of the formula font
    int h = 0;
    bool proportional = false; // "Proposjonal vinkel"
    bool isometric = false; // "Isometrisk"
    bool colours = false; // "Farger"
    bool diagonal = false; // "Diagonalt"
    bool cube = false; // "Kube"
};

// Recomputes Z, a and b from the legs.
void RecomputeTriangle(TriangleState &st);
void DrawTriangle(TPrintCanvas &canvas, TriangleState &st);

// The user's answers. Each gives the reason when it refuses and changes nothing then.
QString SetTriangleAngleA(TriangleState &st, double a);
QString SetTriangleAngleB(TriangleState &st, double b);
QString SetTriangleX(TriangleState &st, double x);
QString SetTriangleY(TriangleState &st, double y);
QString SetTriangleZ(TriangleState &st, double z);
void ZoomTriangle(TriangleState &st, bool in);

// The print layout for the engine: the window's values on a page, scaled to its width.
void SetTrianglePrintState(const TriangleState &st);
void PrintTriangleLayout();
