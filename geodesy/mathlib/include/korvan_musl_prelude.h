/* Included before every source file of the maths library.
 *
 * The functions get names of their own, so that they never clash with (or interpose on) the
 * C library's maths functions, which the rest of the process keeps using. The system's
 * <math.h> is renamed the same way, so its declarations match the definitions. */
#ifndef KORVAN_MUSL_PRELUDE_H
#define KORVAN_MUSL_PRELUDE_H

/* The system's declarations under their own names first; then the renamed ones. */
#include <math.h>
#include <stdint.h>

/* Hidden visibility is an ELF notion; the library is linked statically anyway. */
#define hidden

#define sin korvan_musl_sin
#define cos korvan_musl_cos
#define tan korvan_musl_tan
#define atan korvan_musl_atan
#define atan2 korvan_musl_atan2
#define exp korvan_musl_exp
#define log korvan_musl_log
#define pow korvan_musl_pow
#define sqrt korvan_musl_sqrt
#define floor korvan_musl_floor
#define fabs korvan_musl_fabs
#define scalbn korvan_musl_scalbn

/* Every internal name of musl's libm.h: glibc's <math.h> declares some of them (__sinl,
 * __lgamma_r) with other types. */
#define __rem_pio2_large korvan_musl___rem_pio2_large
#define __rem_pio2 korvan_musl___rem_pio2
#define __sin korvan_musl___sin
#define __cos korvan_musl___cos
#define __tan korvan_musl___tan
#define __expo2 korvan_musl___expo2
#define __rem_pio2f korvan_musl___rem_pio2f
#define __sindf korvan_musl___sindf
#define __cosdf korvan_musl___cosdf
#define __tandf korvan_musl___tandf
#define __expo2f korvan_musl___expo2f
#define __rem_pio2l korvan_musl___rem_pio2l
#define __sinl korvan_musl___sinl
#define __cosl korvan_musl___cosl
#define __tanl korvan_musl___tanl
#define __polevll korvan_musl___polevll
#define __p1evll korvan_musl___p1evll
#define __lgamma_r korvan_musl___lgamma_r
#define __lgammaf_r korvan_musl___lgammaf_r
#define __math_xflowf korvan_musl___math_xflowf
#define __math_uflowf korvan_musl___math_uflowf
#define __math_oflowf korvan_musl___math_oflowf
#define __math_divzerof korvan_musl___math_divzerof
#define __math_invalidf korvan_musl___math_invalidf
#define __math_xflow korvan_musl___math_xflow
#define __math_uflow korvan_musl___math_uflow
#define __math_oflow korvan_musl___math_oflow
#define __math_divzero korvan_musl___math_divzero
#define __math_invalid korvan_musl___math_invalid
#define __math_invalidl korvan_musl___math_invalidl
#define __exp_data korvan_musl___exp_data
#define __log_data korvan_musl___log_data
#define __pow_log_data korvan_musl___pow_log_data
#define __rsqrt_tab korvan_musl___rsqrt_tab

double sin(double);
double cos(double);
double tan(double);
double atan(double);
double atan2(double, double);
double exp(double);
double log(double);
double pow(double, double);
double sqrt(double);
double floor(double);
double fabs(double);
double scalbn(double, int);

#endif
