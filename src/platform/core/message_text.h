#pragma once
// Outside text (a key, a name, a piece of a file) quoted in a message: valid UTF-8 is shown as it
// is, every byte that is not (and every control character) as \xNN, so a bad file cannot put raw
// bytes or terminal escapes on the log. Text past `maxBytes` ends in "...".
#include <cstddef>
#include <string>
#include <string_view>

namespace lf {

std::string EscapedForMessage(std::string_view text, std::size_t maxBytes = 200);

}  // namespace lf
