/*
 * Loads a picture through stb as four-channel pixels and flips its rows into the caller's vector,
 * so that row 0 is the bottom one.
 */
#include "platform/render/png_read.h"

#include <cstring>

#include <stb/stb_image.h>

namespace lf {

Result<> ReadPngBottomUp(const std::filesystem::path& file, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    int channels = 0;
    unsigned char* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (!pixels)
        return Failure(file.string(), "", "",
                       std::string("cannot read the picture (") + (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")");
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    // With height 3, output row 0 takes source row 2, row 1 stays and row 2 takes source row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(y) * row, pixels + static_cast<size_t>(height - 1 - y) * row, row);
    stbi_image_free(pixels);
    return {};
}

}  // namespace lf
