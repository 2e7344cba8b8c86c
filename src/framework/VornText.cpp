// VornText: texts across the Qt edge, code page 1252 bytes <-> QString.
#include "framework/VornText.h"

#include "rtl/Cp1252.h"

QString ToQ(const std::string& Text) {
    if (Text.empty()) return QString::fromStdString(Text);
    // Each byte is one character of the 16-bit plane: written straight into the string.
    QString Result(static_cast<qsizetype>(Text.size()), Qt::Uninitialized);
    QChar* Out = Result.data();
    for (char Ch : Text) *Out++ = QChar(Cp1252Char(static_cast<unsigned char>(Ch)));
    return Result;
}
std::string FromQ(const QString& Text) { return Utf8ToCp1252(Text.toStdString()); }
