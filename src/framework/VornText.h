// VornText: texts across the Qt edge, code page 1252 bytes <-> QString.
#pragma once

#include <QString>

#include <string>

// The core's texts are code page 1252 bytes; Qt's are QStrings.
QString ToQ(const std::string& Text);
std::string FromQ(const QString& Text);
