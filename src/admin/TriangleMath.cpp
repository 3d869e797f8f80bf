/*
 * Wraps <cmath> for degrees and gives right-triangle sides by Pythagoras. Inputs are not checked:
 * ArcSinDeg returns NaN when |b| > |a|, and TanDeg grows very large near 90°.
 */
#include "admin/TriangleMath.h"

#include <algorithm>
#include <cmath>

double SinDeg(double degrees)
{
    return std::sin(degrees / DegreesPerRadian);
}

double TanDeg(double degrees)
{
    const double r = degrees / DegreesPerRadian;
    return std::sin(r) / std::cos(r);
}

double ArcSinDeg(double a, double b)
{
    return std::asin(b / a) * DegreesPerRadian;
}

double Hypotenuse(double a, double b)
{
    return std::sqrt(a * a + b * b);
}

double Cathetus(double a, double b)
{
    const double big = std::max(a, b);
    const double small = std::min(a, b);
    return std::sqrt(big * big - small * small);
}
