#pragma once

#include "pastereading.h"

#include <QString>

// Pastes handed to the reading process as a field would hand them.
namespace PasteRequests {

// HTML pasted into a field 400 pixels wide, outside any table.
inline PasteReading::Request html(const QString &html)
{
    PasteReading::Request request;
    request.text = html;
    request.textWidth = 400;
    return request;
}

} // namespace PasteRequests
