/*
 * Moves RGBA pictures between memory and PNG files through stb. Either direction reports trouble
 * as a Failure carrying the path.
 */
#include "platform/render/png_file.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace lf {

Result<> WritePngBottomUp(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // The sign tests come first because a negative size cast to size_t would turn huge. A 2x3
    // picture needs 24 bytes; a longer buffer passes and its tail is ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return Failure(file.string(), "", "", "no picture to write");
    // The last row first: stb writes rows top down, and ours start at the bottom.
    const std::uint8_t* last = rgba.data() + static_cast<size_t>(height - 1) * static_cast<size_t>(width) * 4;
    // The negative stride walks backwards through the buffer: at 2x3 the rows start at bytes 16, 8
    // and 0.
    if (!stbi_write_png(file.string().c_str(), width, height, 4, last, -width * 4))
        return Failure(file.string(), "", "", "cannot write the picture");
    return {};
}

Result<> ReadPng(const std::filesystem::path& file, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (!pixels)
        return Failure(file.string(), "", "",
                       std::string("cannot read the picture (") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")");
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return {};
}

}  // namespace lf
