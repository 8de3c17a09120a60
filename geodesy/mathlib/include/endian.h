/* The byte-order names the maths library expects; the C library's own header where there is
 * one (glibc), the compiler's predefined macros otherwise (mingw-w64). */
#if defined(__has_include_next) && __has_include_next(<endian.h>)
#include_next <endian.h>
#else
#define __LITTLE_ENDIAN __ORDER_LITTLE_ENDIAN__
#define __BIG_ENDIAN __ORDER_BIG_ENDIAN__
#define __BYTE_ORDER __BYTE_ORDER__
#endif
