// The answer dialog as the dialog tests need it: its texts, buttons and both shields, without the sample interface.
#pragma once

namespace answerdialogtest
{
inline constexpr char const* ANSWER_DIALOG_INTERFACE =
    "guitypes = {\n"
    " rz5dialogtype = { name = \"DefaultDialog\" position = { x = 100 y = 100 } size = { x = 300 y = 200 }\n"
    "  guiButtonType = { name = \"AgreeButton\" quadTextureSprite = \"btn\" position = { x = 10 y = 150 } }\n"
    "  guiButtonType = { name = \"DeclineButton\" quadTextureSprite = \"btn\" position = { x = 100 y = 150 } }\n"
    "  textBoxType = { name = \"Title\" font = \"test\" maxWidth = 280 maxHeight = 20 format = left }\n"
    "  textBoxType = { name = \"Description\" font = \"test\" maxWidth = 280 maxHeight = 100 format = left }\n"
    "  textBoxType = { name = \"LeftShield\" font = \"test\" position = { x = 10 y = 10 } maxWidth = 40 maxHeight = 20 format = left }\n"
    "  textBoxType = { name = \"RightShield\" font = \"test\" position = { x = 250 y = 10 } maxWidth = 40 maxHeight = 20 format = left }\n"
    " }\n"
    "}\n";
} // namespace answerdialogtest
