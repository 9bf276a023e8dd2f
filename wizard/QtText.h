// Conversions between the system's 8-bit texts (UTF-8) and Qt's strings.
#pragma once

#include <QString>

#include "common/CountedString.h"

inline QString ToQString(const CountedString& text) { return QString::fromUtf8(text.CStr(), text.length); }
inline CountedString ToCountedString(const QString& text) { return CountedString(text.toUtf8().constData()); }
