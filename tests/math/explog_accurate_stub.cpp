// Stands in for the library's accurate path in math_explog_test, which
// builds the fast paths from their sources, so that the test checks the
// fast paths and their rounding tests alone.
#include "explog_accurate_stub.h"

#include "accurate/accurate.h"
#include "mpfr_reference.h"

namespace explogtest {

AccurateCalls& Calls() {
    static AccurateCalls calls;
    return calls;
}

}  // namespace explogtest

namespace crmath::accurate {

double Exp(double x) {
    ++explogtest::Calls().exp;
    return mathcheck::Rounded(mpfr_exp, x);
}

double Log(double x) {
    ++explogtest::Calls().log;
    return mathcheck::Rounded(mpfr_log, x);
}

double Log10(double x) {
    ++explogtest::Calls().log10;
    return mathcheck::Rounded(mpfr_log10, x);
}

double Pow(double x, double y) {
    ++explogtest::Calls().pow;
    return mathcheck::Rounded(mpfr_pow, x, y);
}

}  // namespace crmath::accurate
