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

}  // namespace calc
