/* The maths library's sources include <features.h> for musl's `hidden`, which the prelude
 * defines; pass on to the C library's header where there is one (glibc). */
#if defined(__has_include_next) && __has_include_next(<features.h>)
#include_next <features.h>
#endif
