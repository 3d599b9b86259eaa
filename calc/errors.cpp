#include "calc/errors.h"

namespace calc {

EConvertError EConvertError::notAFloat(std::string_view text)
{
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' ist kein gültiger Gleitkommawert";
    return EConvertError(std::move(message));
}

std::string reportText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

}  // namespace calc
