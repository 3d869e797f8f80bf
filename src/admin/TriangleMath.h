#pragma once

// Trigonometry in degrees and the two right-triangle lengths, for the calculators.

constexpr double DegreesPerRadian = 57.29577951308232;

double SinDeg(double degrees);
double TanDeg(double degrees);
// The angle whose sine is b / a, in degrees.
double ArcSinDeg(double a, double b);
double Hypotenuse(double a, double b);
// The other leg of a right triangle with hypotenuse and leg given in either order.
double Cathetus(double a, double b);
