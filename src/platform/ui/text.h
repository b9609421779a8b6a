/*
 * Holds the data of a label; the painter does the layout and drawing.
 */
#pragma once
// A text label.
#include <string>

#include "platform/core/field_traits.h"
#include "platform/ui/graphic.h"

namespace lf {

// The order carries meaning: the painter takes value / 3 as the row and value % 3 as the column,
// so MiddleRight, 5, is row 1, column 2.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
    LF_COMPONENT(Text, Graphic)
public:
    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;

    void Reflect(Reflector& r) override;
};

}  // namespace lf

LF_ENUM_NAMES(lf::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight")
LF_ENUM_NAMES(lf::FontStyle, "Normal", "Bold", "Italic", "BoldAndItalic")
