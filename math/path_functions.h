// The functions of crmath.h as the build being compiled defines them, in
// its namespace (double_double.h): dispatch.cpp calls one build or the
// other.
#pragma once

#include "double_double.h"

namespace crmath {
inline namespace CRMATH_PATH {

double Sin(double x);
double Cos(double x);
double Tan(double x);
double Asin(double x);
double Acos(double x);
double Atan(double x);
double Exp(double x);
double Log(double x);
double Log10(double x);
double Pow(double x, double y);

}  // namespace CRMATH_PATH
}  // namespace crmath
