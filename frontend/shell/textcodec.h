// The widget boundary of engine text: the engine keeps 8-bit text in the
// Windows-1252 code page; widgets hold QString.  A character the code page
// lacks becomes "?".
#pragma once
#include <QString>
#include <string>
#include <string_view>

QString text_to_qstring(std::string_view bytes);
std::string text_from_qstring(const QString &text);
