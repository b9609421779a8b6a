// The desktop links stb's PNG reader and writer from Debian's libstb; the page compiles them from
// the same Debian headers. (Kept out of the unity batches: the implementation macros must not
// reach other files.)
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
